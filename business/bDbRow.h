// The first row of one table, read through the database layer, for the
// record builders that take one row of each table they need.
//
// A build that reads a column of a row that is not there (no row matched,
// or the table lacks the column) must not go on with made-up values: the
// first such read shows the database layer's error box and marks the whole
// build failed; later reads of the same build stay silent and give Null, so
// one failed build shows one box and its caller stops.
#pragma once

#include "bDAO.h"
#include "Variant.h"

#include <cstdint>
#include <optional>
#include <string>

// Failure shared by the rows of one build.
struct BuildReadState {
    bool failed = false;
};

class BuildRow {
public:
    BuildRow(const char* table, BuildReadState& state) : table_(table), state_(state) {}

    // Opens the query read-only. False when the database layer could not
    // open it (its box is shown); the build is then failed as well.
    bool open(const std::string& sql);
    // Opened and positioned on a row.
    bool hasRow() const;

    // The column of the first row; Null, with the box on the build's first
    // failure, when there is no row or no such column.
    Variant value(const std::string& column);
    // Text form: Null "", a whole number plainly, a fraction in its decimal
    // text of at most 15 significant digits.
    std::string text(const std::string& column);
    // Numeric value: Null 0, a text its leading number.
    double number(const std::string& column);

    // Closes the recordset; false (after the layer's box) when that fails.
    bool close();

    const char* table() const { return table_; }

private:
    const char* table_;
    BuildReadState& state_;
    RecordsetPtr rs_;
};

// Text form of a database value as the builders write it (see BuildRow::text).
std::string VariantText(const Variant& value);

// The database layer's box for a row a build needs that was not found, or
// a column its table does not have.
void ReportMissingRow(const std::string& table);
void ReportMissingColumn(const std::string& table, const std::string& column);

// A stored number or numeric text (read by ParseNumberText); nullopt for
// Null or a text that is no number.
std::optional<double> VariantNumber(const Variant& value);
// The same rounded half to even to a 16-bit whole number; nullopt also for a
// value outside the 16-bit range.
std::optional<std::int16_t> VariantInt16(const Variant& value);

// A stored number as a 16-bit whole number: the fraction dropped, a value
// beyond the range held at its nearest end (NaN gives 0).
std::int16_t ToInt16Saturated(double value);

// SQL literal of a key number (no exponent, no trailing zeros).
std::string SqlNumber(double value);
// SQL text literal through SqlQuote, between apostrophes.
std::string SqlText(const std::string& value);

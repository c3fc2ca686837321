// Reading one row through the database layer: the first row of a query,
// read and the query closed at once (ReadOneRow), and the rows of the record
// builders that take one row of each table they need (BuildRow).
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

// ---- One row ----------------------------------------------------------------

// What reading the first row of a query found.
enum class RowRead {
    Found,     // the row is there
    Missing,   // the query gave no row
    Failed,    // the database layer saw an error and showed its box; a caller
               // inside a transaction rolls it back
};

// Whether a missing row is a plain answer to the caller (Quiet) or an error
// the database layer shows in its box, naming the table (Report): for a row
// the caller cannot go on without.
enum class MissingRow { Quiet, Report };

// The first row of a query. `row` holds the result positioned on its first
// row whenever one was read, also when only the closing of the query failed
// afterwards (then `read` is Failed).
struct OneRow {
    RowRead read = RowRead::Missing;
    std::optional<Recordset> row;

    bool found() const { return read == RowRead::Found; }
    bool failed() const { return read == RowRead::Failed; }
    // The column of the row read; Null without a row or such a column.
    Variant Field(const std::string& column) const { return row ? row->Field(column) : Variant(); }
    Variant Field(int index) const { return row ? row->Field(index) : Variant(); }
};

// Opens the query read-only, keeps its first row and closes the query
// before it returns.
OneRow ReadOneRow(const std::string& sql, MissingRow missing = MissingRow::Quiet,
                  const std::string& table = {});

// ---- Rows of a record build ------------------------------------------------------

// Failure shared by the rows of one build.
struct BuildReadState {
    bool failed = false;
};

class BuildRow {
public:
    BuildRow(const char* table, BuildReadState& state) : table_(table), state_(state) {}

    // Reads the first row of the query (ReadOneRow). False when the
    // database layer could not open it (its box is shown); the build is
    // then failed as well. A missing row is left to the caller (hasRow).
    bool open(const std::string& sql);
    // The same for a row the build cannot do without: a missing row also
    // shows the database layer's box, unless the build has shown one
    // already, and fails the build.
    bool openRequired(const std::string& sql);
    // Read and a row found.
    bool hasRow() const;

    // The column of the first row; Null, with the box on the build's first
    // failure, when there is no row or no such column.
    Variant value(const std::string& column);
    // Text form: Null "", a whole number plainly, a fraction in its decimal
    // text of at most 15 significant digits.
    std::string text(const std::string& column);
    // Numeric value: Null 0, a text its leading number.
    double number(const std::string& column);

    // Whether the query was closed without error when its row was read
    // (the layer's box has been shown for a failed close).
    bool close() const { return !closeFailed_; }

    const char* table() const { return table_; }

private:
    bool read(const std::string& sql, MissingRow missing);

    const char* table_;
    BuildReadState& state_;
    OneRow row_;
    bool opened_ = false;
    bool closeFailed_ = false;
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

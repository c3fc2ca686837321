// Start-up probe of the EDI output folders: before any screen opens, every
// output path configured for an information kind is tried, missing folder
// levels are created, and an empty probe file is written and deleted in the
// folder of the output file. The first path that fails yields a text that
// names the reason, the customer, the kind and the path; the caller shows it
// and ends the program.
//
// A path is judged as its writer judges it, so a program that starts can
// write every file it was given: a path beyond its kind's limit (the file,
// its row's note and, for a delivery file, the name the hand-over takes it
// under; stated once, in bytes, at EdiPathFits, bEdiWriters.h) is refused
// as its writer refuses it, as not writable, before any folder level is
// made. Nothing else limits a path: the probe file is made in the folder by
// its bare name.
//
// Paths are native paths, as the writers open them: "/" alone separates
// folder levels, and a "\" is part of a name. No folder is made at a "\":
// the writers would never use it.
#pragma once

#include "Variant.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// How the probe files written and deleted in each probed folder begin: the
// prefix, then ".", the process id, ".", sixteen random hex digits, ".txt".
inline constexpr const char* kProbeFilePrefix = "@@@@@Writable@@@@@";

// One information kind the probe knows: where its paths are kept.
struct OutputKindInfo {
    const char* kind;          // "0704", "9999", "倉庫", ...
    const char* pathColumn;    // QVMT0040 column (QVMT0070 `IndFile` for the warehouse)
    const char* switchColumn;  // QVMT0040 column; "" for the warehouse
    const char* kindName;      // the name put into the failure text
    bool warehouse;            // paths from the first QVMT0070 row, not the customers
    bool (*fits)(const std::string& path);  // the one limit on its paths (bEdiWriters.h)
};

// The kind's entry, or nullptr for a kind the probe does not know.
const OutputKindInfo* FindOutputKind(const std::string& kind);

// One customer row as the probe reads it: the kind's switch and path columns
// as stored (either may be Null).
struct OutputPathRow {
    std::string custCD;
    std::string custName;
    Variant switchValue;
    Variant path;
};

// The customer rows of a kind as far as they could be read. readFailed: the
// query opened but moving on to a next row, or closing the result, failed,
// so rows may be missing and a pass over them proves nothing.
struct OutputPathRows {
    OutputPathRows(std::vector<OutputPathRow> read = {}, bool failed = false)
        : rows(std::move(read)), readFailed(failed)
    {
    }
    std::vector<OutputPathRow> rows;
    bool readFailed = false;
};

// Where the probe's paths come from. The database version reads QVMT0040 and
// QVMT0070; tests give lists.
struct OutputPathSource {
    // Every customer row, with the switch and path columns of the kind. A
    // query that fails to open counts as no rows.
    std::function<OutputPathRows(const OutputKindInfo&)> customerRows;
    // `IndFile` of the first warehouse row; nullopt when the table has no row
    // (or cannot be read).
    std::function<std::optional<Variant>()> warehouseIndFile;
};

// Probes one output file's folder. reason is set to "" first; on false it
// holds one of the three reasons (path blank, a folder level that could not
// be created, a probe file that could not be written: also a path longer
// than the system allows, or whose file name is, refused before any level
// is made, and a folder that cannot be opened). The probe file has a name
// of its own (kProbeFilePrefix), is made in the folder opened once, by its
// bare name, created new and exclusively, never through a symbolic link,
// and is the only file the probe removes: whatever else stands in the
// folder (another start's probe, a left-over probe file of any user, a
// link) is left untouched and decides nothing. A level that another program creates at
// the same moment counts as made.
bool CheckOutputFolder(const std::string& path, std::string& reason);

// Probes every distinct path of the kind: for a customer kind the distinct
// stored path values of the rows whose switch is not 0 and whose path is
// neither Null nor ""; for "倉庫" the first warehouse row's `IndFile`. A
// path beyond its kind's limit (OutputKindInfo::fits) fails as not
// writable, its folder left unprobed. "注文書" is the customers' order-form
// files (`FormOdrMSG`), named in the failure text as the delivery
// information they receive.
// failureText is set to "" first; on false it holds the failure text, or ""
// for a kind outside the table and for customer rows whose reading broke
// off after every path read so far passed.
bool CheckOutputPaths(const std::string& kind, std::string& failureText, const OutputPathSource& source);

// The same over the open database: the customers of QVMT0040 and the first
// row of QVMT0070, read read-only through the database layer. A query that
// fails to open (its boxes shown) counts as no rows; one that fails while
// moving on or closing gives false with an empty text.
bool CheckOutputPaths(const std::string& kind, std::string& failureText);

// The start-up probe of a program that writes the customers' files only
// (the entry and re-creation programs; the change program probes the
// warehouse's instruction file after it): the shipment-information folders
// ("0704"), then the delivery-information folders ("9999"), then the
// order-form folders ("注文書"). The first failure shows its text (message
// 0) and gives false; the kinds after it are not probed.
bool CheckCustomerOutputFolders();

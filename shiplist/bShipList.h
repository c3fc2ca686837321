// The shipment list's work that touches the database, kept out of the
// screen so that it runs without a window: the list query, the row texts,
// and the look-ups of the list and its editing rules. The change list's
// seeding of a pending detail edit is its own (bChangeList.h).
#pragma once

#include "bDAO.h"
#include "bRecords.h"
#include "SpreadX.h"
#include "bSortKey.h"

#include <cstdint>
#include <string>
#include <vector>

// The conditions of one search as the list holds them (the List variables
// and LineAccHinCD / LinePayKeyNo). Dates as typed ("YY/MM/DD" or "").
struct ListConditions {
    std::string custCD;
    std::string dateKind;
    std::string fromDate;
    std::string toDate;
    std::string accHinCD;
    std::string odrNo;
    std::string mfactNo;
    std::string payKeyNo;
};

// The list's conditions as they stand in the List and Line variables now.
ListConditions CurrentListConditions();

// Which lines a list shows: the shipped lines (the change and re-creation
// lists) or the lines still to ship (the entry list).
enum class ShipmentListMode { Shipped, Unshipped };

// The lines of the conditions: one text over the order, its order line and
// the live shipment line of slip kind 2 or 15. Shipped: the line shipped,
// its quantity above 0. Unshipped: the order not fully shipped and the line
// not shipped, whatever its quantity. Text conditions are prefixes matched
// literally (quoted, LIKE characters bracketed); dates "YY/MM/DD" become
// "YYYYMMDD" and limit the column of the date kind (any other kind adds no
// date condition). Ordered by the five sort keys, then CustCD, AccNo,
// AccSubNo, ShpSubNo, and for the shipped lines PayKeyNo.
std::string BuildShipmentListSql(const ListConditions& cond, const SortKeyOrder& sortKeys,
                                 ShipmentListMode mode = ShipmentListMode::Shipped);

// The grid row of the current row of the list query: 22 values joined by
// tabs. The entry list (Unshipped) shows an order's negative remainder as 0.
std::string BuildGridRowText(const Recordset& rs, ShipmentListMode mode = ShipmentListMode::Shipped);

// Runs the list query and gives its row texts, blank texts left out, in the
// query's order; at most kMaxListRows rows (SpreadX.h). With odrTypes, the
// OdrType of each listed row's order, in step with the texts. False when
// the query failed (the database layer's box shown); an empty result is
// true with no rows.
bool LoadShipmentRows(const std::string& sql, std::vector<std::string>& rowTexts,
                      int maxRows = kMaxListRows, ShipmentListMode mode = ShipmentListMode::Shipped,
                      std::vector<std::int16_t>* odrTypes = nullptr);

// ZanVal of the live order; 0 when missing or negative.
double GetOrderZanVal(double accNo);
// The status-bar text of the order's remainder.
std::string OrderRemainText(double zanVal);
// OdrType of the live order; 0 when missing.
std::int16_t GetOrderType(double accNo);
// AnsLimUmu of the live shipment line; 1 when missing.
std::int16_t GetAnsLimUmu(double accNo, std::int16_t accSubNo, std::int16_t shpSubNo);
// The order line's remaining instruction: IndVal minus ShpVal of the order
// line (whatever its flag) rounded to four decimal places (Round4), into
// `remaining`; 0 when that is negative or the line is missing. False, with
// `remaining` 0, when the query failed (the database layer's box shown):
// the caller decides what a failure means (the confirm run rolls back).
bool GetRemainingIndVal(double accNo, std::int16_t accSubNo, double& remaining);

// Default supplier remarks of a shipment line (an open QVSP0010 row) by the
// company's remark-source setting: the kana one (single-byte only, else
// ""), and the kanji one (full-width, at most 25 characters, no trailing
// blanks).
std::string GetAccBiko(const Recordset& line);
std::string GetKanAccBiko(const Recordset& line);

// The shipment line (AccNo, AccSubNo, ShpSubNo) as stored, whatever its
// flag; nullptr when it is missing or the query failed.
RecordsetPtr OpenShipmentLine(double accNo, std::int16_t accSubNo, std::int16_t shpSubNo);

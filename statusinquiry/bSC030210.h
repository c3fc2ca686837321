// The shipment status list's work without a window: its query and its rows.
//
// The list shows every live shipment line the inquiry conditions
// (bQV030201.h) select, whatever its status, except slip kind 16. Each line
// is one row with a one-character status mark; a line that is still to ship
// although its order is fully shipped is left out. Late lines are shown red:
// not shipped and due before today, or shipped after the due date.
//
// The order of a line is read in the same query (a left join on AccNo, so
// lines without an order row take part): one read per line would cost more
// than the whole query.
#pragma once

#include "SpreadX.h"

#include <string>
#include <vector>

// Grid columns of the list, numbered from 1. The last three are hidden and
// hold the key of the line.
enum StatusListColumn : int {
    ColStsMark = 1,      // 区分
    ColStsPayKeyNo,      // 納品ｷｰ№
    ColStsMFactNo,       // 製造№
    ColStsAccHinCD,      // 商 品 ｺ ｰ ﾄﾞ
    ColStsAnsLimDate,    // 回答納期
    ColStsShpDate,       // 出荷日
    ColStsShpVal,        // 出荷数
    ColStsAccNo,         // 受注№
    ColStsAccSubNo,      // 受注明細№
    ColStsShpSubNo,      // 出荷明細№
};
inline constexpr int kStatusListColumns = 10;

// The Where and Order By of the list query, from the condition record:
// live lines of every slip kind but 16; customer, product (kCondProductColumn),
// order number and delivery key as prefixes matched literally when not
// blank; every set bound of all three date ranges, whichever one the header
// shows (a line without an order fails an order-date bound); ordered by
// customer, order number, order line and shipment line.
std::string BuildListWhere();
// The whole query: every column of QVSP0010, the order's status as
// AccShpSts, from the line left-joined to its order, then BuildListWhere.
std::string BuildStatusListSql();

// One listed line.
struct StatusListRow {
    std::string text;    // the ten columns, joined by tabs
    bool late = false;   // shown in red
};

struct StatusListRows {
    double recordCount = 0;   // lines the query matched, left-out ones included
    std::vector<StatusListRow> rows;
};

// Mark of a line by its status; "" for a status without one.
std::string StatusMark(int shpSts, int denKBN, double shpVal);

// Runs the query and builds the rows in its order; `today` is "YYYYMMDD".
// At most maxRows rows: when further lines would be listed, the user is
// told that only the first are shown. False when the query failed (the
// database layer's box shown); the result is then empty.
bool LoadStatusRows(const std::string& sql, const std::string& today, StatusListRows& out,
                    int maxRows = kMaxListRows);

// The entry list's rules that a test checks without a window: which rows
// may be edited, how a listed line becomes a grid row with its colour and
// lock, the two arrival-date rules of a typed ship date, the answer of
// 出荷日設定, the row rebuilt after the detail screen, and the split-delivery
// rows of 行複写 and 行削除.
//
// Arrival dates: the grid's change event takes the lead days of the line's
// ORDER destination (QVAC0010.PayDstCD, blank: none) by GetPayNeedDays,
// which reads the customer whatever its flag; leaving the ship date cell
// and 出荷日設定 take the line's OWN destination (column 20) by
// AddPayNeedDays, which needs a live customer and a live destination. The
// leave-cell event comes after the change event, so its result is the one
// that stays when both run; with a deleted customer the two differ.
#pragma once

#include "GridControl.h"
#include "bListRow.h"

#include <QColor>

#include <cstdint>
#include <string>

// Text colour of the rows of an order of the basic method (OdrType other
// than 1); item-added orders are black.
QColor EntryBasicMethodColor();

// A row may be edited (ship date, arrival date and quantity set, opened
// for editing in the detail screen) unless it is a basic-method line made
// by a delivery-date answer: instruction quantity 0 and an order whose
// OdrType is 0 (a missing order counts as 0).
bool IsEditableEntryRow(double indVal, double accNo);

// One listed line as the entry list loads it: its text; black for an
// item-added order (OdrType 1), else dark blue; a line of any other order
// with instruction quantity 0 gets columns 1 to 9 light yellow, bordered
// and locked.
GridRowLoad EntryRowLoad(std::string rowText, std::int16_t odrType);

// The arrival date of the grid's change event for a typed ship date
// "YYYYMMDD": plus the lead days of the order's destination for the
// customer (GetPayNeedDays), the ship date itself when the order's
// destination is blank or has no lead days.
std::string OrderDestinationArrivalDate(const std::string& shipYmd, const std::string& custCD, double accNo);

// The ship date that an answer of 出荷日設定 gives: the century prefixed
// by the two-digit-year rule ("19" above 50, else "20"); "" when that is no
// valid YYYYMMDD date (only a six-digit YYMMDD answer passes).
std::string ShipDateFromAnswer(const std::string& answer);

// The title and the four-line prompt of 出荷日設定's input box.
inline constexpr const char* kShipDateSettingTitle = "出荷日設定";
std::string ShipDateSettingPrompt();

// The text of a row rebuilt after the detail screen updated its line:
// columns 2 to 9 and 14 to 17 from the Line variables (right-trimmed; a
// negative LineZanVal as 0), so the registration no longer counts the row
// as changed; 20 from LinePayDstCD; the rest from the row as read into
// `row` (ReadGridRow), column 13 and the row state 22 unchanged.
std::string EntryRowTextFromLine(const ListRowValues& row);

// ---- split deliveries (行複写, 行削除) ------------------------------------------

// The quantity a copy of a row starts with: the order line's remaining
// instruction less what the list's rows of that order line already plan
// (their ship quantities before the copy), to four decimals, never below 0.
double AllottedCopyQuantity(double remainingInd, double planned);

// What became of a saved copy that 行削除 removes.
enum class CopiedLineDeletion {
    Deleted,        // the line and its attached QVSP0012 rows are gone
    NotDeletable,   // the line is instructed, shipped or gone: nothing deleted
    Refused,        // the database refused (its box shown): nothing deleted
};

// Deletes the saved shipment line of a copy, only while it is still an
// uninstructed line to ship (IndVal 0, ShpSts 1, live), and then its
// attached QVSP0012 rows, in one transaction. The rows go with the line: a
// new line of the order takes the largest ShpSubNo plus 1, so a deleted
// top number is handed out again and must not find the old rows waiting.
// After Refused the list keeps the row; after NotDeletable the row goes
// from the list, which showed a line it may no longer plan.
CopiedLineDeletion DeleteCopiedShipmentRecord(double accNo, double accSubNo, double shpSubNo);

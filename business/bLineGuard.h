// Guards of the runs that move a shipment line from one state to the next
// (the change program's cancellation and re-shipment, the entry program's
// registration), and of the re-creation, which writes a shipped line's
// records again, on a database that several desks use at once.
//
// A list on one desk may be stale: another desk may have cancelled,
// shipped or changed a line since it was listed. Every state-changing
// write therefore names the state it expects in its WHERE and runs through
// DBExecuteExpect (bDAO.h) with the number of rows it must change; a
// statement that finds another state changes nothing, the run rolls the
// row's transaction back, stops as after any failure and names the line in
// its result box (ChangedLineNote). A run checks the line with
// LineStillAsExpected right after it began the row's transaction, before it
// appends any EDI record for it: the transaction holds the write lock from
// its begin, so the line cannot change between that check and the commit.
// The re-creation, which writes no table, takes the write lock the same way
// for each row and checks that the line is still shipped, live and of the
// listed quantity before it writes the row's records.
#pragma once

#include <optional>
#include <string>

// Shipment statuses (ShpSts) the guards name.
inline constexpr int kShpStsNotShipped = 1;
inline constexpr int kShpStsShipped = 3;

// " WHERE AccNo = … AND AccSubNo = … AND ShpSubNo = …": the shipment line
// by its key whatever its flag; LiveLineWhere adds " AND DpoFlg = 0".
std::string LineKey(double accNo, double accSubNo, double shpSubNo);
std::string LiveLineWhere(double accNo, double accSubNo, double shpSubNo);

// " AND <column> Between <q - 0.00005> And <q + 0.00005>": the quantity as
// listed, within half a unit of the fourth decimal place that quantities
// are kept to, so a value read back through its text still matches.
std::string QuantityCondition(const std::string& column, double quantity);

// LiveLineWhere with the line's status `shpSts` and quantity `shpVal`
// (QuantityCondition): the line as a run listed it or a screen read it,
// which a check or an update names so that it finds no line another desk
// changed meanwhile.
std::string ExpectedLineWhere(double accNo, double accSubNo, double shpSubNo, int shpSts, double shpVal);

// True when the live shipment line stands in status `shpSts` with the
// quantity `shpVal`; false when it does not (`failed` stays false) or when
// the query failed (`failed` set, the database layer's box shown).
bool LineStillAsExpected(double accNo, double accSubNo, double shpSubNo, int shpSts, double shpVal,
                         bool& failed);

// A line as the boxes name it: "受注№ <n>　受注明細№ <n>　出荷明細№ <n>".
std::string LineNames(double accNo, double accSubNo, double shpSubNo);

// The line that changed meanwhile, as a line of a result box's extra text:
// "受注№ 12　受注明細№ 1　出荷明細№ 2：" and the catalogue text that says
// how the line stands now against the status the run expected: 13
// "データが存在しません" when no live line is left, 6 "出荷されています" when
// it is shipped (or further) though the run expected otherwise, 2
// "出荷されていません" when it is not shipped though the run expected it
// shipped, else 17 "更新されませんでした". Where that text (17) does not
// say how the line stands, the state it was found in follows:
// "（出荷状況が 2 になっています）" when its status is another, else
// "（出荷数量が 30 になっています）" when its quantity is not the expected
// one (given).
std::string ChangedLineNote(double accNo, double accSubNo, double shpSubNo, int expectedShpSts,
                            std::optional<double> expectedShpVal = std::nullopt);

// The box of a run that comes to write a line it listed and finds no live
// line: "出荷情報のデータが取得できませんでした", a line break and the line's
// note (ChangedLineNote), the exclamation icon, OK, titled `title`.
void ShowLineDataMissing(double accNo, double accSubNo, double shpSubNo, int expectedShpSts,
                         const std::string& title);

// The inquiry program's three list reports over the shipment lines the
// inquiry conditions (bQV030201.h) select, each one print job through the
// report frame (bQVCPrint.h):
//   出荷遅延一覧表  lines not shipped whose due date has passed, with unit
//                  price and amount, amounts totalled per currency;
//   出荷予定一覧表  lines not shipped of orders with a remainder, with
//                  quantity, delivery place and dates, quantity totalled;
//   出荷一覧表      shipped lines with slip number, shipment kind, unit
//                  price and amount, amounts totalled per currency.
// 印 刷 of the condition screen and of the status list runs the ticked ones
// in this order (the hooks of InquiryLinks.h point here). The reports read
// only; they write no table and no file of their own.
//
// Selection: the report's select list, BuildReportWhere (the same for all
// three), the report's own condition, BuildReportOrderBy; read at once,
// read-only. Every set bound of all three date ranges applies, whichever
// range the page heading names. The delay and shipped lists join the
// product master on the order's CustCD, HinCD, HinName and CurrCD and so
// leave out lines whose order has no product row; the schedule list reads
// the product per line and prints such lines with a blank product.
//
// Pages: a customer (CustCD, compared exactly) always starts a new page; 14
// lines a page, line k (0 to 13) at y = 30 + 10k with its second row 5 mm
// lower; the customer's totals stand below the rule (y 170) of its last
// page. Totals per currency take slot n in column (n-1) div 3 and row
// (n-1) mod 3 of the space below the rule: two columns of three. A
// customer with a seventh currency gets a further page (foot, heading)
// whose slots 7 to 12 stand in the same places, and so on.
//
// Stops and failures:
//   - nothing selected (or a query the database refused, its box shown
//     first): message 13 naming the report; no job;
//   - a job that does not begin: nothing printed (the frame told why);
//   - the user's 中止 (ReportPrinter->Cancel(), asked before and after
//     every line): the customer in progress gets its totals, the job ends
//     normally;
//   - a failure of the print object while lines or totals are printed: one
//     "印刷ｴﾗｰ" box with the error and the report's name, then the job is
//     ended (EndReport). Failures inside a page heading or a page turn are
//     swallowed by them (the lines go on);
//   - a job the output cannot take at its end (its PDF not written: a full
//     disk, a folder gone; the printer refused it): the "印刷ｴﾗｰ" box with
//     the reason and the report's name (EndReport).
// The busy pointer shows while the query runs and the lines are printed;
// it is gone before any box and before the job ends (on the desktop the
// end opens the preview).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Report titles, as printed and as named in their messages.
inline constexpr const char* kDelayListTitle = "出荷遅延一覧表";
inline constexpr const char* kScheduleListTitle = "出荷予定一覧表";
inline constexpr const char* kShippedListTitle = "出荷一覧表";

// The three reports (PrintDelayList, PrintScheduleList, PrintShippedList of
// InquiryLinks.h). True when the job reached a printer or a file; false
// when nothing was printed (nothing selected, a job that did not begin or
// failed, each with its box, or a preview the user closed without printing
// or saving it).
bool PrintDelayListReport();
bool PrintScheduleListReport();
bool PrintShippedListReport();

// ---- selection -------------------------------------------------------------

// " Where " and the three join conditions of line, order and order line;
// then, when given: the customer (its first 12 characters; a code of blanks
// counts as given), the product (first 25 characters, on the line's HinCD),
// every non-empty bound of the ship-date, due-date and order-date ranges
// (as "YYYYMMDD"), the order number and the delivery key (when not blank).
// Codes are prefixes matched literally.
std::string BuildReportWhere();
std::string BuildReportOrderBy();
// Each report's own conditions, beginning with " And". The delay list's
// "today" is the day the query is built.
std::string BuildDelayCondition();
std::string BuildScheduleCondition();
std::string BuildShippedCondition();
// The whole query of each report.
std::string DelayListSql();
std::string ScheduleListSql();
std::string ShippedListSql();

// ---- page headings ---------------------------------------------------------

// Customer code and name, the range of CondDateKind, the band of the column
// titles, the rule below the 14th line and the titles. True when printed;
// a failure is forgotten and gives false (no box).
bool PrintDelayListPageHeader(const std::string& custCD);
bool PrintScheduleListPageHeader(const std::string& custCD);
bool PrintShippedListPageHeader(const std::string& custCD);

// ---- values of the lines ---------------------------------------------------

// The quantity a line shows: ShpVal when not 0; else AnsVal when the due
// date was answered (AnsLimUmu 3) with a quantity; else the instruction.
double PickReportQuantity(double shpVal, double ansVal, double indVal, std::int16_t ansLimUmu);
// The customer's rounding kind for yen amounts: FrcKBN of the live customer
// row as a number; 2 (half up) when there is none.
std::int16_t GetReportFrcKBN(const std::string& custCD);

// The currencies met so far for the customer being printed, in order of
// first appearance, with their amount totals; slot n is entry n - 1. Reset
// for every customer; after a report they hold its last customer's.
extern std::vector<std::string> ReportCurrencies;
extern std::vector<double> ReportCurrencyTotals;
inline std::int16_t ReportCurrencyCount() { return static_cast<std::int16_t>(ReportCurrencies.size()); }
// The slot (1-based) of a currency code, compared ignoring letter case but
// not blanks; 0 when it has none yet.
std::int16_t FindCurrencyIndex(const std::string& currCD);
// "（円 ）" for a code that is blank after trimming, else "（" and its first
// three characters padded to three, "）".
std::string ReportCurrencyLabel(const std::string& currCD);
// One total below the rule: "※※※ 金額合計 ※※※" right-aligned at x 185 (85
// in the second column), y 171, 175 or 179, and the amount with its
// currency label right-aligned at x 226 (126). Slots 7 to 12 take the places
// of 1 to 6 (on their own page).
void PrintAmountTotal(double amount, const std::string& currCD, std::int16_t slot);

// The inquiry program QV030201 from start to end, and its condition record.
//
// The screens take no parameters. What the user enters on the condition
// screen SC030020 reaches the status list, the list reports and both graphs
// through the variables below, which live for the whole run: every text
// starts as "" and every number as 0. Only the condition screen writes them
// (besides Main's start values); texts are stored exactly as the boxes hold
// them, untrimmed.
//
// The customer is the one condition that does not survive a return to the
// condition screen: it opens with the company's default customer every
// time, while product, order, delivery key, the three date ranges and the
// report choice show as they were saved.
//
// Date ranges: one pair of date boxes edits three ranges, one per date tab.
// Leaving a tab stores the boxes into its range, so each range keeps what
// was last typed under its tab. All three are conditions at once: the list
// and the reports apply every non-blank bound of the three together;
// CondDateKind only chooses the range their headers name. A bound is
// "YY/MM/DD" as the box showed it, or "" for an open bound; readers turn it
// into "YYYYMMDD" with DateDelSlash (mode 1) and AddCentury. The graphs
// take the From of CondShpDate alone, for their first month.
//
// The product code is a prefix of the shipment line's HinCD for the list and
// the reports, and is compared with AccHinCD by the graphs.
#pragma once

#include <cstdint>
#include <string>

struct DateRange {
    std::string From;   // "YY/MM/DD" or ""
    std::string To;
};

// What Main shows after the condition screen has closed.
enum ScreenChoice : std::int16_t {
    ScreenEnd = 0,            // 戻 る: the program ends
    ScreenStatusList = 1,     // 一 覧: the status list SC030210
    ScreenMonthlyGraph = 2,   // 表 示: the monthly graph SC030202
};

// Date tabs of the condition screen, numbered as CondDateKind holds them.
enum InquiryDateKind : std::int16_t {
    DateKindShip = 1,     // 出荷(予定)
    DateKindLimit = 2,    // 指定納期
    DateKindOrder = 3,    // 受注日
};

extern std::string CondCustCD;       // customer code as typed (up to 12 bytes)
extern std::string CondCustName;     // GetCustName of it at saving; "" for no live customer
extern std::string CondAccHinCD;     // product code as typed (up to 25 bytes)
// The shipment-line column the list and the reports match CondAccHinCD
// against, as a prefix: the customer's code (HinCD), although the picker
// fills the box with our code and the list shows AccHinCD. List and reports
// must select the same lines, so both take the column from here.
inline constexpr const char* kCondProductColumn = "QVSP0010.HinCD";
// " And <column> >= 'YYYYMMDD'" / " And <column> <= 'YYYYMMDD'" for each
// bound of the range that is not blank, the same for the list and the
// reports.
std::string DateRangeCondition(const std::string& column, const DateRange& range);
// Name of the picked product; "" when the product-name box was blank at
// saving (a code typed by hand has no name). A non-blank name makes the
// printed graph take the product code as an exact code, else as a prefix.
extern std::string CondHinName;
extern DateRange CondShpDate;        // tab 出荷(予定)
extern DateRange CondLimDate;        // tab 指定納期
extern DateRange CondAccDate;        // tab 受注日
extern std::string CondOdrNo;        // order number as typed (up to 23 bytes)
extern std::string CondPayKeyNo;     // delivery key number as typed (up to 23 bytes)
extern std::int16_t CondDateKind;    // InquiryDateKind of the tab selected at saving
extern std::string CondDateKindName; // its caption
extern std::int16_t CondPrintDelay;     // 出荷遅延一覧表 ticked: 1, else 0
extern std::int16_t CondPrintSchedule;  // 出荷予定一覧表
extern std::int16_t CondPrintShipped;   // 出荷一覧表
// Set by each condition-screen button that closes the screen; Main never
// resets it.
extern std::int16_t NextScreen;

// The range of a date kind (1 to 3); any other number gives CondShpDate.
DateRange& CondDateRange(int dateKind);
// "出荷(予定)", "指定納期", "受注日" for 1 to 3; "" for any other number.
std::string DateKindCaption(int dateKind);
// Every condition back to its start value ("" and 0), NextScreen too.
void ResetConditionRecord();
// 印 刷 of the condition screen and the status list: the ticked list reports
// in their order (delay, schedule, shipped), each whatever became of the one
// before; message 69 when none is ticked.
void PrintTickedReports();

// The program's start procedure: the start-up, then the condition screen
// again and again, with the list or the graph screen in between as the
// screen chose, until it is left with 戻 る; then the shut-down. Its result
// is the process's exit code: 1 after a refused start-up (no shut-down
// then), else 0.
int Main();

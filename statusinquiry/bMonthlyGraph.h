// The month rules of the monthly shipment graph, on screen (SC030202) and
// on paper, and the figures both draw from: the twelve months of a graph,
// the shipment lines each month counts, the monthly sums and the scale.
//
// Months are "YYYYMM" texts, dates "YYYYMMDD" texts, compared as texts just
// as the shipment table stores them.
//
// A month of account ends on the company's closing day d
// (CompanyInfo.CloseDay): with d = 0 it is the calendar month; with d from 1
// to 31 month m runs from the day after day d of the month before m up to
// day d of m. The month window of m is exactly the set of dates that
// GetCloseYM(date, d) assigns to m, so a date counts in one bar only and the
// windows of consecutive months meet without a gap.
//
// What a month counts: the shipment lines of the product (AccHinCD) and the
// customer condition that are shipped or further on (ShpSts 3 and up), on a
// slip of kind 2 or 15 (DenKBN), with ShpDate in the month's window. Lines
// flagged deleted count as well: the graph tells what was shipped.
//
// Nothing here writes a table. The database reads show the database
// layer's boxes when they fail and say so in their result, so a failed read
// is never drawn as a month without shipments.
#pragma once

#include <array>
#include <string>

inline constexpr int kGraphMonths = 12;
using MonthlyQuantities = std::array<double, kGraphMonths>;

// ---- months -----------------------------------------------------------------

// The month `count` months after "YYYYMM" (before it for a negative count):
// 200804 + 11 = 200903, 200901 - 1 = 200812.
std::string AddMonthsYM(const std::string& ym, int count);

// The dates of month of account `ym`: From <= ShpDate < To.
struct MonthWindow {
    std::string From;   // "YYYYMMDD"
    std::string To;     // first date after the window, "YYYYMMDD"
};
// A closing day below 0 counts as 0 (month end); one above 31 as 31,
// which is the calendar month too.
MonthWindow MonthWindowOf(const std::string& ym, int closeDay);

// Today's month "YYYYMM" (the clock of CurrentLocalTime, which tests fix).
std::string CurrentYM();

// The first month of a graph from the ship-date From of the conditions
// ("YY/MM/DD" as the condition screen stores it): blank gives the month
// eleven months before today's, so that the graph ends with the current
// month; a date gives its month of account for the closing day.
std::string FirstGraphMonth(const std::string& shpDateFrom, int closeDay);

// Caption of bar k whose month is `ym`: the first bar and every January
// show year and month ("2008/4", "2009/1"), the others the month alone ("5").
std::string GraphMonthLabel(const std::string& ym, int k);

// ---- sums and scale -------------------------------------------------------------

// The customer condition of a graph's reads: the exact code when
// `exactCustomer`, else the code as a prefix (a blank code takes every
// customer). The screen and the paper graph choose exact when the code
// names a live customer.
std::string GraphCustomerCondition(const std::string& custCD, bool exactCustomer);
// The shipment lines the graph counts, on screen and on paper: shipped
// (ShpSts 3 or later) on an instruction (DenKBN 2) or a substitute slip (15).
inline constexpr const char* kGraphCountedLines = "ShpSts >= 3 And (DenKBN = 2 Or DenKBN = 15)";

// Sum of ShpVal of the lines that month `ym` counts (see above); no line
// gives 0. False after the database error boxes.
bool SumMonthShipments(const std::string& accHinCD, const std::string& custCD, bool exactCustomer,
                       const std::string& ym, int closeDay, double& quantity);

// The twelve months from `firstYM` on; false at the first failed month.
bool LoadMonthlyQuantities(const std::string& accHinCD, const std::string& custCD, bool exactCustomer,
                           const std::string& firstYM, int closeDay, MonthlyQuantities& quantities);

// The largest quantity, starting from 0: a month below 0 never raises it.
double LargestQuantity(const MonthlyQuantities& quantities);

// The scale maximum of a graph whose largest quantity is `largest`: a 1
// followed by as many zeros as the whole part of `largest` has digits,
// unless that whole part already is such a number (0.4 -> 10, 9,999 ->
// 10,000, 10,000 -> 10,000, 12,345 -> 100,000; 0 -> 10). A largest quantity
// that still lies above it (1.5, 10.7, 1,000.5) takes the next power of ten,
// so no bar runs past the full-scale line.
double GraphScale(double largest);

// ---- product ------------------------------------------------------------------------

// The product-master row a graph is headed by: the first QVMT0020 row of
// the product code whose customer is the code (exact) or starts with it.
struct GraphProduct {
    std::string AccHinCD;
    std::string Name;   // KanAccHinName, or AccHinName when that is blank
    std::string Unit;
};
// True with `found` telling whether there is such a row; false after the
// database error boxes.
bool ReadGraphProduct(const std::string& accHinCD, const std::string& custCD, bool exactCustomer,
                      GraphProduct& product, bool& found);

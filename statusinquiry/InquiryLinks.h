// Where the inquiry program's screens and print runs meet. The condition
// screen and Main call these and nothing else of the status list, the graph
// screen and the print runs, so each can be built and tested on its own and
// tests can stand in for any of them. Every one reads what it needs from the
// condition record (bQV030201.h).
#pragma once

#include <cstdint>
#include <functional>

// Shows the status list SC030210 modally and returns when it is closed.
extern std::function<void()> RunStatusList;
// Shows the monthly shipment graph SC030202 modally and returns when it is
// closed.
extern std::function<void()> RunGraphScreen;

// The line the status list hands to the read-only shipment view SC030310,
// and the guard that keeps a second 詳　細 from opening a second view: the
// list opens the view only while ViewOpening is 0 and sets it to 1; the view
// fills itself only while it is 1 and sets it back to 0.
extern double DtlAccNo;
extern std::int16_t DtlAccSubNo;
extern std::int16_t DtlShpSubNo;
extern int ViewOpening;

// Shows the read-only shipment view SC030310 modally for the Dtl line.
extern std::function<void()> RunShipmentView;

// The three list reports, one print job each; a report reports its own
// failures and tells nobody of a success (whether its job reached a printer
// or a file is the report's own answer, bQV030201Reports.h). The condition
// screen and the status list run the ticked ones in this order.
extern std::function<void()> PrintDelayList;      // 出荷遅延一覧表
extern std::function<void()> PrintScheduleList;   // 出荷予定一覧表
extern std::function<void()> PrintShippedList;    // 出荷一覧表

// The monthly shipment graphs on paper: one page per customer (true) or one
// with the customers summed (false). True only when the graphs reached a
// printer or a file; false when nothing was printed: it has shown its own
// messages then, or the user closed the preview without printing or saving.
extern std::function<bool(bool perCustomer)> PrintMonthlyGraphs;

#include "InquiryLinks.h"

#include "SC030202.h"
#include "bQV030201Reports.h"

// Each screen or print run puts itself in here; one that is not there yet
// does nothing, and Main shows the condition screen again.
std::function<void()> RunStatusList = [] {};
std::function<void()> RunGraphScreen = [] {
    SC030202 graph;
    graph.exec();
};
std::function<void()> RunShipmentView = [] {};
std::function<void()> PrintDelayList = PrintDelayListReport;
std::function<void()> PrintScheduleList = PrintScheduleListReport;
std::function<void()> PrintShippedList = PrintShippedListReport;
std::function<bool(bool)> PrintMonthlyGraphs = [](bool) { return false; };

double DtlAccNo = 0;
std::int16_t DtlAccSubNo = 0;
std::int16_t DtlShpSubNo = 0;
int ViewOpening = 0;

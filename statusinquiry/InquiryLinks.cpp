#include "InquiryLinks.h"

#include "SC030202.h"
#include "SC030210.h"
#include "SC030310View.h"
#include "bMonthlyGraphPrint.h"
#include "bQV030201Reports.h"

#include <QApplication>

// Each screen or print run puts itself in here; one that is not there yet
// does nothing, and Main shows the condition screen again.
std::function<void()> RunStatusList = [] {
    SC030210 list;
    list.exec();
};
std::function<void()> RunGraphScreen = [] {
    SC030202 graph;
    graph.exec();
};
// Over the status list that opens it, so the view stays out of the taskbar
// and in front of the list.
std::function<void()> RunShipmentView = [] {
    SC030310View view(QApplication::activeModalWidget());
    view.exec();
};
std::function<void()> PrintDelayList = PrintDelayListReport;
std::function<void()> PrintScheduleList = PrintScheduleListReport;
std::function<void()> PrintShippedList = PrintShippedListReport;
std::function<bool(bool)> PrintMonthlyGraphs = PrintMonthlyGraphPages;

double DtlAccNo = 0;
std::int16_t DtlAccSubNo = 0;
std::int16_t DtlShpSubNo = 0;
int ViewOpening = 0;

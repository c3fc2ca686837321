/*
 * Holds the inquiry's condition record as globals and drives the program. Main alternates the
 * condition screen with the status list or the monthly graph screen, as NextScreen directs, until
 * it names neither. The date helpers map a date kind to its range and caption. DateRangeCondition
 * turns a range into the SQL bounds the list and the reports share. PrintTickedReports runs the
 * ticked list reports in a fixed order.
 */
#include "bQV030201.h"

#include "InquiryLinks.h"
#include "SC030310Rules.h"
#include "SC030020.h"
#include "bDAO.h"
#include "bMessage.h"
#include "bStartup.h"

std::string CondCustCD;
std::string CondCustName;
std::string CondAccHinCD;
std::string CondHinName;
DateRange CondShpDate;
DateRange CondLimDate;
DateRange CondAccDate;
std::string CondOdrNo;
std::string CondPayKeyNo;
std::int16_t CondDateKind = 0;
std::string CondDateKindName;
std::int16_t CondPrintDelay = 0;
std::int16_t CondPrintSchedule = 0;
std::int16_t CondPrintShipped = 0;
// Starts as ScreenEnd, so Main's first pass ends the program unless the condition screen sets it.
std::int16_t NextScreen = ScreenEnd;

// Returns a reference, so a caller that assigns through it changes the stored condition itself.
DateRange& CondDateRange(int dateKind)
{
    switch (dateKind) {
    case DateKindLimit: return CondLimDate;
    case DateKindOrder: return CondAccDate;
    default: return CondShpDate;
    }
}

std::string DateKindCaption(int dateKind)
{
    switch (dateKind) {
    case DateKindShip: return "出荷(予定)";
    case DateKindLimit: return "指定納期";
    case DateKindOrder: return "受注日";
    default: return {};
    }
}

void ResetConditionRecord()
{
    CondCustCD.clear();
    CondCustName.clear();
    CondAccHinCD.clear();
    CondHinName.clear();
    CondShpDate = {};
    CondLimDate = {};
    CondAccDate = {};
    CondOdrNo.clear();
    CondPayKeyNo.clear();
    CondDateKind = 0;
    CondDateKindName.clear();
    CondPrintDelay = 0;
    CondPrintSchedule = 0;
    CondPrintShipped = 0;
    NextScreen = ScreenEnd;
}

void PrintTickedReports()
{
    if (CondPrintDelay == 0 && CondPrintSchedule == 0 && CondPrintShipped == 0) {
        ShowMsg(69);
        return;
    }
    if (CondPrintDelay != 0)
        PrintDelayList();
    if (CondPrintSchedule != 0)
        PrintScheduleList();
    if (CondPrintShipped != 0)
        PrintShippedList();
}

int Main()
{
    if (!InitEnvironment())
        return 1;   // its own boxes, if any, said why
    // Each pass builds and runs the condition screen in its own scope, so the screen is destroyed
    // before the next screen opens.
    for (;;) {
        {
            // Loaded afresh on every pass: it opens with the default
            // customer and the saved conditions each time.
            SC030020 conditions;
            conditions.exec();
        }
        // Any value other than these two, ScreenEnd included, leaves the loop and goes to the
        // shut-down.
        if (NextScreen == ScreenStatusList)
            RunStatusList();
        else if (NextScreen == ScreenMonthlyGraph)
            RunGraphScreen();
        else
            break;
    }
    CloseEnvironment();
    return 0;
}

// Both bounds are inclusive and each goes through DateBoxValue and SqlQuote. A bound of blanks
// adds nothing, so a range with both bounds blank returns "" and leaves that column unrestricted.
std::string DateRangeCondition(const std::string& column, const DateRange& range)
{
    std::string sql;
    if (!IsBlankSpaces(range.From))
        sql += " And " + column + " >= '" + SqlQuote(DateBoxValue(range.From)) + "'";
    if (!IsBlankSpaces(range.To))
        sql += " And " + column + " <= '" + SqlQuote(DateBoxValue(range.To)) + "'";
    return sql;
}

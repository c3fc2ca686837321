// A database for the status list: customers for the header's name, orders
// and shipment lines written column by column, today fixed at 2026-12-14.
#pragma once

#include "BusinessDbFixture.h"
#include "InquiryLinks.h"
#include "bPlovan.h"
#include "bQV030201.h"

#include <ctime>
#include <string>

// One shipment line as AddLine writes it to QVSP0010. The defaults give a line of customer A1,
// status 1, slip kind 2, AnsLimUmu 1 and DpoFlg 0, so a test sets only the fields it checks.
struct TestLine {
    double accNo = 0;
    int shpSubNo = 1;
    int accSubNo = 1;
    std::string custCD = "A1";
    std::string odrNo;
    std::string payKeyNo;   // names the line in the tests
    std::string hinCD;
    std::string accHinCD;
    std::string mFactNo;
    int shpSts = 1;
    int denKBN = 2;
    double shpVal = 0;
    std::string limDate;
    std::string shpDate;
    int ansLimUmu = 1;
    std::string ansLimDate;
    int dpoFlg = 0;
};

class StatusListDb : public BusinessDbFixture {
protected:
    void SetUp() override
    {
        BusinessDbFixture::SetUp();
        // Zero-initialise the tm and fill in only the date and hour; tm_year counts from 1900 and
        // tm_mon from 0, so 11 is December.
        std::tm t{};
        t.tm_year = 2026 - 1900;
        t.tm_mon = 11;
        t.tm_mday = 14;
        t.tm_hour = 10;
        SetClockForTest(t);
        // Start each test with no list conditions set.
        ResetConditionRecord();
        InsertRow("QVMT0040", {{"CustCD", "A1"}, {"CustName", "エース商事"}, {"DpoFlg", 0}});
        InsertRow("QVMT0040", {{"CustCD", "A2"}, {"CustName", "青葉電機"}, {"DpoFlg", 0}});
        // Keep the four hooks so a test can replace them freely; TearDown puts them back.
        savedView = RunShipmentView;
        savedDelay = PrintDelayList;
        savedSchedule = PrintScheduleList;
        savedShipped = PrintShippedList;
        // The view guard and the detail keys start at zero in every test.
        ViewOpening = 0;
        DtlAccNo = 0;
        DtlAccSubNo = 0;
        DtlShpSubNo = 0;
    }
    void TearDown() override
    {
        // Undo SetUp in reverse order, with the base fixture torn down last.
        RunShipmentView = savedView;
        PrintDelayList = savedDelay;
        PrintScheduleList = savedSchedule;
        PrintShippedList = savedShipped;
        ViewOpening = 0;
        ResetConditionRecord();
        SetClockForTest(std::nullopt);
        BusinessDbFixture::TearDown();
    }

    // Writes an order header for customer A1 in QVAC0010. The default order date is 20261120.
    static void AddOrder(double accNo, int shpSts, const std::string& accDate = "20261120")
    {
        InsertRow("QVAC0010", {{"AccNo", accNo}, {"CustCD", "A1"}, {"AccDate", accDate}, {"ShpSts", shpSts},
                               {"DpoFlg", 0}});
    }
    // Writes every field of l into its own column of QVSP0010.
    static void AddLine(const TestLine& l)
    {
        InsertRow("QVSP0010", {{"AccNo", l.accNo},       {"ShpSubNo", l.shpSubNo},   {"AccSubNo", l.accSubNo},
                               {"CustCD", l.custCD},     {"OdrNo", l.odrNo},         {"PayKeyNo", l.payKeyNo},
                               {"HinCD", l.hinCD},       {"AccHinCD", l.accHinCD},   {"MFactNo", l.mFactNo},
                               {"ShpSts", l.shpSts},     {"DenKBN", l.denKBN},       {"ShpVal", l.shpVal},
                               {"LimDate", l.limDate},   {"ShpDate", l.shpDate},     {"AnsLimUmu", l.ansLimUmu},
                               {"AnsLimDate", l.ansLimDate}, {"DpoFlg", l.dpoFlg}});
    }

    // Hook values saved in SetUp and restored in TearDown.
    std::function<void()> savedView, savedDelay, savedSchedule, savedShipped;
};

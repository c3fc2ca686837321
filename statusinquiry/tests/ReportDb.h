// The list reports' database and print set-up: a fresh database, the clock
// at 2026-12-14 09:05:03, the company "東和精機株式会社" (stored with blanks
// around it), the print layer's recording emptied, every condition blank
// and the ship-date range chosen for the headings.
//
// Rows are added line by line: each ReportLine is one order (QVAC0010) with
// one order line (QVAC0020) and one shipment line (QVSP0010); the product
// and customer rows are added on their own.
#pragma once

#include "BusinessDbFixture.h"
#include "MsgBox.h"
#include "PrintK.h"
#include "PrintOutput.h"
#include "bPlovan.h"
#include "bQV030201.h"
#include "bQV030201Reports.h"
#include "bQVCPrint.h"
#include "bStartup.h"

#include <QApplication>

#include <ctime>
#include <string>
#include <vector>

struct ReportLine {
    double accNo = 0;
    std::string custCD = "A1";
    std::string hinCD = "H-A";        // the order's and the line's product
    std::string hinName = "HN-A";
    std::string currCD;               // the order's and the line's currency
    std::string odrNo;
    std::string payKeyNo;
    std::string mFactNo;
    std::string limDate = "20261201";
    std::string odrDate = "20261101";
    std::string accDate = "20261102";
    std::string tanKBN = "1";
    double zanVal = 10;               // the order's remainder
    double orderIndVal = 3;           // the order line's instruction (QVAC0020.IndVal)
    double lineIndVal = 0;            // the shipment line's own IndVal
    int shpSts = 1;
    int denKBN = 2;
    int shpKBN = 1;
    double shpVal = 0;
    double ansVal = 0;
    int ansLimUmu = 1;
    std::string ansLimDate;
    std::string ansMark;
    double tan = 0;
    double gaiTan = 0;
    double shpKin = 0;
    double gaiKin = 0;
    double shpNo = 0;
    std::string shpDate;
    std::string unit = "PC";
    std::string payNo;
    std::string payDstCD;
    std::string dstAreaName;
    int dpoFlg = 0;
};

inline std::tm ReportClock(int hour = 9, int minute = 5, int second = 3)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 14;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

class ReportDb : public BusinessDbFixture {
protected:
    void SetUp() override
    {
        BusinessDbFixture::SetUp();
        SetClockForTest(ReportClock());
        InitCompanyInfo(CompanyInfo);
        CompanyInfo.CoName = "  東和精機株式会社  ";
        ResetConditionRecord();
        CondDateKind = DateKindShip;
        PrintOutput::clear();
        ReportPrinter.reset();
    }
    void TearDown() override
    {
        PrintOutput::clear();
        ReportPrinter.reset();
        ResetConditionRecord();
        InitCompanyInfo(CompanyInfo);
        SetClockForTest(std::nullopt);
        BusinessDbFixture::TearDown();
    }

    static void AddCustomer(const std::string& custCD, const std::string& name, const std::string& frcKBN = "2",
                            int dpoFlg = 0, const std::string& vanCD = "")
    {
        InsertRow("QVMT0040", {{"CustCD", custCD}, {"CustName", name}, {"FrcKBN", frcKBN}, {"VANCD", vanCD},
                               {"DpoFlg", dpoFlg}});
    }
    static void AddProduct(const std::string& custCD, const std::string& hinCD, const std::string& hinName,
                           const std::string& currCD, const std::string& accHinCD, const std::string& accHinName)
    {
        InsertRow("QVMT0020", {{"CustCD", custCD}, {"HinCD", hinCD}, {"HinName", hinName}, {"CurrCD", currCD},
                               {"AccHinCD", accHinCD}, {"AccHinName", accHinName}, {"DpoFlg", 0}});
    }
    // One order, its order line and shipment line; AccNo counts up from
    // 1001 unless given.
    double AddLine(ReportLine l)
    {
        if (l.accNo == 0)
            l.accNo = nextAccNo_++;
        InsertRow("QVAC0010", {{"AccNo", l.accNo}, {"CustCD", l.custCD}, {"HinCD", l.hinCD},
                               {"HinName", l.hinName}, {"CurrCD", l.currCD}, {"TanKBN", l.tanKBN},
                               {"OdrDate", l.odrDate}, {"AccDate", l.accDate}, {"ZanVal", l.zanVal},
                               {"DpoFlg", 0}});
        InsertRow("QVAC0020", {{"AccNo", l.accNo}, {"AccSubNo", 1}, {"IndVal", l.orderIndVal}, {"DpoFlg", 0}});
        InsertRow("QVSP0010",
                  {{"AccNo", l.accNo}, {"ShpSubNo", 1}, {"AccSubNo", 1}, {"CustCD", l.custCD}, {"OdrNo", l.odrNo},
                   {"PayKeyNo", l.payKeyNo}, {"HinCD", l.hinCD}, {"MFactNo", l.mFactNo}, {"LimDate", l.limDate},
                   {"ShpSts", l.shpSts}, {"DenKBN", l.denKBN}, {"ShpKBN", l.shpKBN}, {"ShpVal", l.shpVal},
                   {"AnsVal", l.ansVal}, {"AnsLimUmu", l.ansLimUmu}, {"AnsLimDate", l.ansLimDate},
                   {"AnsMark", l.ansMark}, {"IndVal", l.lineIndVal}, {"Tan", l.tan}, {"GaiTan", l.gaiTan},
                   {"ShpKin", l.shpKin}, {"GaiKin", l.gaiKin}, {"CurrCD", l.currCD}, {"ShpNo", l.shpNo},
                   {"ShpDate", l.shpDate}, {"Unit", l.unit}, {"PayNo", l.payNo}, {"PayDstCD", l.payDstCD},
                   {"DstAreaName", l.dstAreaName}, {"DpoFlg", l.dpoFlg}});
        return l.accNo;
    }

    // Line height of the reports' 9 pt font and the foot's y, worked out
    // as the frame does (single precision).
    static double FootY()
    {
        PrintK probe;
        probe.SetFont("ＭＳ 明朝", 9, false, false, false, false);
        return static_cast<double>(185.0f - static_cast<float>(probe.CharHeight()));
    }
    // A number as the recording writes it in a call's text.
    static std::string Num(double v) { return Variant(v).toString(); }

    static bool PointerRestored() { return QApplication::overrideCursor() == nullptr; }

    double nextAccNo_ = 1001;
};

// A fresh encrypted database with lines still to ship for the entry list
// tests, opened as the process's database and closed after the test.
//
// Lines the entry list shows (AccNo-AccSubNo-ShpSubNo), all of 2024:
//   line   cust AccHinCD OdrNo MFactNo PayKeyNo Lim  Shp  IndVal  order
//   1-1-1  E1   A[1      O#1   M*1     K?1      0201 0115 12      item-added, remainder -3, dest D2
//   1-1-2  E1   A[1      O#1   M*1     K?1      0201 0116  0      (same order)
//   2-1-1  E1   B'2      O]2   M2      K2       0125 0201  0      basic method, dest D1
//   2-1-2  E1   B'2      O]2   M2      K2       0125 0110  8      (same order)
//   3-1-1  E1   C3       O3    M3      K3       0110 0105  5      item-added, no destination, slip kind 15
//   5-1-1  E12  D5       O5    M5      K5       0301 0301  3      item-added, dest D1
//   6-1-1  EX   E6       O6    M6      K6       0220 0120  4      item-added, dest D1, customer deleted
// Every line's own destination is D1. Lines it never shows: 4-1-1 (its
// order fully shipped), 1-1-3 slip kind 0, 1-1-4 flagged deleted, 1-1-5
// shipped.
// Order dates: 1 0110, 2 0120, 3 20231231, 4 0105, 5 0201, 6 0115.
// Lead days: E1 and E12 (company VANE01) D1 2 days, D2 5 days; EX (company
// VANDEL, the customer flagged deleted) D1 4 days.
#pragma once

#include "../../business/tests/BusinessDbFixture.h"

#include "bStartup.h"

#include <string>

struct EntryLineSpec {
    int accNo, accSubNo, shpSubNo;
    std::string custCD, accHinCD, odrNo, mfactNo, payKeyNo, limDate, shpDate;
    double indVal = 10;
    int denKBN = 2;
    int shpSts = 1;
    int dpoFlg = 0;
};

inline void InsertEntryLine(const EntryLineSpec& s)
{
    InsertRow("QVSP0010",
              {{"AccNo", s.accNo}, {"ShpSubNo", s.shpSubNo}, {"AccSubNo", s.accSubNo}, {"OdrNo", s.odrNo},
               {"CustCD", s.custCD}, {"PayDstCD", "D1"}, {"LimDate", s.limDate}, {"PayNo", "PN"},
               {"PayKeyNo", s.payKeyNo}, {"HinCD", "HIN"}, {"AccHinCD", s.accHinCD}, {"MFactNo", s.mfactNo},
               {"Tan", 100.0}, {"IndVal", s.indVal}, {"ShpVal", s.indVal}, {"ShpDate", s.shpDate},
               {"ArvExpDate", s.shpDate}, {"DenKBN", s.denKBN}, {"ShpKBN", 1}, {"ShpSts", s.shpSts},
               {"AnsLimUmu", 1}, {"CurrCD", ""}, {"DpoFlg", s.dpoFlg}});
}

inline void InsertEntryOrder(int accNo, const std::string& custCD, const std::string& accDate,
                             const std::string& payDstCD, int odrType, double zanVal = 10, int shpSts = 1)
{
    InsertRow("QVAC0010", {{"AccNo", accNo}, {"CustCD", custCD}, {"AccDate", accDate}, {"HinCD", "HIN"},
                           {"HinName", "HINNAME"}, {"PayDstCD", payDstCD}, {"CurrCD", ""}, {"AccTan", 100.0},
                           {"AccVal", 40.0}, {"ShpVal", 0.0}, {"ZanVal", zanVal}, {"OdrType", odrType},
                           {"ShpSts", shpSts}, {"DpoFlg", 0}});
    InsertRow("QVAC0020", {{"AccNo", accNo}, {"AccSubNo", 1}, {"LimDate", "20240110"}, {"IndVal", 20.0},
                           {"ShpVal", 7.5}, {"DpoFlg", 0}});
}

inline void FillEntryListFixture()
{
    InsertEntryOrder(1, "E1", "20240110", "D2", 1, -3);
    InsertEntryOrder(2, "E1", "20240120", "D1", 0);
    InsertEntryOrder(3, "E1", "20231231", "", 1);
    InsertEntryOrder(4, "E1", "20240105", "D1", 1, 0, 3);
    InsertEntryOrder(5, "E12", "20240201", "D1", 1);
    InsertEntryOrder(6, "EX", "20240115", "D1", 1);
    InsertEntryLine({1, 1, 1, "E1", "A[1", "O#1", "M*1", "K?1", "20240201", "20240115", 12});
    InsertEntryLine({1, 1, 2, "E1", "A[1", "O#1", "M*1", "K?1", "20240201", "20240116", 0});
    InsertEntryLine({2, 1, 1, "E1", "B'2", "O]2", "M2", "K2", "20240125", "20240201", 0});
    InsertEntryLine({2, 1, 2, "E1", "B'2", "O]2", "M2", "K2", "20240125", "20240110", 8});
    InsertEntryLine({3, 1, 1, "E1", "C3", "O3", "M3", "K3", "20240110", "20240105", 5, 15});
    InsertEntryLine({4, 1, 1, "E1", "C3", "O3", "M3", "K3", "20240110", "20240105", 5});
    InsertEntryLine({5, 1, 1, "E12", "D5", "O5", "M5", "K5", "20240301", "20240301", 3});
    InsertEntryLine({6, 1, 1, "EX", "E6", "O6", "M6", "K6", "20240220", "20240120", 4});
    InsertEntryLine({1, 1, 3, "E1", "A[1", "O#1", "M*1", "K?1", "20240201", "20240115", 1, 0});
    InsertEntryLine({1, 1, 4, "E1", "A[1", "O#1", "M*1", "K?1", "20240201", "20240115", 1, 2, 1, 1});
    InsertEntryLine({1, 1, 5, "E1", "A[1", "O#1", "M*1", "K?1", "20240201", "20240115", 1, 2, 3});
    for (const char* cust : {"E1", "E12", "EX"}) {
        const bool deleted = std::string(cust) == "EX";
        InsertRow("QVMT0040", {{"CustCD", cust}, {"CustName", std::string("得意先") + cust},
                               {"VANCD", deleted ? "VANDELXYZ" : "VANE01XYZ"}, {"TankaSaiyoKBN", 0},
                               {"DpoFlg", deleted ? 1 : 0}});
    }
    InsertRow("QVMT0050", {{"CustCoCD", "VANE01"}, {"PayDstCD", "D1"}, {"PayNeedDays", 2}, {"DpoFlg", 0}});
    InsertRow("QVMT0050", {{"CustCoCD", "VANE01"}, {"PayDstCD", "D2"}, {"PayNeedDays", 5}, {"DpoFlg", 0}});
    InsertRow("QVMT0050", {{"CustCoCD", "VANDEL"}, {"PayDstCD", "D1"}, {"PayNeedDays", 4}, {"DpoFlg", 0}});
}

class EntryListDb : public TempDatabase {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateAndOpen(kConnect));
        InitCompanyInfo(CompanyInfo);
        FillEntryListFixture();
        MsgBoxService::clear();
    }
    void TearDown() override
    {
        TempDatabase::TearDown();
        MsgBoxService::clear();
    }

    inline static const std::string kConnect = ";PWD=EntryList-Test-2";
};

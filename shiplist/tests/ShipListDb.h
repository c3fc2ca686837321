// A fresh encrypted database with shipped lines of four customers for the
// list tests, opened as the process's database and closed after the test.
//
// Lines that the change list shows (AccNo-AccSubNo-ShpSubNo):
//   1-1-1  cust A1   AccHinCD H'1  OdrNo O-1  MFactNo M*1  PayKeyNo K[1  Lim 0201 Shp 0115
//   2-1-1  cust A12  H%2           O-2        M2           K2            Lim 0125 Shp 0201
//   3-1-1  cust B1   HX3           O*3        M[3          K%3           Lim 0110 Shp 0105
//   3-1-2  cust B1   HX3           O*3        M[3          K%3           Lim 0110 Shp 0301
//   3-2-1  cust B1   HX3           O*3        M[3          K%3           Lim 0110 Shp 0105
//   4-1-1  cust C1   H_4           O_4        M4           K4            Lim 0301 Shp 0110 (order flagged deleted, slip kind 15)
//   5-1-1  cust B0   HX3           O*3        M[3          K%3           Lim 0110 Shp 0105
// Lines it never shows: 3-1-3 not shipped, 3-1-4 flagged deleted, 3-1-5
// slip kind 0, 3-1-6 quantity 0. All dates are of 2024.
// Order dates: 1 0110, 2 0120, 3 and 5 20231231, 4 0105.
// Customer B1's destination D1 has 3 lead days (company code VAN001).
#pragma once

#include "../../business/tests/BusinessDbFixture.h"

#include "bStartup.h"

#include <string>
#include <utility>
#include <vector>

struct ShipLineSpec {
    int accNo, accSubNo, shpSubNo;
    std::string custCD, accHinCD, odrNo, mfactNo, payKeyNo, limDate, shpDate;
    int shpSts = 3;
    int denKBN = 2;
    int dpoFlg = 0;
    double shpVal = 10;
};

inline void InsertShipLine(const ShipLineSpec& s)
{
    InsertRow("QVSP0010",
                 {{"AccNo", s.accNo}, {"ShpSubNo", s.shpSubNo}, {"AccSubNo", s.accSubNo}, {"OdrNo", s.odrNo},
                  {"ShpNo", 100 + s.accNo}, {"CustCD", s.custCD}, {"PayDstCD", "D1"}, {"LimDate", s.limDate},
                  {"PayNo", "PN"}, {"PayKeyNo", s.payKeyNo}, {"HinCD", "HIN"}, {"AccHinCD", s.accHinCD},
                  {"MFactNo", s.mfactNo}, {"Tan", 100.0}, {"IndVal", 12.0}, {"ShpVal", s.shpVal},
                  {"ShpDate", s.shpDate}, {"ArvExpDate", s.shpDate}, {"DenKBN", s.denKBN}, {"ShpKBN", 1},
                  {"ShpSts", s.shpSts}, {"AnsLimUmu", 1}, {"CurrCD", ""}, {"GaiTan", 0.0},
                  {"AccBiko", "LINE-KANA"}, {"KanAccBiko", "出荷"}, {"DpoFlg", s.dpoFlg}});
}

inline void InsertOrder(int accNo, const std::string& custCD, const std::string& accDate, int dpoFlg = 0,
                        double zanVal = 5)
{
    InsertRow("QVAC0010", {{"AccNo", accNo}, {"CustCD", custCD}, {"AccDate", accDate}, {"HinCD", "HIN"},
                              {"HinName", "HINNAME"}, {"PayDstCD", "D1"}, {"CurrCD", ""}, {"AccTan", 100.0},
                              {"AccVal", 40.0}, {"ShpVal", 30.0}, {"ZanVal", zanVal}, {"OdrType", 1},
                              {"ShpSts", 2}, {"DpoFlg", dpoFlg}});
}

inline void InsertOrderLine(int accNo, int accSubNo)
{
    InsertRow("QVAC0020", {{"AccNo", accNo}, {"AccSubNo", accSubNo}, {"LimDate", "20240110"},
                              {"IndVal", 20.0}, {"ShpVal", 12.5}, {"DpoFlg", 0}});
}

inline void FillShipListFixture()
{
    InsertOrder(1, "A1", "20240110");
    InsertOrder(2, "A12", "20240120", 0, 1234.5);
    InsertOrder(3, "B1", "20231231");
    InsertOrder(4, "C1", "20240105", 1);
    InsertOrder(5, "B0", "20231231");
    for (auto [a, s] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 1}, {5, 1}})
        InsertOrderLine(a, s);
    InsertShipLine({1, 1, 1, "A1", "H'1", "O-1", "M*1", "K[1", "20240201", "20240115"});
    InsertShipLine({2, 1, 1, "A12", "H%2", "O-2", "M2", "K2", "20240125", "20240201"});
    InsertShipLine({3, 1, 1, "B1", "HX3", "O*3", "M[3", "K%3", "20240110", "20240105"});
    InsertShipLine({3, 1, 2, "B1", "HX3", "O*3", "M[3", "K%3", "20240110", "20240301"});
    InsertShipLine({3, 2, 1, "B1", "HX3", "O*3", "M[3", "K%3", "20240110", "20240105"});
    InsertShipLine({4, 1, 1, "C1", "H_4", "O_4", "M4", "K4", "20240301", "20240110", 3, 15});
    InsertShipLine({5, 1, 1, "B0", "HX3", "O*3", "M[3", "K%3", "20240110", "20240105"});
    InsertShipLine({3, 1, 3, "B1", "HX3", "O*3", "M[3", "K%3", "20240110", "20240105", 1});
    InsertShipLine({3, 1, 4, "B1", "HX3", "O*3", "M[3", "K%3", "20240110", "20240105", 3, 2, 1});
    InsertShipLine({3, 1, 5, "B1", "HX3", "O*3", "M[3", "K%3", "20240110", "20240105", 3, 0});
    InsertShipLine({3, 1, 6, "B1", "HX3", "O*3", "M[3", "K%3", "20240110", "20240105", 3, 2, 0, 0});
    for (const char* cust : {"A1", "A12", "B1", "C1", "B0"})
        InsertRow("QVMT0040", {{"CustCD", cust}, {"CustName", std::string("得意先") + cust},
                                  {"VANCD", std::string(cust) == "B1" ? "VAN001XYZ" : ""},
                                  {"TankaSaiyoKBN", 0}, {"DpoFlg", 0}});
    InsertRow("QVMT0050", {{"CustCoCD", "VAN001"}, {"PayDstCD", "D1"}, {"PayDstName", "DST"},
                              {"PayNeedDays", 3}, {"DpoFlg", 0}});
}

class ShipListDb : public TempDatabase {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateAndOpen(kConnect));
        InitCompanyInfo(CompanyInfo);
        FillShipListFixture();
        MsgBoxService::clear();
    }
    void TearDown() override
    {
        TempDatabase::TearDown();
        MsgBoxService::clear();
    }

    inline static const std::string kConnect = ";PWD=ShipList-Test-7";
};

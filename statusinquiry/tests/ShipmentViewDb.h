// The read-only view's database: one order with everything the view shows,
// and the rows that tell its fall-backs and remark sources apart.
//
//   customer C1 "東京商事" (VANCD 103235..., own prices, CustBiko "CUST BIKO")
//   destinations of 103235: D1 "第一倉庫", D2 a kanji name of 31 bytes,
//     D3 one of 30 bytes
//   order 5001: C1, product H1 / 品名1 / yen, destination D1, TanKBN "1",
//     ShpVal 1, ZanVal 7, AccBiko "ORDER BIKO"; EDI rows in all three
//     tables (QVEI0012 KanAccBiko "注文漢字")
//   products of C1 / H1 / 品名1: yen (AH001, ReadTime 5, HinBiko "製品abc")
//     and, flagged deleted, USD (HinBiko "ﾄﾞﾙﾋﾝ")
//   order 5002: product H9 not in the master, no EDI rows
//   line 5001-1-1 (Line()): shipped, slip 4321, yen, remarks on all tabs
#pragma once

#include "DetailLineDb.h"
#include "InquiryLinks.h"
#include "bRecords.h"
#include "bStartup.h"

#include <string>

class ShipmentViewDb : public BusinessDbFixture {
protected:
    void SetUp() override
    {
        BusinessDbFixture::SetUp();
        InitCompanyInfo(CompanyInfo);
        CompanyInfo.AccBikoKBN = 55;
        ViewOpening = 0;

        InsertRow("QVMT0040", {{"CustCD", "C1"}, {"CustName", "東京商事"}, {"VANCD", "103235XYZ"},
                               {"TankaSaiyoKBN", 0}, {"CustBiko", "CUST BIKO"}, {"DpoFlg", 0}});
        Destination("D1", "第一倉庫");
        Destination("D2", "一二三四五六七八九十一二三四五A");   // 31 bytes
        Destination("D3", "一二三四五六七八九十一二三四五");    // 30 bytes
        Order(5001, "H1", "D1", 1, 7);
        InsertDetailOrder(5002, "C1", "H9", "未登録品", "", "D1", "3", 0, 4);
        Product("", "AH001", "製品abc", 5, 0);
        Product("USD", "AH001", "ﾄﾞﾙﾋﾝ", 5, 1);
        InsertFullEdiRows(5001, "注文漢字");
    }
    void TearDown() override
    {
        ViewOpening = 0;
        InitCompanyInfo(CompanyInfo);
        BusinessDbFixture::TearDown();
    }

    static ShipmentRec Line()
    {
        ShipmentRec r = DetailFormLine(5001, "C1", "LN001");
        r.AccBiko = "LINE KANA";
        r.KanAccBiko = "行の漢字";
        r.DenKBN = 1;
        return r;
    }

    static void Insert(const ShipmentRec& r) { ASSERT_TRUE(DBExecute(ShipmentInsertSql(r))); }

    // What the status list does before it opens the view.
    static void HandOver(const ShipmentRec& r)
    {
        DtlAccNo = r.AccNo;
        DtlAccSubNo = r.AccSubNo;
        DtlShpSubNo = r.ShpSubNo;
        ViewOpening = 1;
    }

    static void Destination(const std::string& code, const std::string& kanName)
    {
        InsertDetailDestination("103235", code, "ｶﾅ" + code, kanName, 2);
    }
    static void Order(double accNo, const std::string& hinCD, const std::string& payDstCD, double shpVal,
                      double zanVal)
    {
        InsertDetailOrder(accNo, "C1", hinCD, "品名1", "", payDstCD, "1", shpVal, zanVal, {{"AccBiko", "ORDER BIKO"}});
    }
    static void Product(const std::string& currCD, const std::string& accHinCD, const std::string& hinBiko,
                        int readTime, int dpoFlg)
    {
        InsertRow("QVMT0020", {{"CustCD", "C1"}, {"HinCD", "H1"}, {"HinName", "品名1"}, {"CurrCD", currCD},
                               {"AccHinCD", accHinCD}, {"AccHinName", "ｼｮｳﾋﾝ1"}, {"KanAccHinName", "商品一号"},
                               {"ReadTime", readTime}, {"HinBiko", hinBiko}, {"DpoFlg", dpoFlg}});
    }
};

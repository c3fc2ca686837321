// A database of shipment lines still to ship, of the kinds the entry detail
// screen tells apart: own and master prices, yen and a foreign currency,
// basic and item-added orders, orders without EDI rows, a missing product,
// a missing order, a deleted customer, a product without a price switch day.
#pragma once

#include "../../business/tests/DetailLineDb.h"
#include "ListScreenFixture.h"

#include "DbEngine.h"
#include "bRecords.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bStartup.h"
#include "bValue.h"

#include <string>

class EntryDetailDb : public BusinessDbFixture {
protected:
    void SetUp() override
    {
        BusinessDbFixture::SetUp();
        InitCompanyInfo(CompanyInfo);
        CompanyInfo.AccBikoKBN = 55;
        SetProgramId("QV030102");

        // Customers: code, name, VANCD, FrcKBN, TankaSaiyoKBN, DpoFlg.
        Customer("C100", "東京商事", "103235XYZ", "2", 0, 0);
        Customer("C200", "大阪工業", "200000", "0", 1, 0);
        Customer("C300", "削除商会", "300000", "2", 0, 1);
        // Destinations: company code, code, kana name, kanji name, lead days.
        InsertDetailDestination("103235", "D1", "ﾀﾞｲｲﾁｿｳｺ", "第一倉庫", 3);
        InsertDetailDestination("200000", "D9", "ｵｵｻｶ", "", 2);
        InsertDetailDestination("300000", "D3", "ｻﾝ", "三番倉庫", 3);

        // Orders: AccNo, customer, product, currency, destination, TanKBN,
        // OdrType, ShpVal, ZanVal.
        Order(1001, "C100", "H1", "品名1", "", "D1", "1", 0, 10, 5);
        Order(1002, "C100", "H2", "品名2", "USD", "D1", "3", 1, 0, 0);
        Order(1003, "C200", "H3", "品名3", "", "D9", "1", 0, 110, -10);
        Order(1004, "C100", "HX", "未登録品", "", "D1", "1", 0, 0, 0);
        Order(1006, "C200", "H4", "品名4", "", "D9", "1", 0, 0, 0);
        Order(1008, "C300", "H1", "品名1", "", "D3", "1", 0, 0, 0);

        // Products: customer, HinCD, HinName, CurrCD, AccHinCD, AccHinName,
        // KanAccHinName, AccTan, SwichTan, SwichDay, ReadTime, HinBiko.
        Product("C100", "H1", "品名1", "", "AH-001", "ｼｮｳﾋﾝ1", "商品一号", 120, 0, "", 5, "ﾋﾝﾋﾞｺ");
        Product("C100", "H2", "品名2", "USD", "AH-002", "PRODUCT TWO", "", 1.5, 0, "", 12, "");
        Product("C200", "H3", "品名3", "", "AH-003", "ｼｮｳﾋﾝ3", "商品三号", 12.5, 110, "20240401", 0, "");
        // A switch price without a switch day never applies.
        Product("C200", "H4", "品名4", "", "AH-004", "ｼｮｳﾋﾝ4", "", 90, 120, "", 0, "");
        Product("C300", "H1", "品名1", "", "AH-301", "ｼｮｳﾋﾝ1", "商品一号", 120, 0, "", 5, "");

        // EDI rows: order 1001 has all three, 1002 only the header, 1003 all
        // three with blank kanji items.
        InsertFullEdiRows(1001, "注文の漢字");
        InsertRow("QVEI0010", {{"AccNo", 1002}, {"KobaiTanto", "ｺｳﾊﾞｲ2"}, {"DstAreaName", "ｴﾘｱ2"}, {"DpoFlg", 0}});
        InsertBlankKanjiEdiRows(1003);

        Insert(YenLine());
        Insert(ForeignLine());
        Insert(MasterPriceLine());
        Insert(LineOf(1004, "C100", "HX", "D1"));
        Insert(LineOf(1005, "C100", "H1", "D1"));
        Insert(LineOf(1006, "C200", "H4", "D9"));
        Insert(LineOf(1008, "C300", "H1", "D3"));
        ShipmentRec deleted = YenLine();
        deleted.ShpSubNo = 2;
        deleted.DpoFlg = 1;
        Insert(deleted);
        // Two attached rows of line 1001-1.
        for (int i = 0; i < 2; ++i)
            InsertRow("QVSP0012", {{"AccNo", 1001}, {"AccSubNo", 1}, {"ShpSubNo", 1}});
    }
    void TearDown() override
    {
        BusinessDbFixture::TearDown();
        SetProgramId("");
        InitCompanyInfo(CompanyInfo);
    }

    // Order 1001, line 1: yen, own price, answered due date, not shipped.
    static ShipmentRec YenLine()
    {
        ShipmentRec r = DetailFormLine(1001, "C100", "AH-001");
        r.ShpNo = 0;
        r.ArvExpDate = "20240203";
        r.DenKBN = 2;
        r.ShpSts = 1;
        r.UpdPGName = "QV050102";
        r.UpdDate = "20240101";
        r.UpdTime = "090000";
        return r;
    }
    // Order 1002, line 1: US dollars on an item-added order, answer flag 1.
    static ShipmentRec ForeignLine()
    {
        ShipmentRec r = ForeignDetailLine(YenLine());
        r.AccHinCD = "AH-002";
        r.KanDstAreaName = "";
        return r;
    }
    // Order 1003, line 1: a customer taking the master price, over-shipped
    // order, the order's destination.
    static ShipmentRec MasterPriceLine()
    {
        ShipmentRec r = LineOf(1003, "C200", "H3", "");
        r.AccHinCD = "AH-003";
        r.Tan = 100;
        r.DstAreaName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";   // 31 bytes
        return r;
    }
    static ShipmentRec LineOf(double accNo, const std::string& cust, const std::string& hin,
                              const std::string& dst)
    {
        ShipmentRec r = YenLine();
        r.AccNo = accNo;
        r.CustCD = cust;
        r.HinCD = hin;
        r.PayDstCD = dst;
        r.KanDstAreaName = "";
        return r;
    }

    // What the list does when it opens a line: the keys and its values in
    // the Line variables, DtlAccNo -1 for an editable row.
    static void Hand(const ShipmentRec& line, bool editable = true)
    {
        HandLineKeys(line);
        LinePayKeyNo = line.PayKeyNo;
        LineAccHinCD = line.AccHinCD;
        LineLimDate = line.LimDate;
        LineShpDate = line.ShpDate;
        LineArvExpDate = line.ArvExpDate;
        LineIndVal = line.IndVal;
        LineZanVal = 5;
        LineShpVal = line.ShpVal;
        LinePayDstCD = line.PayDstCD;
        DtlAccNo = editable ? -1 : line.AccNo;
        DetailUpdated = VbFalse;
    }

    void Insert(const ShipmentRec& r) { Exec(ShipmentInsertSql(r)); }

    static void Customer(const std::string& cd, const std::string& name, const std::string& van,
                         const std::string& frc, int tanka, int dpo)
    {
        InsertDetailCustomer(cd, name, van, frc, tanka, dpo, {{"CustBiko", "ｶｽﾀﾏｰ " + cd}});
    }
    static void Order(int accNo, const std::string& cust, const std::string& hin, const std::string& hinName,
                      const std::string& curr, const std::string& dst, const std::string& tanKBN, int odrType,
                      double shp, double zan)
    {
        InsertDetailOrder(accNo, cust, hin, hinName, curr, dst, tanKBN, shp, zan,
                          {{"OdrType", odrType}, {"AccBiko", "ORDER KANA"}});
    }
    static void Product(const std::string& cust, const std::string& hin, const std::string& hinName,
                        const std::string& curr, const std::string& accHinCD, const std::string& accHinName,
                        const std::string& kanName, double accTan, double swichTan, const std::string& swichDay,
                        int readTime, const std::string& hinBiko)
    {
        InsertDetailProduct(cust, hin, hinName, curr, accHinCD, accHinName, kanName, accTan, swichTan, swichDay,
                            readTime, {{"HinBiko", hinBiko}});
    }

    // A native statement (a trigger, a drop) on a second connection.
    void Native(const std::string& sql)
    {
        auto conn = DbConnection::Open(path, false, kConnect);
        ASSERT_TRUE(conn);
        ASSERT_TRUE(conn->ExecuteNative(sql)) << sql;
        ASSERT_TRUE(conn->Close());
    }

    // Every row of the tables the update writes, as one text: compared
    // before and after to prove nothing was written. A table gone is left
    // out.
    static std::string TableDump() { return TableDumpOf({"QVSP0010", "QVSP0012", "QVEI0012"}); }
};

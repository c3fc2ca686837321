// A database holding a few orders and shipment lines of the kinds the
// detail screen tells apart: yen and foreign currency, master and own
// prices, over-shipped orders, missing product, order and EDI rows.
#pragma once

#include "../../business/tests/DetailLineDb.h"

#include "bRecords.h"
#include "bStartup.h"
#include "bValue.h"

#include <string>

class ShipDetailDb : public BusinessDbFixture {
protected:
    void SetUp() override
    {
        BusinessDbFixture::SetUp();
        InitCompanyInfo(CompanyInfo);
        CompanyInfo.AccBikoKBN = 55;

        // Customers: code, name, VANCD, FrcKBN, TankaSaiyoKBN, DpoFlg.
        InsertDetailCustomer("C100", "東京商事", "103235XYZ", "2", 0, 0);
        InsertDetailCustomer("C200", "大阪工業", "200000", "0", 1, 0);
        InsertDetailCustomer("C300", "削除商会", "300000", "1", 1, 1);
        // Destinations: company code, code, kana name, kanji name, lead days, DpoFlg.
        InsertDetailDestination("103235", "D1", "ﾀﾞｲｲﾁｿｳｺ", "第一倉庫", 2, 0);
        InsertDetailDestination("103235", "DX", "ｻｸｼﾞｮ", "削除倉庫", 5, 1);
        InsertDetailDestination("200000", "D9", "ｵｵｻｶ", "", 3, 0);
        InsertDetailDestination("300000", "D1", "ｻﾝ", "三番倉庫", 4, 0);

        // Orders: AccNo, customer, product, currency, destination, TanKBN, ShpVal, ZanVal.
        InsertDetailOrder(1001, "C100", "H1", "品名1", "", "D1", "1", 1, 7);
        InsertDetailOrder(1002, "C100", "H2", "品名2", "USD", "D1", "2", 2, 1);
        InsertDetailOrder(1003, "C200", "H3", "品名3", "", "D9", "", 110, -10);
        InsertDetailOrder(1004, "C100", "HX", "未登録品", "", "D1", "1", 0, 0);
        InsertDetailOrder(1006, "C300", "H3", "品名3", "", "D1", "1", 5, 5);

        // Products: customer, HinCD, HinName, CurrCD, AccHinCD, AccHinName,
        // KanAccHinName, AccTan, SwichTan, SwichDay, ReadTime.
        InsertDetailProduct("C100", "H1", "品名1", "", "AH-001", "ｼｮｳﾋﾝ1", "商品一号", 120, 0, Variant(), 5);
        InsertDetailProduct("C100", "H2", "品名2", "USD", "AH-002", "PRODUCT TWO", "  ", 1.5, 0, Variant(), 12);
        InsertDetailProduct("C200", "H3", "品名3", "", "AH-003", "ｼｮｳﾋﾝ3", "商品三号", 100, 110, "20240201", Variant());

        // EDI items: order 1001 has all three rows; 1002 lacks the kanji row.
        InsertFullEdiRows(1001);
        InsertRow("QVEI0010", {{"AccNo", 1002}, {"KobaiTanto", "ｺｳﾊﾞｲ2"}, {"DstAreaName", "ｴﾘｱ2"}, {"DpoFlg", 0}});
        InsertRow("QVEI0011", {{"AccNo", 1002}, {"F082", "1"}, {"DpoFlg", 0}});
        InsertBlankKanjiEdiRows(1003);

        Insert(YenLine());
        Insert(ForeignLine());
        Insert(MasterPriceLine());
        ShipmentRec noProduct = YenLine();
        noProduct.AccNo = 1004;
        Insert(noProduct);
        ShipmentRec noOrder = YenLine();
        noOrder.AccNo = 1005;
        Insert(noOrder);
        ShipmentRec deleted = YenLine();
        deleted.ShpSubNo = 2;
        deleted.DpoFlg = 1;
        Insert(deleted);
    }

    // Order 1001, line 1: yen, own price, answered due date.
    static ShipmentRec YenLine() { return DetailFormLine(1001, "C100", "AH-001"); }
    // Order 1002, line 1: US dollars, no kanji EDI row.
    static ShipmentRec ForeignLine() { return ForeignDetailLine(YenLine()); }
    // Order 1003, line 1: a customer taking the master price, over-shipped order.
    static ShipmentRec MasterPriceLine()
    {
        ShipmentRec r = YenLine();
        r.AccNo = 1003;
        r.CustCD = "C200";
        r.PayDstCD = "";
        r.HinCD = "H3";
        r.Tan = 100;
        r.ShpKin = 300;
        r.KanDstAreaName = "";
        r.DstAreaName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";   // 31 bytes
        return r;
    }

    void Insert(const ShipmentRec& r) { Exec(ShipmentInsertSql(r)); }

    // Every row of the shipment-side tables, in key order, as one text: a
    // test compares it before and after to prove nothing was written.
    static std::string TableDump() { return TableDumpOf({"QVSP0010", "QVAC0010", "QVAC0020", "QVUA0010", "QVMT0010"}); }
};

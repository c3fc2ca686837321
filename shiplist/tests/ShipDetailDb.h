// A database holding a few orders and shipment lines of the kinds the
// detail screen tells apart: yen and foreign currency, master and own
// prices, over-shipped orders, missing product, order and EDI rows.
#pragma once

#include "../../business/tests/BusinessDbFixture.h"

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
        Customer("C100", "東京商事", "103235XYZ", "2", 0, 0);
        Customer("C200", "大阪工業", "200000", "0", 1, 0);
        Customer("C300", "削除商会", "300000", "1", 1, 1);
        // Destinations: company code, code, kana name, kanji name, lead days, DpoFlg.
        Destination("103235", "D1", "ﾀﾞｲｲﾁｿｳｺ", "第一倉庫", 2, 0);
        Destination("103235", "DX", "ｻｸｼﾞｮ", "削除倉庫", 5, 1);
        Destination("200000", "D9", "ｵｵｻｶ", "", 3, 0);
        Destination("300000", "D1", "ｻﾝ", "三番倉庫", 4, 0);

        // Orders: AccNo, customer, product, currency, destination, TanKBN, ShpVal, ZanVal.
        Order(1001, "C100", "H1", "品名1", "", "D1", "1", 1, 7);
        Order(1002, "C100", "H2", "品名2", "USD", "D1", "2", 2, 1);
        Order(1003, "C200", "H3", "品名3", "", "D9", "", 110, -10);
        Order(1004, "C100", "HX", "未登録品", "", "D1", "1", 0, 0);
        Order(1006, "C300", "H3", "品名3", "", "D1", "1", 5, 5);

        // Products: customer, HinCD, HinName, CurrCD, AccHinCD, AccHinName,
        // KanAccHinName, AccTan, SwichTan, SwichDay, ReadTime.
        Product("C100", "H1", "品名1", "", "AH-001", "ｼｮｳﾋﾝ1", "商品一号", "120", "0", "Null", "5");
        Product("C100", "H2", "品名2", "USD", "AH-002", "PRODUCT TWO", "  ", "1.5", "0", "Null", "12");
        Product("C200", "H3", "品名3", "", "AH-003", "ｼｮｳﾋﾝ3", "商品三号", "100", "110", "'20240201'", "Null");

        // EDI items: order 1001 has all three rows; 1002 lacks the kanji row.
        Exec("Insert Into QVEI0010 (AccNo, KobaiTanto, DstAreaName, DpoFlg) Values (1001, 'ｺｳﾊﾞｲ', 'ｴﾘｱ1', 0)");
        Exec("Insert Into QVEI0011 (AccNo, F082, DpoFlg) Values (1001, '2', 0)");
        Exec("Insert Into QVEI0012 (AccNo, KanKobaiTanto, KanDstAreaName, F279, DpoFlg) "
             "Values (1001, '購買太郎', '東エリア', '資材部', 0)");
        Exec("Insert Into QVEI0010 (AccNo, KobaiTanto, DstAreaName, DpoFlg) Values (1002, 'ｺｳﾊﾞｲ2', 'ｴﾘｱ2', 0)");
        Exec("Insert Into QVEI0011 (AccNo, F082, DpoFlg) Values (1002, '1', 0)");
        Exec("Insert Into QVEI0010 (AccNo, KobaiTanto, DstAreaName, DpoFlg) Values (1003, 'ﾀﾝﾄｳ3', '', 0)");
        Exec("Insert Into QVEI0011 (AccNo, F082, DpoFlg) Values (1003, '4', 0)");
        Exec("Insert Into QVEI0012 (AccNo, KanKobaiTanto, KanDstAreaName, F279, DpoFlg) "
             "Values (1003, '', '', '', 0)");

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
    static ShipmentRec YenLine()
    {
        ShipmentRec r;
        InitShipmentRec(r);
        r.AccNo = 1001;
        r.ShpSubNo = 1;
        r.AccSubNo = 1;
        r.OdrNo = "ODR-1001";
        r.ShpNo = 4321;
        r.CustCD = "C100";
        r.CustSecCD = "S01";
        r.CustSecName = "ﾌﾞﾓﾝ";
        r.PayDstCD = "D1";
        r.LimDate = "20240205";
        r.PayNo = "P001";
        r.PayKeyNo = "K-1001";
        r.HinCD = "H1";
        r.AccHinCD = "AH-001";
        r.MFactNo = "MF-1";
        r.Unit = "PCS";
        r.Tan = 120;
        r.AccVal = 1234.5;
        r.IndVal = 4;
        r.ShpVal = 3;
        r.ShpKin = 360;
        r.ShpDate = "20240131";
        r.ArvExpDate = "20240202";
        r.AnsLimDate = "20240203";
        r.AnsLimUmu = 3;
        r.OdrBarCD = "OBAR1";
        r.AccBarCD = "ABAR1";
        r.OdrBiko = "ODR KANA";
        r.AccBiko = "ACC KANA";
        r.Biko = "BIKO3";
        r.KanOdrBiko = "発注abc";
        r.KanAccBiko = "受注備考";
        r.KanBiko = "備考三";
        r.ShpSts = 3;
        return r;
    }
    // Order 1002, line 1: US dollars, no kanji EDI row.
    static ShipmentRec ForeignLine()
    {
        ShipmentRec r = YenLine();
        r.AccNo = 1002;
        r.HinCD = "H2";
        r.CurrCD = "USD";
        r.Tan = 0;
        r.ShpKin = 0;
        r.GaiTan = 1.5;
        r.GaiKin = 4.5;
        r.AnsLimUmu = 1;
        r.DstAreaName = "ﾗｲﾝｴﾘｱ";
        r.CustSecName = "ﾗｲﾝﾌﾞﾓﾝ";
        return r;
    }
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

    void Customer(const std::string& cd, const std::string& name, const std::string& van,
                  const std::string& frc, int tanka, int dpo)
    {
        InsertRow("QVMT0040", {{"CustCD", cd}, {"CustName", name}, {"VANCD", van}, {"FrcKBN", frc},
                               {"TankaSaiyoKBN", tanka}, {"DpoFlg", dpo}});
    }
    void Destination(const std::string& co, const std::string& dst, const std::string& name,
                     const std::string& kanName, int days, int dpo)
    {
        InsertRow("QVMT0050", {{"CustCoCD", co}, {"PayDstCD", dst}, {"PayDstName", name},
                               {"KanPayDstName", kanName}, {"PayNeedDays", days}, {"DpoFlg", dpo}});
    }
    void Order(int accNo, const std::string& cust, const std::string& hin, const std::string& hinName,
               const std::string& curr, const std::string& dst, const std::string& tanKBN, double shp,
               double zan)
    {
        InsertRow("QVAC0010", {{"AccNo", accNo}, {"CustCD", cust}, {"HinCD", hin}, {"HinName", hinName},
                               {"CurrCD", curr}, {"PayDstCD", dst}, {"TanKBN", tanKBN}, {"ShpVal", shp},
                               {"ZanVal", zan}, {"DpoFlg", 0}});
    }
    void Product(const std::string& cust, const std::string& hin, const std::string& hinName,
                 const std::string& curr, const std::string& accHinCD, const std::string& accHinName,
                 const std::string& kanName, const std::string& accTan, const std::string& swichTan,
                 const std::string& swichDay, const std::string& readTime)
    {
        Exec("Insert Into QVMT0020 (CustCD, HinCD, HinName, CurrCD, AccHinCD, AccHinName, KanAccHinName, "
             "AccTan, SwichTan, SwichDay, ReadTime, DpoFlg) Values ('" + cust + "', '" + hin + "', '" +
             hinName + "', '" + curr + "', '" + accHinCD + "', '" + accHinName + "', '" + kanName + "', " +
             accTan + ", " + swichTan + ", " + swichDay + ", " + readTime + ", 0)");
    }

    // Every row of the shipment-side tables, in key order, as one text: a
    // test compares it before and after to prove nothing was written.
    static std::string TableDump()
    {
        std::string out;
        for (const char* table : {"QVSP0010", "QVAC0010", "QVAC0020", "QVUA0010", "QVMT0010"}) {
            RecordsetPtr rs = DBOpenRecordset(std::string("Select * From ") + table, true);
            if (!rs)
                return "failed";
            out += table;
            out += "\n";
            for (; !RsEOF(rs); RsMoveNext(rs)) {
                for (int i = 0; i < rs->FieldCount(); ++i)
                    out += rs->Field(i).toString() + "|";
                out += "\n";
            }
            RsClose(rs);
        }
        return out;
    }
};

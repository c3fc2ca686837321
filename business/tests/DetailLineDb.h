// What the databases of the detail screens' tests (the change and
// re-creation programs' detail screen, the entry detail screen, the
// inquiry's read-only view) are made of: the line with every box of the
// form filled, its order's EDI rows, the master rows written column by
// column, and the dump that proves nothing was written.
#pragma once

#include "BusinessDbFixture.h"

#include "bRecords.h"

#include <initializer_list>
#include <string>

// Order accNo's line 1-1 with a value in every box of the form: order
// ODR-<accNo>, slip 4321, delivery key K-<accNo>, customer custCD (section
// S01 ﾌﾞﾓﾝ), destination D1, product H1 of our code accHinCD, yen, 3 of 4
// pieces at 120 (1,234.5 ordered) due 2024-02-05, shipped 2024-01-31
// arriving 2024-02-02, answered date 2024-02-03 (answer flag 3), bar codes
// and remarks on every tab (the order's kanji one "発注abc").
inline ShipmentRec DetailFormLine(double accNo, const std::string& custCD, const std::string& accHinCD)
{
    const std::string no = DecimalText(accNo);
    ShipmentRec r;
    InitShipmentRec(r);
    r.AccNo = accNo;
    r.ShpSubNo = 1;
    r.AccSubNo = 1;
    r.OdrNo = "ODR-" + no;
    r.ShpNo = 4321;
    r.CustCD = custCD;
    r.CustSecCD = "S01";
    r.CustSecName = "ﾌﾞﾓﾝ";
    r.PayDstCD = "D1";
    r.LimDate = "20240205";
    r.PayNo = "P001";
    r.PayKeyNo = "K-" + no;
    r.HinCD = "H1";
    r.AccHinCD = accHinCD;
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

// The line moved to order 1002 in US dollars: product H2 at 1.5 (4.5 the
// amount, nothing in yen), answer flag 1, the line's own area and section
// names.
inline ShipmentRec ForeignDetailLine(ShipmentRec r)
{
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

// Customer (QVMT0040) cd: name, VANCD, FrcKBN, TankaSaiyoKBN, DpoFlg, and
// the columns given after them.
inline void InsertDetailCustomer(const std::string& cd, const std::string& name, const std::string& van,
                                 const std::string& frc, int tanka, int dpo, DbRowValues more = {})
{
    DbRowValues row{{"CustCD", cd}, {"CustName", name}, {"VANCD", van}, {"FrcKBN", frc}, {"TankaSaiyoKBN", tanka}};
    row.insert(row.end(), more.begin(), more.end());
    row.emplace_back("DpoFlg", dpo);
    InsertRow("QVMT0040", row);
}

// Destination (QVMT0050) dst of company code co: kana and kanji names,
// lead days, DpoFlg.
inline void InsertDetailDestination(const std::string& co, const std::string& dst, const std::string& name,
                                    const std::string& kanName, int days, int dpo = 0)
{
    InsertRow("QVMT0050", {{"CustCoCD", co}, {"PayDstCD", dst}, {"PayDstName", name}, {"KanPayDstName", kanName},
                           {"PayNeedDays", days}, {"DpoFlg", dpo}});
}

// Live order (QVAC0010) accNo: customer, product and its name, currency,
// destination, TanKBN, ShpVal, ZanVal, and the columns given after them.
inline void InsertDetailOrder(double accNo, const std::string& cust, const std::string& hin,
                              const std::string& hinName, const std::string& curr, const std::string& dst,
                              const std::string& tanKBN, double shp, double zan, DbRowValues more = {})
{
    DbRowValues row{{"AccNo", accNo}, {"CustCD", cust}, {"HinCD", hin}, {"HinName", hinName}, {"CurrCD", curr},
                    {"PayDstCD", dst}, {"TanKBN", tanKBN}, {"ShpVal", shp}, {"ZanVal", zan}};
    row.insert(row.end(), more.begin(), more.end());
    row.emplace_back("DpoFlg", 0);
    InsertRow("QVAC0010", row);
}

// Live product (QVMT0020) of a customer: HinCD, HinName, CurrCD, AccHinCD,
// AccHinName, KanAccHinName, AccTan, SwichTan, SwichDay, ReadTime (any may
// be Null), and the columns given after them.
inline void InsertDetailProduct(const std::string& cust, const std::string& hin, const std::string& hinName,
                                const std::string& curr, const std::string& accHinCD, const std::string& accHinName,
                                const std::string& kanName, const Variant& accTan, const Variant& swichTan,
                                const Variant& swichDay, const Variant& readTime, DbRowValues more = {})
{
    DbRowValues row{{"CustCD", cust},          {"HinCD", hin},        {"HinName", hinName},
                    {"CurrCD", curr},          {"AccHinCD", accHinCD}, {"AccHinName", accHinName},
                    {"KanAccHinName", kanName}, {"AccTan", accTan},    {"SwichTan", swichTan},
                    {"SwichDay", swichDay},    {"ReadTime", readTime}};
    row.insert(row.end(), more.begin(), more.end());
    row.emplace_back("DpoFlg", 0);
    InsertRow("QVMT0020", row);
}

// Order accNo's EDI rows in all three tables: buyer ｺｳﾊﾞｲ of area ｴﾘｱ1,
// F082 "2", and in kanji 購買太郎 of 東エリア in section 資材部 (with the
// order's kanji remark when given).
inline void InsertFullEdiRows(double accNo, const std::string& kanAccBiko = {})
{
    InsertRow("QVEI0010", {{"AccNo", accNo}, {"KobaiTanto", "ｺｳﾊﾞｲ"}, {"DstAreaName", "ｴﾘｱ1"}, {"DpoFlg", 0}});
    InsertRow("QVEI0011", {{"AccNo", accNo}, {"F082", "2"}, {"DpoFlg", 0}});
    DbRowValues kanji{{"AccNo", accNo}, {"KanKobaiTanto", "購買太郎"}, {"KanDstAreaName", "東エリア"}, {"F279", "資材部"}};
    if (!kanAccBiko.empty())
        kanji.emplace_back("KanAccBiko", kanAccBiko);
    kanji.emplace_back("DpoFlg", 0);
    InsertRow("QVEI0012", kanji);
}

// Order accNo's EDI rows with the kanji row blank: buyer ﾀﾝﾄｳ3 without an
// area, F082 "4".
inline void InsertBlankKanjiEdiRows(double accNo)
{
    InsertRow("QVEI0010", {{"AccNo", accNo}, {"KobaiTanto", "ﾀﾝﾄｳ3"}, {"DstAreaName", ""}, {"DpoFlg", 0}});
    InsertRow("QVEI0011", {{"AccNo", accNo}, {"F082", "4"}, {"DpoFlg", 0}});
    InsertRow("QVEI0012",
              {{"AccNo", accNo}, {"KanKobaiTanto", ""}, {"KanDstAreaName", ""}, {"F279", ""}, {"DpoFlg", 0}});
}

// Every row of the tables named, in stored order, as one text (a table
// that is gone left out): a test compares it before and after to prove
// nothing was written.
inline std::string TableDumpOf(std::initializer_list<const char*> tables)
{
    std::string out;
    for (const char* table : tables) {
        if (!DBTableExists(table))
            continue;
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

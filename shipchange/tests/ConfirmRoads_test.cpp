// The two roads of the confirm run, effect by effect, on a fixture
// database and real output folders: order 1001's shipped line cancelled
// (取消), order 2002's shipped line changed from 100 to 60 (変更) and shipped
// again with a pending detail edit.
#include "ConfirmDb.h"

#include "ExpectedImage.h"
#include "bFileIO.h"

#include <QDate>

#include <map>
#include <regex>

namespace {

std::string YYMMDD(const std::string& yyyymmdd) { return yyyymmdd.substr(2); }

std::string Pad(const std::string& s, std::size_t width) { return s + std::string(width - s.size(), ' '); }

// Column name -> value text of the first row of a query.
std::map<std::string, std::string> RowMap(const std::string& sql)
{
    std::map<std::string, std::string> m;
    RecordsetPtr rs = DBOpenRecordset(sql, true);
    EXPECT_TRUE(rs && !RsEOF(rs)) << sql;
    if (!rs || RsEOF(rs))
        return m;
    for (int i = 0; i < rs->FieldCount(); ++i)
        m[rs->FieldName(i)] = VariantTextOf(rs->Field(i));
    return m;
}

// Every column of `after` equals `before` with `changes` put in, and the
// stamps of the run.
void ExpectRowChange(const std::map<std::string, std::string>& before,
                     const std::map<std::string, std::string>& after,
                     std::map<std::string, std::string> changes, const std::string& what)
{
    changes["UpdPGName"] = "QV030104";
    changes["UpdDate"] = DemoToday();
    ASSERT_EQ(before.size(), after.size()) << what;
    for (const auto& [col, value] : after) {
        if (col == "UpdTime") {
            EXPECT_TRUE(std::regex_match(value, std::regex("[0-9]{6}"))) << what << " " << value;
            continue;
        }
        auto c = changes.find(col);
        const std::string expected = c != changes.end() ? c->second : before.at(col);
        EXPECT_EQ(value, expected) << what << " column " << col;
    }
}

// The values of one shipment-information record of the fixture's lines;
// everything else of the lines, orders and EDI rows is blank or zero.
struct ShipInfoValues {
    std::string seq = "00001";
    std::string kind = "3";
    std::string odrNo = "ODR-1";
    std::string tan = "0000000050000";
    std::string qty = "000000030000";
    std::string kin = "0000001500";
    std::string shpDate = "241105";
    std::string arvDate = "241106";
    std::string bunoKBN = "2";
    std::string bunoCount = "001";
    std::string slip = "0000000700";
    std::string payNo = "PN1";
    std::string biko;
    std::string key = "KA+001";
    std::string accBarCD;
    std::string kanaRemark;
    std::string kanBiko;
    int kanBikoChars = 0;
    std::string kanRemark;
    int kanRemarkChars = 0;
};

std::string Wide(const std::string& sjis, int chars, int width)
{
    return sjis + repeat("\x81\x40", width / 2 - chars);
}

// The "2G" record worked out field by field from the record table.
std::string ShipInfoImage(const ShipInfoValues& v)
{
    ExpectedImage e(1438);
    e.field(0, 5, v.seq);
    e.field(5, 4, "0704");
    e.field(9, 6, YYMMDD(DemoToday()));
    e.text(15, 12, "VAN100");               // the customer's VAN code
    e.field(27, 12, "SPL000000001");        // no vendor code: the company code
    e.text(47, 23, v.odrNo);
    e.field(89, 1, v.kind);
    e.text(91, 3, "PC");
    e.field(94, 13, v.tan);
    e.field(107, 12, "000000100000");       // order quantity 100
    e.text(129, 30, "PART ONE");            // the order's product name
    e.text(159, 25, "ACC-1");               // the product master's code
    e.text(184, 25, "H1");
    e.field(217, 6, "241110");
    e.text(223, 8, v.payNo);
    e.field(231, 12, v.qty);
    e.field(243, 10, v.kin);
    e.field(253, 6, v.shpDate);
    e.field(259, 6, v.arvDate);
    e.field(265, 1, v.bunoKBN);
    e.field(266, 3, v.bunoCount);
    e.field(269, 10, v.slip);
    e.text(286, 30, v.biko);
    e.text(524, 23, v.key);
    e.text(567, 23, v.accBarCD);
    e.text(590, 25, v.kanaRemark);
    e.field(764, 14, Wide("", 0, 14));
    e.field(778, 60, Wide("", 0, 60));
    e.field(838, 60, Wide(v.kanBiko, v.kanBikoChars, 60));
    e.field(898, 100, Wide("", 0, 100));
    e.field(998, 100, Wide("", 0, 100));
    e.field(1098, 40, Wide("", 0, 40));
    e.field(1138, 50, Wide(v.kanRemark, v.kanRemarkChars, 50));
    e.field(1188, 40, Wide("", 0, 40));
    e.field(1231, 16, std::string(16, '0'));  // yen: no foreign price
    e.field(1247, 15, std::string(15, '0'));
    return e.bytes();
}

class ConfirmRoads : public ConfirmDb {
protected:
    std::string shpFile = dir.file("SHP100.TXT");
    std::string nohinFile = dir.file("NOH100.TXT");
    std::string indFile = dir.file("IND.TXT");

    void Populate(DbConnection& db) override
    {
        std::string e;
        DemoCompany co;
        co.closeDay = 20;
        co.taxPer = 10;
        co.shpDenNo = 500;
        co.updDate = "20241101";
        Ok(InsertDemoCompany(db, co, &e), e);
        DemoCustomer c;
        c.custCD = "C100";
        c.custName = "得意先百";
        c.vanCD = "VAN100";
        c.salKBN = 0;
        c.closeDay = 0;
        c.nohinPrintKBN = "0";
        c.shpInfKBN = 4;
        c.shpInfPath = shpFile;
        c.nohinKBN = 5;
        c.nohinPath = nohinFile;
        Ok(InsertDemoCustomer(db, c, &e), e);
        DemoProduct p;
        p.custCD = "C100";
        p.hinCD = "H1";
        p.hinName = "PART ONE";
        p.accHinCD = "ACC-1";
        p.accTan = 50;
        Ok(InsertDemoProduct(db, p, &e), e);
        Ok(InsertDemoRow(db, "QVMT0070", {{"IndFile", indFile}, {"IndKind", 0}, {"ExchangeFLG", 0}}, &e), e);

        DemoOrder a;
        a.accNo = 1001;
        a.custCD = "C100";
        a.hinCD = "H1";
        a.hinName = "PART ONE";
        a.accHinCD = "ACC-1";
        a.unitPrice = 50;
        a.odrType = 0;
        a.odrNo = "ODR-1";
        a.accDate = "20241101";
        DemoOrderLine al;
        al.indVal = 100;
        al.limDate = "20241110";
        al.payNo = "PN1";
        DemoShipment s1;
        s1.shpSts = 3;
        s1.shpVal = 30;
        s1.shpDate = "20241105";
        s1.arvExpDate = "20241106";
        s1.shpNo = 700;
        s1.payKeyNo = "KA+001";
        s1.payKeySubNo = 1;
        s1.bunoKBN = "2";
        s1.bunoCount = 1;
        s1.instructionRows = 2;
        s1.attachedRows = 2;
        s1.bookSales = true;
        DemoShipment s2;
        s2.shpSts = 1;
        s2.shpVal = 70;
        s2.payKeyNo = "KA";
        al.shipments = {s1, s2};
        a.lines = {al};
        Ok(InsertDemoOrder(db, a, &e), e);
        ASSERT_TRUE(db.ExecuteNative("UPDATE QVSP0010 SET RSV3 = '1ABC' WHERE AccNo = 1001 AND ShpSubNo = 1"));

        DemoOrder b = a;
        b.accNo = 2002;
        b.odrType = 1;
        b.odrNo = "ODR-2";
        DemoOrderLine bl = al;
        DemoShipment t1 = s1;
        t1.shpVal = 100;
        t1.shpNo = 0;
        t1.payKeyNo = "KB+007";
        t1.payKeySubNo = 7;
        t1.bunoKBN = "1";
        t1.instructionRows = 0;
        t1.attachedRows = 1;
        bl.shipments = {t1};
        b.lines = {bl};
        Ok(InsertDemoOrder(db, b, &e), e);
    }

    ShipmentRec Edit() const
    {
        ShipmentRec e;
        InitShipmentRec(e);
        e.AccNo = 2002;
        e.AccSubNo = 1;
        e.ShpSubNo = 1;
        e.CustCD = "C100";
        e.PayNo = "PN-NEW";
        e.AccBarCD = "ABAR-NEW";
        e.Tan = 55;
        e.AccBiko = "ﾋﾞｺ";
        e.KanAccBiko = "備考新";
        e.Biko = "BIKO-N";
        e.KanBiko = "漢備考";
        e.OdrBiko = "ODRB-N";
        e.OdrBarCD = "OBAR-N";
        e.KanOdrBiko = "漢注文";
        return e;
    }
};

TEST_F(ConfirmRoads, CancelledAndChangedLinesEffectByEffect)
{
    const std::string w1 = " WHERE AccNo = 1001";
    const std::string w2 = " WHERE AccNo = 2002";
    const auto order1 = RowMap("SELECT * FROM QVAC0010" + w1);
    const auto order2 = RowMap("SELECT * FROM QVAC0010" + w2);
    const auto ol1 = RowMap("SELECT * FROM QVAC0020" + w1);
    const auto ol2 = RowMap("SELECT * FROM QVAC0020" + w2);
    const auto line1 = RowMap("SELECT * FROM QVSP0010" + w1 + " AND ShpSubNo = 1");
    const auto rest1 = RowMap("SELECT * FROM QVSP0010" + w1 + " AND ShpSubNo = 2");
    const auto line2 = RowMap("SELECT * FROM QVSP0010" + w2 + " AND ShpSubNo = 1");
    const auto sales1 = RowMap("SELECT * FROM QVUA0010" + w1 + " AND SeqNo = 1");
    const auto sales2 = RowMap("SELECT * FROM QVUA0010" + w2 + " AND SeqNo = 1");
    ASSERT_EQ(order1.at("ShpVal"), "30");
    ASSERT_EQ(order2.at("ShpSts"), "3");

    std::vector<ConfirmRow> rows{ListRow(1, 1001, 1, 1, "0"),
                                 ListRow(2, 2002, 1, 1, "1", 60, "20241112", "20241113")};
    ASSERT_FALSE(CheckChangedRows(rows));
    ConfirmSetup setup = Setup();
    setup.editedLines = {Edit()};
    const ConfirmOutcome out = ExecuteConfirm(rows, setup);
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(out.rowsProcessed, 2);

    // Order 1001: the 30 go back to the remainder; nothing is left shipped.
    ExpectRowChange(order1, RowMap("SELECT * FROM QVAC0010" + w1),
                    {{"ShpVal", "0"}, {"ZanVal", "100"}, {"ShpSts", "1"}}, "order 1001");
    ExpectRowChange(ol1, RowMap("SELECT * FROM QVAC0020" + w1), {{"ShpVal", "0"}}, "order line 1001");
    ExpectRowChange(line1, RowMap("SELECT * FROM QVSP0010" + w1 + " AND ShpSubNo = 1"),
                    {{"ShpSts", "1"}, {"PayKeyNo", "KA"}, {"PayKeySubNo", "0"}, {"AnsVal", "30"},
                     {"PrintFlg", "4"}, {"RSV3", "0ABC"}},
                    "line 1001/1");
    EXPECT_EQ(RowMap("SELECT * FROM QVSP0010" + w1 + " AND ShpSubNo = 2"), rest1);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0012" + w1), "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0022" + w1), "0");
    // The reversing sales row: the booked row's values, negative, numbered 2.
    ExpectRowChange(sales1, RowMap("SELECT * FROM QVUA0010" + w1 + " AND SeqNo = 2"),
                    {{"SeqNo", "2"}, {"UriVal", "-30"}, {"UriKin", "-1500"}, {"UriTax", "-150"},
                     {"UriTotalKin", "-1650"}},
                    "sales 1001 reversal");

    // Order 2002: cancelled (100 back), then 60 shipped again; 40 remain.
    ExpectRowChange(order2, RowMap("SELECT * FROM QVAC0010" + w2),
                    {{"ShpVal", "60"}, {"ZanVal", "40"}, {"ShpSts", "2"}}, "order 2002");
    ExpectRowChange(ol2, RowMap("SELECT * FROM QVAC0020" + w2), {{"ShpVal", "60"}}, "order line 2002");
    const std::map<std::string, std::string> lineChanges{
        {"ShpSts", "3"}, {"ShpVal", "60"}, {"ShpDate", "20241112"}, {"ArvExpDate", "20241113"},
        {"Tan", "55"}, {"ShpKin", "3300"}, {"PayNo", "PN-NEW"}, {"AccBarCD", "ABAR-NEW"},
        {"AccBiko", "ﾋﾞｺ"}, {"KanAccBiko", "備考新"}, {"Biko", "BIKO-N"}, {"KanBiko", "漢備考"},
        {"OdrBiko", "ODRB-N"}, {"OdrBarCD", "OBAR-N"}, {"KanOdrBiko", "漢注文"},
        {"ShpNo", "501"}, {"PayKeyNo", "KB+007"}, {"PayKeySubNo", "7"}, {"BunoKBN", "2"},
        {"AnsVal", "0"}, {"PrintFlg", "4"}, {"RSV3", "0"}};
    const auto line2After = RowMap("SELECT * FROM QVSP0010" + w2 + " AND ShpSubNo = 1");
    ExpectRowChange(line2, line2After, lineChanges, "line 2002/1");
    // The remainder line: the registered line's values, 40 not shipped,
    // without slip, answer, amounts, instruction or the columns not carried.
    ExpectRowChange(line2, RowMap("SELECT * FROM QVSP0010" + w2 + " AND ShpSubNo = 2"),
                    {{"ShpSubNo", "2"}, {"ShpSts", "1"}, {"ShpVal", "40"}, {"IndVal", "0"},
                     {"ShpDate", "20241112"}, {"ArvExpDate", "20241113"}, {"Tan", "55"}, {"ShpKin", "0"},
                     {"GaiKin", "0"}, {"PayNo", "PN-NEW"}, {"AccBarCD", "ABAR-NEW"}, {"AccBiko", "ﾋﾞｺ"},
                     {"KanAccBiko", "備考新"}, {"Biko", "BIKO-N"}, {"KanBiko", "漢備考"}, {"OdrBiko", "ODRB-N"},
                     {"OdrBarCD", "OBAR-N"}, {"KanOdrBiko", "漢注文"}, {"ShpNo", "0"}, {"PayKeyNo", "KB"},
                     {"PayKeySubNo", "0"}, {"BunoKBN", "2"}, {"BunoCount", "0"}, {"AnsVal", "0"},
                     {"AnsLimDate", ""}, {"AnsLimUmu", "1"}, {"AnsMark", "1"}, {"PrintFlg", "0"},
                     {"RSV1", "0"}, {"RSV2", "0"}, {"RSV3", ""}, {"RSV4", ""}},
                    "remainder line 2002/2");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010" + w2), "2");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0012" + w2), "0");
    EXPECT_EQ(Value("SELECT ShpDenNo FROM QVMT0010"), "501");
    ExpectRowChange(sales2, RowMap("SELECT * FROM QVUA0010" + w2 + " AND SeqNo = 2"),
                    {{"SeqNo", "2"}, {"UriVal", "-100"}, {"UriKin", "-5000"}, {"UriTax", "-500"},
                     {"UriTotalKin", "-5500"}},
                    "sales 2002 reversal");
    ExpectRowChange(sales2, RowMap("SELECT * FROM QVUA0010" + w2 + " AND SeqNo = 3"),
                    {{"SeqNo", "3"}, {"UriVal", "60"}, {"UriKin", "3300"}, {"UriTax", "330"},
                     {"UriTotalKin", "3630"}, {"Tan", "55"}, {"ShpDate", "20241112"}},
                    "sales 2002 re-shipment");

    // The shipment-information file: 1001 cancelled, 2002 cancelled, 2002
    // shipped again; each the whole 1438-byte "2G" record and CR LF.
    const std::string shp = ReadFileBytes(shpFile);
    ASSERT_EQ(shp.size(), 3u * 1440);
    ShipInfoValues r1;
    ShipInfoValues r2 = r1;
    r2.seq = "00002";
    r2.odrNo = "ODR-2";
    r2.qty = "000000100000";
    r2.kin = "0000005000";
    r2.bunoKBN = "1";
    r2.bunoCount = "000";
    r2.slip = "0000000000";
    r2.key = "KB+007";
    ShipInfoValues r3 = r2;
    r3.seq = "00003";
    r3.kind = "2";
    r3.tan = "0000000055000";
    r3.qty = "000000060000";
    r3.kin = "0000003300";
    r3.shpDate = "241112";
    r3.arvDate = "241113";
    r3.bunoKBN = "2";
    r3.bunoCount = "001";
    r3.slip = "0000000501";
    r3.payNo = "PN-NEW";
    r3.biko = "BIKO-N";
    r3.accBarCD = "ABAR-NEW";
    r3.kanaRemark = "\xCB\xDE\xBA";                   // ﾋﾞｺ, the line's own (digit 5)
    r3.kanBiko = "\x8A\xBF\x94\xF5\x8D\x6C";          // 漢備考
    r3.kanBikoChars = 3;
    r3.kanRemark = "\x94\xF5\x8D\x6C\x90\x56";        // 備考新, the line's own (digit 5)
    r3.kanRemarkChars = 3;
    const ShipInfoValues* expected[] = {&r1, &r2, &r3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string rec = shp.substr(static_cast<std::size_t>(i) * 1440, 1440);
        EXPECT_TRUE(SameImage(ShipInfoImage(*expected[i]), rec.substr(0, 1438)));
        EXPECT_EQ(rec.substr(1438), "\r\n");
    }
    // The warehouse's cancellation of 1001's instruction: the same record
    // in the "1D" form (without fields 35 and 47 and the post code's last
    // two bytes), numbered in the instruction file's own series.
    const std::string full = ShipInfoImage(r1);
    const std::string form1D = (full.substr(0, 322) + full.substr(324, 547 - 324) + full.substr(567)).substr(0, 742);
    const std::string ind = ReadFileBytes(indFile);
    ASSERT_EQ(ind.size(), 744u);
    EXPECT_TRUE(SameImage(form1D, ind.substr(0, 742)));
    EXPECT_EQ(ind.substr(742), "\r\n");
    // The delivery information of 2002's new shipment: the whole "999G"
    // record (kanji form, no remark extract).
    ExpectedImage d(2000);
    d.field(0, 10, "0000000501");
    d.field(10, 4, "999G");
    d.text(14, 12, "VAN100");
    d.text(26, 30, "\x93\xBE\x88\xD3\x90\xE6\x95\x53");                     // 得意先百
    d.text(56, 12, "SPL000000001");
    d.text(68, 30, "\x93\x8C\x98\x61\x90\xB8\x8B\x40\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0"); // 東和精機株式会社
    d.text(98, 23, "ODR-2");
    d.text(121, 3, "PC");
    d.field(124, 12, "000000100000");
    d.text(143, 30, "PART ONE");
    d.text(173, 25, "ACC-1");
    d.text(198, 25, "H1");
    d.field(226, 6, "241110");
    d.field(232, 12, "000000100000");   // the order line's instruction
    d.field(244, 12, "000000060000");
    d.field(256, 3, "001");            // no pieces a package: one package of all
    d.field(259, 12, "000000060000");
    d.field(271, 6, "241112");
    d.field(277, 6, "241113");
    d.text(283, 23, "KB+007");
    d.text(326, 23, "OBAR-N");
    d.text(349, 50, "ODRB-N");
    d.text(399, 23, "ABAR-NEW");
    d.text(422, 25, "\xCB\xDE\xBA");   // ﾋﾞｺ
    d.field(447, 13, "0000000055000");
    d.field(460, 10, "0000005000");      // the order's amount
    d.field(471, 14, Wide("", 0, 14));
    d.field(485, 60, Wide("", 0, 60));
    d.field(545, 40, Wide("", 0, 40));
    d.field(585, 100, Wide("\x8A\xBF\x92\x8D\x95\xB6", 3, 100));   // 漢注文
    d.field(685, 50, Wide("\x94\xF5\x8D\x6C\x90\x56", 3, 50));    // 備考新
    d.field(738, 16, std::string(16, '0'));
    d.field(754, 45, std::string(45, '0'));
    d.field(1124, 40, Wide("", 0, 40));
    d.field(1164, 60, Wide("", 0, 60));
    d.field(1224, 240, Wide("", 0, 240));
    d.field(1464, 40, Wide("", 0, 40));
    d.field(1542, 2, "21");             // tax not included, taxable
    const std::string nohin = ReadFileBytes(nohinFile);
    ASSERT_EQ(nohin.size(), 2002u);
    EXPECT_TRUE(SameImage(d.bytes(), nohin.substr(0, 2000)));
    EXPECT_EQ(nohin.substr(2000), "\r\n");
    EXPECT_TRUE(DeliveryFileWritten);

    // The result box.
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text,
              "出荷を取り消しました\r\r処理結果は、以下の通りです。\r\r\r"
              "出荷取消された件数　\t：   1 件\r"
              "変更出荷された件数　\t：   1 件\r"
              "――――――――――――――――\r"
              "納品情報作成件数　　\t：   1 件\r"
              "出荷情報作成件数　　\t：   3 件\r"
              "出荷指示情報作成件数\t：   1 件\r\r\r"
              "＜補足説明＞\r"
              "出荷情報の作成件数は、得意先ごとの設定により出荷取消\r"
              "された件数より少なくなることがあります");
    // The row's loaded values now hold what was shipped.
    EXPECT_TRUE(rows[1].loadedValuesRenewed);
    EXPECT_EQ(rows[1].values.Text(ColOrgShpVal), "60");
    EXPECT_EQ(rows[1].values.Text(ColOrgShpDate), "20241112");
    // Column 21 keeps the line number the remainder was built from.
    EXPECT_DOUBLE_EQ(rows[0].values.Number(ColSrcShpSubNo), 1);
}

} // namespace

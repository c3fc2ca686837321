// The two roads of the confirm run, effect by effect, on a fixture
// database and real output folders: order 1001's shipped line cancelled
// (取消), order 2002's shipped line changed from 100 to 60 (変更) and shipped
// again with a pending detail edit.
#include "ConfirmDb.h"

#include "ExpectedImage.h"
#include "RoadFixture.h"
#include "bFileIO.h"

#include <QDate>


namespace {

class ConfirmRoads : public ConfirmDb {
protected:
    std::string shpFile = dir.file("SHP100.TXT");
    std::string nohinFile = dir.file("NOH100.TXT");
    std::string indFile = dir.file("IND.TXT");

    void Populate(DbConnection& db) override
    {
        PopulateRoadOrders(db, shpFile, nohinFile);
        std::string e;
        Ok(InsertDemoRow(db, "QVMT0070", {{"IndFile", indFile}, {"IndKind", 0}, {"ExchangeFLG", 0}}, &e), e);
        ASSERT_TRUE(db.ExecuteNative("UPDATE QVSP0010 SET RSV3 = '1ABC' WHERE AccNo = 1001 AND ShpSubNo = 1"));
    }

    ShipmentRec Edit() const
    {
        ShipmentRec e = PendingEdit(2002, "C100");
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
    DeliveryValues d;
    d.field1 = "0000000501";
    d.odrNo = "ODR-2";
    d.qty = "000000060000";
    d.shpDate = "241112";
    d.arvDate = "241113";
    d.key = "KB+007";
    d.odrBarCD = "OBAR-N";
    d.odrBiko = "ODRB-N";
    d.accBarCD = "ABAR-NEW";
    d.accBiko = "\xCB\xDE\xBA";   // ﾋﾞｺ
    d.tan = "0000000055000";
    d.kanOdrBiko = "\x8A\xBF\x92\x8D\x95\xB6";   // 漢注文
    d.kanOdrBikoChars = 3;
    d.kanAccBiko = "\x94\xF5\x8D\x6C\x90\x56";   // 備考新
    d.kanAccBikoChars = 3;
    const std::string nohin = ReadFileBytes(nohinFile);
    ASSERT_EQ(nohin.size(), 2002u);
    EXPECT_TRUE(SameImage(DeliveryImage(d), nohin.substr(0, 2000)));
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

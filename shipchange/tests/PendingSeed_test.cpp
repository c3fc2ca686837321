/*
 * Checks how a shipment line's kana and kanji remarks follow the company's AccBikoKBN setting, and
 * how SeedPendingEdit creates or refreshes a line's entry in the edited-line list. SetUp adds to
 * the list fixture a product with a price switch day, a customer remark and two order remarks, so
 * that each remark source holds its own text. The edited lines and CompanyInfo.AccBikoKBN are
 * global, so both are reset around each test.
 */
#include "ShipListDb.h"
#include "bChangeList.h"
#include "bEditedLines.h"
#include "bShipList.h"

namespace {

class PendingSeedTest : public ShipListDb {
protected:
    void SetUp() override
    {
        ShipListDb::SetUp();
        ClearEditedLines();
        // Order 3's product, with a price switch on 2024-03-01.
        InsertRow("QVMT0020", {{"CustCD", "B1"}, {"HinCD", "HIN"}, {"HinName", "HINNAME"}, {"CurrCD", ""},
                                  {"AccTan", 150.0}, {"SwichTan", 175.0}, {"SwichDay", "20240301"},
                                  {"HinBiko", "ﾋﾝ BIKO"}, {"DpoFlg", 0}});
        ASSERT_TRUE(DBExecute("UPDATE QVMT0040 SET CustBiko = '得意先備考' WHERE CustCD = 'B1'"));
        ASSERT_TRUE(DBExecute("UPDATE QVAC0010 SET AccBiko = 'ORDER KANA' WHERE AccNo = 3"));
        InsertRow("QVEI0012", {{"AccNo", 3}, {"KanAccBiko", "ｶﾅ混じり注文備考"}, {"DpoFlg", 0}});
    }
    void TearDown() override
    {
        ClearEditedLines();
        CompanyInfo.AccBikoKBN = 0;
        ShipListDb::TearDown();
    }
};

struct RemarkCase {
    int accBikoKBN;
    const char* kana;
    const char* kanji;
};

TEST_F(PendingSeedTest, RemarksComeFromTheSourceTheCompanySettingNames)
{
    // Units digit: kana source; tens digit: kanji source. Line 3-1-1 has
    // AccBiko "LINE-KANA", KanAccBiko "出荷", AccHinCD "HX3".
    const RemarkCase cases[] = {
        {22, "ﾋﾝ BIKO", "ヒン　ＢＩＫＯ"},
        {33, "", "得意先備考"},                 // a kana remark with double-byte text is dropped
        {44, "ORDER KANA", "カナ混じり注文備考"},
        {55, "LINE-KANA", "出荷"},
        {11, "HX3", "ＨＸ３"},
        {90, "HX3", "ＨＸ３"},
    };
    for (const RemarkCase& c : cases) {
        SCOPED_TRACE(c.accBikoKBN);
        // The line is opened again for each setting, so its remarks are read under that value.
        CompanyInfo.AccBikoKBN = static_cast<std::int16_t>(c.accBikoKBN);
        RecordsetPtr line = OpenShipmentLine(3, 1, 1);
        ASSERT_TRUE(line);
        EXPECT_EQ(GetAccBiko(*line), c.kana);
        EXPECT_EQ(GetKanAccBiko(*line), c.kanji);
        RsClose(line);
    }
}

TEST_F(PendingSeedTest, AKanjiRemarkIsCutToTwentyFiveCharacters)
{
    // Twenty-six letters go in; the kanji remark keeps the first twenty-five, A to Y, in full
    // width.
    ASSERT_TRUE(DBExecute("UPDATE QVSP0010 SET KanAccBiko = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ' WHERE AccNo = 3"));
    // Tens digit 5 takes the kanji remark from the line, as case 55 above does.
    CompanyInfo.AccBikoKBN = 50;
    RecordsetPtr line = OpenShipmentLine(3, 1, 1);
    EXPECT_EQ(GetKanAccBiko(*line), "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹ");
    RsClose(line);
}

TEST_F(PendingSeedTest, ProductMasterPriceFollowsTheArrivalDateOnEveryOpening)
{
    // With this setting the price comes from the product master: arrival 20240229 is before the
    // switch day 20240301, so AccTan 150 is taken; arrival 20240301 gives SwichTan 175, replacing
    // the edited 999 while Biko stays.
    ASSERT_TRUE(DBExecute("UPDATE QVMT0040 SET TankaSaiyoKBN = 1 WHERE CustCD = 'B1'"));
    ASSERT_TRUE(SeedPendingEdit(3, 1, 1, 8, "20240220", "20240229"));
    ASSERT_EQ(EditedLineCount(), 1);
    EXPECT_DOUBLE_EQ(EditedLine(1).Tan, 150);   // before the switch day
    EXPECT_DOUBLE_EQ(EditedLine(1).GaiTan, 0);
    EditedLine(1).Tan = 999;                      // edited on the detail screen
    EditedLine(1).Biko = "kept";
    ASSERT_TRUE(SeedPendingEdit(3, 1, 1, 9, "20240225", "20240301"));
    ASSERT_EQ(EditedLineCount(), 1);
    EXPECT_DOUBLE_EQ(EditedLine(1).Tan, 175);   // taken again: on the switch day
    EXPECT_DOUBLE_EQ(EditedLine(1).ShpVal, 9);
    EXPECT_EQ(EditedLine(1).ArvExpDate, "20240301");
    EXPECT_EQ(EditedLine(1).Biko, "kept");
}

TEST_F(PendingSeedTest, LinePriceCustomerKeepsAnEditedPrice)
{
    // Without that setting the line's own price, 100, is taken, and a reseed keeps an edited
    // price.
    ASSERT_TRUE(SeedPendingEdit(3, 1, 1, 8, "20240220", "20240229"));
    EXPECT_DOUBLE_EQ(EditedLine(1).Tan, 100);   // the line's own
    EditedLine(1).Tan = 120;
    ASSERT_TRUE(SeedPendingEdit(3, 1, 1, 8, "20240220", "20240229"));
    EXPECT_DOUBLE_EQ(EditedLine(1).Tan, 120);
    // Another line of the same order gets an entry of its own.
    ASSERT_TRUE(SeedPendingEdit(3, 2, 1, 8, "20240220", "20240229"));
    EXPECT_EQ(EditedLineCount(), 2);
}

TEST_F(PendingSeedTest, AForeignCurrencyLineTakesGaiTan)
{
    // A foreign-currency line carries its price in GaiTan and leaves Tan at zero.
    ASSERT_TRUE(DBExecute("UPDATE QVSP0010 SET CurrCD = 'USD', GaiTan = 1.25 WHERE AccNo = 3"));
    ASSERT_TRUE(SeedPendingEdit(3, 1, 1, 8, "20240220", "20240229"));
    EXPECT_DOUBLE_EQ(EditedLine(1).GaiTan, 1.25);
    EXPECT_DOUBLE_EQ(EditedLine(1).Tan, 0);
    EXPECT_EQ(EditedLine(1).CurrCD, "USD");
}

TEST_F(PendingSeedTest, AMissingLineSeedsNothing)
{
    // Sub-number 99 has no line, so seeding fails and adds nothing.
    EXPECT_FALSE(SeedPendingEdit(3, 1, 99, 8, "20240220", "20240229"));
    EXPECT_EQ(EditedLineCount(), 0);
}

}  // namespace

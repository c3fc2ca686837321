// The entry detail screen's rules without a window: what it reads and
// shows, the checks of 更新, the update's effects, the arrival date and the
// price switch.
#include "EntryDetailDb.h"

#include "MsgBox.h"
#include "SC030130Rules.h"
#include "bDAO.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Texts shown by the plain checks end in a carriage return, so expected texts get one appended
// here; the zero-price question and the key-suffix refusal are compared without it.
std::string Msg(const std::string& text) { return text + "\r"; }

// Gathers the text of each box recorded since the last MsgBoxService::clear, in the order shown,
// so a case can compare the whole sequence and see that nothing extra came up.
std::vector<std::string> Shown()
{
    std::vector<std::string> out;
    for (const auto& r : MsgBoxService::shown())
        out.push_back(r.text);
    return out;
}

class EntryDetailRules : public EntryDetailDb {};

// Each call reads the rows again by the line's AccNo, AccSubNo and ShpSubNo, so a test can change
// tables with Exec between calls and see the effect in the texts.
EntryDetailTexts TextsOf(const ShipmentRec& line, const EntryHandedValues& handed)
{
    return EntryDetailTextsOf(ReadEntryDetailRows(line.AccNo, line.AccSubNo, line.ShpSubNo), handed);
}

// Hands over the stored line's own key, dates and quantities, so the texts show what is stored;
// the first test passes other values to show that handed values take precedence.
EntryHandedValues Handed(const ShipmentRec& line)
{
    return {line.PayKeyNo, line.ShpDate, line.ArvExpDate, line.IndVal, line.ShpVal};
}

} // namespace

// ---- reading and showing -------------------------------------------------------

TEST_F(EntryDetailRules, EveryRowIsReadOnItsOwnAndTheListsValuesAreShown)
{
    // Arguments run AccNo, AccSubNo, ShpSubNo; each row kind comes back with its own found flag,
    // so one missing row does not hide the others.
    const EntryDetailRows rows = ReadEntryDetailRows(1001, 1, 1);
    ASSERT_TRUE(rows.lineFound);
    EXPECT_EQ(rows.line.PayKeyNo, "K-1001");
    EXPECT_EQ(rows.line.AnsLimUmu, 3);
    EXPECT_TRUE(rows.orderFound && rows.ediHeaderFound && rows.ediItemsFound && rows.ediKanjiFound &&
                rows.productFound && rows.customerFound);
    // The second argument lands in ShpSubNo and the third in AccSubNo, the reverse of
    // ReadEntryDetailRows; the condition also keeps out deleted lines through DpoFlg = 0.
    EXPECT_EQ(EntryLineCondition(1001, 1, 2), "AccNo = 1001 And ShpSubNo = 1 And AccSubNo = 2 And DpoFlg = 0;");

    // The list's key, dates and quantities, not the stored ones.
    const EntryDetailTexts t = TextsOf(YenLine(), {"K-LIST", "20240305", "20240308", 6, 5});
    EXPECT_EQ(t.payKeyNo, "K-LIST");
    EXPECT_EQ(t.shpDate, "24/03/05");
    EXPECT_EQ(t.arvExpDate, "24/03/08");
    EXPECT_EQ(t.indVal, "6    ");
    EXPECT_EQ(t.shpVal, "5    ");
    EXPECT_EQ(t.shpKin, "600    ");   // 120 x the list's 5, yen: "10.0"
    EXPECT_EQ(t.accTan, "120      ");
    EXPECT_EQ(t.currCD1, "円");
    EXPECT_EQ(t.currCD, "円");
    EXPECT_EQ(t.accTanCaption, "単価");
    EXPECT_EQ(t.accTanLocked, std::optional<bool>(false));
    EXPECT_EQ(t.limDate, "24/02/05");
    EXPECT_EQ(t.ansLimDate, "24/02/03");
    EXPECT_EQ(t.accVal, "1,234.5  ");
    EXPECT_EQ(t.zanVal, "5    ");
    EXPECT_EQ(t.gaugePercent, 67);   // 10 shipped of 15: 666.67 -> 667 -> 66.7 -> 67
    EXPECT_EQ(t.f014, "1 確定");
    EXPECT_EQ(t.f082, "2 別途協議による");
    EXPECT_EQ(t.custSecName, "資材部");
    EXPECT_EQ(t.kobaiTanto, "購買太郎");
    EXPECT_EQ(t.payDstName, "東エリア");
    EXPECT_EQ(t.readTime, " 5");
    EXPECT_EQ(t.accHinCD, "AH-001");
    EXPECT_EQ(t.accHinCDTip, "H1");
    EXPECT_EQ(t.accHinName, "商品一号");
    EXPECT_EQ(t.accHinNameTip, "品名1");
    // The caption pads the name to 30 bytes inside the brackets: four double-byte characters are 8
    // bytes, plus 22 spaces.
    EXPECT_EQ(t.mstPayDstCaption, "（第一倉庫" + std::string(22, ' ') + "）");
    // Remark boxes are indexed from 0; index 5 holds the kana remark and index 8 the kanji remark,
    // as the later remark test also shows.
    EXPECT_EQ(t.remarkTexts[7], "発注ａｂｃ");
    EXPECT_EQ(t.remarkTexts[5], "ACC KANA");
    EXPECT_EQ(t.remarkTexts[8], "受注備考");
}

TEST_F(EntryDetailRules, MissingOrderCustomerAndEdiRowsLeaveTheirBoxesBlank)
{
    // Order 1002 has only its EDI header; a foreign price on an order whose
    // price is still open.
    EntryDetailTexts t = TextsOf(ForeignLine(), Handed(ForeignLine()));
    EXPECT_EQ(t.f082, "");
    EXPECT_EQ(t.custSecName, "ﾗｲﾝﾌﾞﾓﾝ");   // no F279: the line's own
    EXPECT_EQ(t.kobaiTanto, "ｺｳﾊﾞｲ2");
    EXPECT_EQ(t.payDstName, "ﾗｲﾝｴﾘｱ");
    EXPECT_EQ(t.accTanCaption, "単価(未定)");
    EXPECT_EQ(t.f014, "3 未定");
    EXPECT_EQ(t.ansLimDate, "");           // answer flag 1: not shown although stored
    EXPECT_EQ(t.currCD1, "USD");
    EXPECT_EQ(t.accTan, "1.5    ");
    EXPECT_EQ(t.shpKin, "4.5  ");          // 1.5 x 3 by "12.3"
    EXPECT_EQ(t.gaugePercent, 0);          // nothing ordered or shipped
    EXPECT_EQ(t.accHinName, "PRODUCT TWO");   // blank kanji name: the kana one

    // An order gone: its boxes stay blank, the line is still shown.
    t = TextsOf(LineOf(1005, "C100", "H1", "D1"), Handed(YenLine()));
    EXPECT_EQ(t.custCD, "C100");
    EXPECT_EQ(t.custName, "東京商事");
    EXPECT_EQ(t.f014, "");
    EXPECT_EQ(t.zanVal, "");
    EXPECT_EQ(t.shpKin, "");
    EXPECT_EQ(t.mstPayDstCaption, "");
    EXPECT_EQ(t.accHinCD, "");
    // A missing order gives an unpadded "0" here, whereas the first test shows " 5".
    EXPECT_EQ(t.readTime, "0");
    EXPECT_FALSE(t.accTanLocked.has_value());
    EXPECT_EQ(t.shpVal, "3    ");

    // A deleted order counts as gone; so do deleted EDI rows.
    Exec("Update QVEI0011 Set DpoFlg = 1 Where AccNo = 1001");
    Exec("Update QVEI0012 Set DpoFlg = 1 Where AccNo = 1001");
    t = TextsOf(YenLine(), Handed(YenLine()));
    EXPECT_EQ(t.f082, "");
    EXPECT_EQ(t.custSecName, "ﾌﾞﾓﾝ");
    EXPECT_EQ(t.kobaiTanto, "ｺｳﾊﾞｲ");
    Exec("Update QVAC0010 Set DpoFlg = 1 Where AccNo = 1001");
    // Once the order is flagged deleted, the product is reported not found along with it.
    EXPECT_FALSE(ReadEntryDetailRows(1001, 1, 1).orderFound);
    EXPECT_FALSE(ReadEntryDetailRows(1001, 1, 1).productFound);

    EXPECT_FALSE(ReadEntryDetailRows(1001, 1, 2).lineFound);   // deleted line
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(EntryDetailRules, MasterPriceCustomerLocksThePriceAndRoundsDown)
{
    const EntryDetailTexts t = TextsOf(MasterPriceLine(), Handed(MasterPriceLine()));
    EXPECT_EQ(t.accTanLocked, std::optional<bool>(true));
    // Not shipped: the master price by the stored arrival date (before the
    // switch), 12.5 x 3 = 37.5 truncated by FrcKBN "0".
    EXPECT_EQ(t.accTan, "12.5    ");
    EXPECT_EQ(t.shpKin, "37    ");
    // The remainder is stored as -10 but shown as 0, while the gauge is not capped and shows 110
    // for an order shipped past its quantity.
    EXPECT_EQ(t.zanVal, "0    ");        // ZanVal -10
    EXPECT_EQ(t.gaugePercent, 110);
    EXPECT_EQ(t.payDstCD, "D9");         // the line's blank: the order's
    EXPECT_EQ(t.payDstNamePointSize, 9); // 31 bytes
    EXPECT_EQ(t.mstPayDstCaption, "（ｵｵｻｶ" + std::string(26, ' ') + "）");   // no kanji name
    EXPECT_EQ(t.kobaiTanto, "ﾀﾝﾄｳ3");
    EXPECT_EQ(t.f082, "4 その他交付書面による");
}

TEST_F(EntryDetailRules, DestinationNamesOfThirtyAndThirtyOneBytes)
{
    struct Case { const char* name; std::string caption; double pointSize; };
    // Fifteen full-width characters make 30 bytes and keep point size 12 with no padding; one more
    // half-width digit makes 31 bytes, drops the size to 9 and is not cut.
    const Case cases[] = {
        {"第一倉庫", "（第一倉庫" + std::string(22, ' ') + "）", 12},
        {"ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ", "（ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ）", 12},       // 30 bytes
        {"ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ1", "（ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ1）", 9},      // 31 bytes
        {"", "", 12},   // no kanji name and no kana name either
    };
    for (const Case& c : cases) {
        Exec(std::string("Update QVMT0050 Set KanPayDstName = '") + c.name + "' Where PayDstCD = 'D1'");
        // A blank kanji name falls back to the kana name, so the case with no name at all has to
        // clear both; its caption is then brackets around 30 spaces.
        if (!*c.name)
            Exec("Update QVMT0050 Set PayDstName = '' Where PayDstCD = 'D1'");
        const EntryDetailTexts t = TextsOf(YenLine(), Handed(YenLine()));
        if (*c.name) {
            EXPECT_EQ(t.mstPayDstCaption, c.caption) << c.name;
        } else {
            EXPECT_EQ(t.mstPayDstCaption, "（" + std::string(30, ' ') + "）");
        }
        EXPECT_EQ(t.mstPayDstPointSize, c.pointSize) << c.name;
    }
}

TEST_F(EntryDetailRules, DefaultSupplierRemarksFollowTheRemarkSources)
{
    const ShipmentRec line = YenLine();
    struct Case { int accBikoKBN; const char* kana; const char* kanji; };
    // The tens digit of AccBikoKBN picks the kana source and the units digit the kanji source: 2
    // the product, 3 the order (QVAC0010 for kana, QVEI0012 for kanji), 4 the customer, 5 the line
    // itself. For example, 43 gives the customer's kana and the order's kanji. Both 0 and 11 give
    // the product code.
    const Case cases[] = {
        {25, "ACC KANA", "ﾋﾝﾋﾞｺ"},              // line's own / product of the line's code
        {52, "ﾋﾝﾋﾞｺ", "受注備考"},
        {43, "ｶｽﾀﾏｰ C100", "注文の漢字"},        // customer / the order's QVEI0012
        {34, "ORDER KANA", "ｶｽﾀﾏｰ C100"},       // the order's QVAC0010 / customer
        {0, "AH-001", "AH-001"},
        {11, "AH-001", "AH-001"},
    };
    for (const Case& c : cases) {
        CompanyInfo.AccBikoKBN = static_cast<std::int16_t>(c.accBikoKBN);
        EXPECT_EQ(EntryDefaultKanaRemark(line), c.kana) << c.accBikoKBN;
        EXPECT_EQ(EntryDefaultKanjiRemark(line), c.kanji) << c.accBikoKBN;
    }
    // Shown: the kanji remark full-width.
    CompanyInfo.AccBikoKBN = 25;
    // Under 25 the kanji remark is the product's half-width "ﾋﾝﾋﾞｺ", shown converted to
    // full-width; under 0 the code is widened in box 8 but left as typed in the kana box 5.
    EXPECT_EQ(TextsOf(line, Handed(line)).remarkTexts[8], "ヒンビコ");
    CompanyInfo.AccBikoKBN = 0;
    EXPECT_EQ(TextsOf(line, Handed(line)).remarkTexts[8], "ＡＨ－００１");
    EXPECT_EQ(TextsOf(line, Handed(line)).remarkTexts[5], "AH-001");

    // Digit 2 takes the product by the line's code and currency, whoever
    // the customer: a code of another customer's product still finds it.
    Exec("Update QVMT0020 Set HinBiko = 'ｱﾅｻﾞｰ' Where AccHinCD = 'AH-301'");
    ShipmentRec other = line;
    other.AccHinCD = "AH-301";
    CompanyInfo.AccBikoKBN = 22;
    EXPECT_EQ(EntryDefaultKanaRemark(other), "ｱﾅｻﾞｰ");

    // A kana remark with a full-width character is no kana remark.
    Exec("Update QVSP0010 Set AccBiko = 'ｶﾅ全角' Where AccNo = 1001 And ShpSubNo = 1");
    // 55 takes the kana remark from the line's AccBiko, which now holds full-width characters, so
    // no kana remark results.
    CompanyInfo.AccBikoKBN = 55;
    EXPECT_EQ(EntryDefaultKanaRemark(line), "");
}

// ---- field rules ------------------------------------------------------------------

TEST_F(EntryDetailRules, ArrivalDateAddsTheLeadDaysOfTheDestination)
{
    struct Case { const char* ship; const char* cust; const char* dst; const char* arrival; };
    // D1 adds three days: 24/01/30 becomes 24/02/02, crossing month, leap-day and year ends.
    // Six-digit input is accepted and the result is always written as yy/mm/dd; without a
    // destination row, or when the date is not a calendar date, the ship date comes back as typed.
    const Case cases[] = {
        {"24/01/30", "C100", "D1", "24/02/02"},
        {"24/01/31", "C100", "D1", "24/02/03"},
        {"240131", "C100", "D1", "24/02/03"},
        {"24/02/27", "C100", "D1", "24/03/01"},   // leap year
        {"25/02/27", "C100", "D1", "25/03/02"},
        {"24/12/30", "C100", "D1", "25/01/02"},
        {"24/01/31", "C100", "DZ", "24/01/31"},   // no destination row
        {"24/01/31", "C300", "D3", "24/02/03"},   // a deleted customer's destination counts
        {"24/02/30", "C100", "D1", "24/02/30"},   // no calendar date
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryArrivalDate(c.ship, c.cust, c.dst), c.arrival) << c.ship << " " << c.cust << c.dst;
}

TEST_F(EntryDetailRules, PriceOnTheArrivalDate)
{
    // The switch price applies from the switch day on, so an arrival on that day counts. A zero,
    // null or empty switch value keeps AccTan. With a null AccTan before the switch day, nothing
    // is returned.
    const Variant accTan(100.0), swichTan(110.0), day("20240401"), nullValue;
    struct Case { Variant acc, sw, day; const char* arrival; std::optional<double> price; };
    const Case cases[] = {
        {accTan, swichTan, day, "20240331", 100.0},
        {accTan, swichTan, day, "20240401", 110.0},
        {accTan, Variant(0.0), day, "20240401", 100.0},   // SwichTan 0: always AccTan
        {accTan, swichTan, Variant(""), "20240401", 100.0},   // no switch day
        {accTan, swichTan, nullValue, "20240401", 100.0},
        {accTan, nullValue, day, "20240401", 100.0},
        {nullValue, swichTan, day, "20240331", std::nullopt},   // no price: nothing changes
        {nullValue, swichTan, day, "20240401", 110.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PriceOnArrival(c.acc, c.sw, c.day, c.arrival), c.price) << c.day.toString() << " " << c.arrival;

    // Only C200 switches; an unknown customer such as C999 is treated as not switching.
    EXPECT_TRUE(SwitchesPriceOnArrival("C200"));
    EXPECT_FALSE(SwitchesPriceOnArrival("C100"));
    EXPECT_FALSE(SwitchesPriceOnArrival("C999"));
}

// ---- 更新: checks -------------------------------------------------------------------

namespace {

// Every box passes each check, and the arrival date is the ship date plus D1's three days, so each
// case below fails on its own change alone.
EntryInput ValidInput()
{
    EntryInput in;
    in.accHinCD = "AH-001";
    in.payKeyNo = "K-1001";
    in.payNo = "P001";
    in.custSecCD = "S01";
    in.custSecName = "ﾌﾞﾓﾝ";
    in.shpVal = "3    ";
    in.accTan = "120      ";
    in.shpDate = "24/01/31";
    in.arvExpDate = "24/02/03";
    in.limDate = "24/02/05";
    in.indVal = "4    ";
    in.zanVal = "5    ";
    in.currCD1 = "円";
    in.currCD = "円";
    in.accTanEditable = true;
    return in;
}

} // namespace

TEST_F(EntryDetailRules, CheckInputStepsInTheirOrder)
{
    using B = std::optional<EntryBox>;
    // Each case is named by the step it reaches. Checking stops at the first failing step, shows
    // one message and moves focus to its box; cases that also blank a later box show that the
    // earlier step wins. Unknown products (step 12) move no focus.
    struct Case {
        const char* what;
        std::function<void(EntryInput&)> change;
        B focus;
        std::vector<std::string> messages;
    };
    const std::string required = Msg("必須入力です"), badDate = Msg("日付の入力が間違っています"),
                      badNumber = Msg("数値の入力が間違っています");
    // Numbers allow at most nine integer digits and three decimals once separators are removed:
    // "123,456,789.125" passes, ten digits or four decimals fail.
    const Case cases[] = {
        {"valid", [](EntryInput&) {}, std::nullopt, {}},
        {"1 product code blank", [](EntryInput& i) { i.accHinCD = "  "; i.payKeyNo = ""; }, EntryBox::AccHinCD, {required}},
        {"2 key blank", [](EntryInput& i) { i.payKeyNo = ""; }, EntryBox::PayKeyNo, {required}},
        {"3 key suffix, key editable", [](EntryInput& i) { i.payKeyNo = "K-1001+001"; i.payKeyEditable = true; },
         EntryBox::PayKeyNo, {"枝番は設定できません"}},
        {"3 key suffix, key locked", [](EntryInput& i) { i.payKeyNo = "K-1001+001"; }, std::nullopt, {}},
        {"4 quantity 0 before a blank ship date", [](EntryInput& i) { i.shpVal = "0"; i.shpDate = ""; },
         EntryBox::ShpVal, {required}},
        {"4 quantity negative", [](EntryInput& i) { i.shpVal = "-1"; }, EntryBox::ShpVal, {required}},
        {"4 quantity empty", [](EntryInput& i) { i.shpVal = ""; }, EntryBox::ShpVal, {required}},
        {"5 ship date blank, arrival blank too", [](EntryInput& i) { i.shpDate = " "; i.arvExpDate = ""; },
         EntryBox::ShpDate, {required}},
        {"6 ship date no date", [](EntryInput& i) { i.shpDate = "24/02/30"; }, EntryBox::ShpDate, {badDate}},
        {"7 arrival blank", [](EntryInput& i) { i.arvExpDate = ""; }, EntryBox::ArvExpDate, {required}},
        {"8 arrival no date", [](EntryInput& i) { i.arvExpDate = "241301"; }, EntryBox::ArvExpDate, {badDate}},
        {"9 ship a day after arrival", [](EntryInput& i) { i.shpDate = "24/02/04"; }, EntryBox::ArvExpDate,
         {badDate}},
        {"9 equal dates pass", [](EntryInput& i) { i.shpDate = "24/02/03"; }, std::nullopt, {}},
        {"11 ten integer digits", [](EntryInput& i) { i.shpVal = "1234567890"; }, EntryBox::ShpVal, {badNumber}},
        {"11 four decimals", [](EntryInput& i) { i.shpVal = "1.2345"; }, EntryBox::ShpVal, {badNumber}},
        {"11 with separators", [](EntryInput& i) { i.shpVal = "123,456,789.125"; }, std::nullopt, {}},
        {"12 unknown product", [](EntryInput& i) { i.accHinCD = "NO-SUCH"; }, std::nullopt,
         {Msg("商品が登録されていません")}},
        {"12 another customer's product", [](EntryInput& i) { i.accHinCD = "AH-301"; }, std::nullopt, {}},
        {"10 zero price in a locked box", [](EntryInput& i) { i.accTan = "0"; i.accTanEditable = false; },
         std::nullopt, {}},
    };
    for (const Case& c : cases) {
        MsgBoxService::clear();
        EntryInput in = ValidInput();
        c.change(in);
        B focus;
        // The callback receives the box to focus; a case expecting std::nullopt checks that it was
        // never called.
        const bool ok = CheckEntryInput(in, [&focus](EntryBox b) { focus = b; });
        EXPECT_EQ(ok, c.messages.empty()) << c.what;
        EXPECT_EQ(focus, c.focus) << c.what;
        EXPECT_EQ(Shown(), c.messages) << c.what;
    }
}

TEST_F(EntryDetailRules, ZeroPriceAsksAndNoStops)
{
    EntryInput in = ValidInput();
    in.accTan = "0";
    in.shpVal = "1.2345";   // step 11 would refuse: only reached after Yes

    // Answering No stops at step 10 with focus on the price. Answering Yes goes on to the later
    // steps, where the four-decimal quantity fails at step 11 and moves focus a second time.
    MsgBoxService::setNextAnswer(MsgAnswer::No);
    std::vector<EntryBox> focus;
    EXPECT_FALSE(CheckEntryInput(in, [&focus](EntryBox b) { focus.push_back(b); }));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    const MsgBoxRecord& q = MsgBoxService::shown()[0];
    // The currency in the question is taken from currCD1: "円" here, "USD" after the change below.
    EXPECT_EQ(q.text, "0 円の単価が設定されています。よろしいですか?");
    EXPECT_EQ(q.title, "確認");
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.icon, MsgIcon::None);
    EXPECT_EQ(q.defaultButton, 1);
    EXPECT_EQ(focus, std::vector<EntryBox>{EntryBox::AccTan});

    MsgBoxService::clear();
    MsgBoxService::setNextAnswer(MsgAnswer::Yes);
    in.currCD1 = "USD";
    focus.clear();
    EXPECT_FALSE(CheckEntryInput(in, [&focus](EntryBox b) { focus.push_back(b); }));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0 USDの単価が設定されています。よろしいですか?",
                                                 Msg("数値の入力が間違っています")}));
    EXPECT_EQ(focus, (std::vector<EntryBox>{EntryBox::AccTan, EntryBox::ShpVal}));
}

// ---- 更新: effects --------------------------------------------------------------------

namespace {

std::string Row(const std::string& columns, const std::string& where)
{
    RecordsetPtr rs = DBOpenRecordset("Select " + columns + " From QVSP0010 Where " + where, true);
    std::string out;
    if (!rs || RsEOF(rs))
        return "<none>";
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const Variant v = rs->Field(i);
        out += (i ? "|" : "") + (v.isNumber() ? DecimalText(v.toDouble()) : v.toString());
    }
    RsClose(rs);
    return out;
}

// Program name, date and time as written to UpdPGName, UpdDate and UpdTime.
const EntryStamps kStamps{"QV030102", "20240615", "101112"};

} // namespace

TEST_F(EntryDetailRules, UpdateWritesTheBoxesIntoTheLineByItsKey)
{
    EntryInput in = ValidInput();
    // The update trims trailing spaces, removes thousands separators, turns "240304" into 20240304
    // and stores quotes such as "P'9" as typed.
    in.custSecCD = "S02 ";
    in.payNo = "P'9";
    in.payKeyNo = "K-1001 ";
    in.accTan = "1,125.5    ";
    in.shpVal = "7";
    in.shpDate = "24/03/01";
    in.arvExpDate = "240304";
    in.custSecName = "ﾌﾞﾓﾝ'2  ";
    // Box 0 and box 3 are not written; the others go to OdrBarCD, AccBarCD, OdrBiko, AccBiko, Biko
    // and the three kanji remark columns, as the Row checks below pair them.
    in.remarkTexts = {"", "OB'1", "AB2", "", "OK4", "AK5", "BK6", "発注７", "受注８", "備考９"};
    std::string changed = "old";
    // The braced value is the stored quantity the screen read, and the plain number is the
    // quantity shown in the list; on success the change message is emptied, here from "old".
    ASSERT_TRUE(CommitEntryUpdate(in, {1001, 1, 1}, {3}, 3, kStamps, changed));
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(changed, "");

    const std::string line = "AccNo = 1001 And AccSubNo = 1 And ShpSubNo = 1";
    EXPECT_EQ(Row("CustSecCD, PayNo, PayKeyNo, Tan, ShpVal, ShpDate, ArvExpDate, GaiTan", line),
              "S02|P'9|K-1001|1125.5|7|20240301|20240304|0");
    EXPECT_EQ(Row("Biko, OdrBiko, OdrBarCD, AccBiko, AccBarCD, KanOdrBiko, KanAccBiko, KanBiko", line),
              "BK6|OK4|OB'1|AK5|AB2|発注７|受注８|備考９");
    EXPECT_EQ(Row("UpdPGName, UpdDate, UpdTime, CustSecName", line), "QV030102|20240615|101112|ﾌﾞﾓﾝ'2");
    // Amounts, currency, status and keys are not the update's.
    EXPECT_EQ(Row("ShpKin, GaiKin, CurrCD, ShpSts, DenKBN, IndVal, LimDate, AccHinCD, CustCD, DpoFlg", line),
              "360|0||1|2|4|20240205|AH-001|C100|0");
    // The quantity changed: the attached rows go; the deleted twin line is
    // untouched.
    EXPECT_EQ(CountRows("QVSP0012"), 0);
    EXPECT_EQ(Row("ShpVal, PayNo", "AccNo = 1001 And ShpSubNo = 2"), "3|P001");
    // The section name "ﾌﾞﾓﾝ'2" is all single-byte, so F279 is emptied, following the rules
    // UpdateCustSecName shows below.
    EXPECT_EQ(Scalar("Select F279 From QVEI0012 Where AccNo = 1001"), "");
}

// The state the update expects is the stored line as the screen read it,
// not the list's quantity, which may be an edit not yet saved.
TEST_F(EntryDetailRules, UpdateExpectsTheLineAsReadNotAsTheListShowsIt)
{
    EntryInput in = ValidInput();
    in.shpVal = "8";
    const std::string before = TableDump();
    std::string changed;
    // The stored quantity is 3, not the expected 6, so nothing is written, the transaction is
    // closed, and the message names the line and its stored quantity.
    EXPECT_FALSE(CommitEntryUpdate(in, {1001, 1, 1}, {6}, 6, kStamps, changed));
    EXPECT_EQ(changed, "受注№ 1001　受注明細№ 1　出荷明細№ 1：更新されませんでした（出荷数量が 3 になっています）");
    EXPECT_EQ(TableDump(), before);
    EXPECT_FALSE(DBInTransaction());

    ASSERT_TRUE(CommitEntryUpdate(in, {1001, 1, 1}, {3}, 6, kStamps, changed));
    EXPECT_EQ(changed, "");
    EXPECT_EQ(Row("ShpVal, ShpSts", "AccNo = 1001 And AccSubNo = 1 And ShpSubNo = 1"), "8|1");
}

TEST_F(EntryDetailRules, UnchangedQuantityKeepsTheAttachedRowsAndForeignPricesGoToGaiTan)
{
    EntryInput in = ValidInput();
    // "3.000" equals the stored 3, so the attached QVSP0012 rows stay.
    in.shpVal = "3.000";
    std::string changed;
    ASSERT_TRUE(CommitEntryUpdate(in, {1001, 1, 1}, {3}, 3, kStamps, changed));
    EXPECT_EQ(CountRows("QVSP0012"), 2);
    EXPECT_EQ(Row("Tan, GaiTan", "AccNo = 1001 And ShpSubNo = 1"), "120|0");

    in = ValidInput();
    in.accHinCD = "AH-002";
    in.currCD1 = in.currCD = "USD";
    // Outside yen the price goes to GaiTan with its five decimals, and Tan is set to 0.
    in.accTan = "12,345,678.12345";
    ASSERT_TRUE(CommitEntryUpdate(in, {1002, 1, 1}, {3}, 3, kStamps, changed));
    EXPECT_EQ(Row("Tan, GaiTan, ShpVal", "AccNo = 1002"), "0|12345678.12345|3");
    EXPECT_EQ(Scalar("Select Count(*) From QVSP0012"), "2");
}

TEST_F(EntryDetailRules, SectionNameGoesToTheLineOrToTheEdiKanjiItems)
{
    const std::string cond = EntryLineCondition(1001, 1, 1);
    // A second EDI kanji row of the order, flagged deleted, which the section-name update still
    // rewrites.
    Exec("Insert Into QVEI0012 (AccNo, F279, DpoFlg) Values (1001, '二行目', 1)");
    struct Case { const char* name; const char* custSecName; const char* f279; };
    // Empty empties both places. An all single-byte name goes to the line, keeping leading spaces
    // but trimming trailing ones, and empties F279. A name with any double-byte character leaves
    // the line alone and goes, trimmed, to every F279 of the order.
    const Case cases[] = {
        {"", "", ""},                          // empty: both emptied
        {" ABC ﾃﾞﾌ  ", " ABC ﾃﾞﾌ", ""},          // single-byte: the line, F279 emptied
        {"資材二課 ", "ﾌﾞﾓﾝ", "資材二課"},        // double-byte: every F279 of the order
        {"O'Neil部", "ﾌﾞﾓﾝ", "O'Neil部"},
    };
    for (const Case& c : cases) {
        Exec("Update QVSP0010 Set CustSecName = 'ﾌﾞﾓﾝ'");
        Exec("Update QVEI0012 Set F279 = '資材部'");
        ASSERT_TRUE(UpdateCustSecName(c.name, cond, 1001)) << c.name;
        EXPECT_EQ(Row("CustSecName", "AccNo = 1001 And ShpSubNo = 1"), c.custSecName) << c.name;
        EXPECT_EQ(Column("Select F279 From QVEI0012 Where AccNo = 1001"),
                  (std::vector<std::string>{c.f279, c.f279}))
            << c.name;
        // Only the order's rows and the shown line.
        EXPECT_EQ(Scalar("Select F279 From QVEI0012 Where AccNo = 1003"), "資材部") << c.name;
        EXPECT_EQ(Row("CustSecName", "AccNo = 1001 And ShpSubNo = 2"), "ﾌﾞﾓﾝ") << c.name;
    }
    // An order without kanji EDI items writes nothing and still succeeds.
    EXPECT_TRUE(UpdateCustSecName("資材", EntryLineCondition(1002, 1, 1), 1002));
    EXPECT_EQ(CountRows("QVEI0012", "AccNo = 1002"), 0);

    // No row matches, yet the call reports success and shows no box.
    EXPECT_TRUE(UpdateFieldIfExists("F279", "QVEI0012", "X", "AccNo = 4711"));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(EntryDetailRules, HandBackReadsTheBoxesAsTheListKeepsThem)
{
    // Dates come back as yyyymmdd whether typed with slashes or not; separators are dropped from
    // quantities, and an empty remainder becomes 0.
    EntryInput in = ValidInput();
    in.shpVal = "1,234.5  ";
    in.shpDate = "240301";
    in.arvExpDate = "24/03/04";
    in.zanVal = "";
    const EntryHandBack b = EntryHandBackOf(in);
    EXPECT_EQ(b.accHinCD, "AH-001");
    EXPECT_EQ(b.limDate, "20240205");
    EXPECT_EQ(b.shpDate, "20240301");
    EXPECT_EQ(b.arvExpDate, "20240304");
    EXPECT_EQ(b.shpVal, 1234.5);
    EXPECT_EQ(b.indVal, 4);
    EXPECT_EQ(b.zanVal, 0);
    EXPECT_EQ(b.payKeyNo, "K-1001");
}

// What the user is told: message 22 for an empty list, the box when a run
// had nothing to do, each check's message with the cell it puts the cursor
// on, the over-delivery allowance, the summary after a stop, and the row a
// failed check stopped at found again by its keys.
#include "EntryDb.h"

#include "bMessage.h"

namespace {

class RegistrationMessages : public EntryDb {
protected:
    void Populate(DbConnection& db) override
    {
        Add(db, CompanyWithSlip(500));
        Add(db, CustomerOf("C1", "得意先", ""));
        const DemoProduct p = ProductOf("C1", "H1", "PART", "", 20);
        Add(db, p);
        // 1001, 2002 (12.5 pieces), 3003: one unshipped line of the whole
        // order each; 4004: a basic-method line without instruction; 5005:
        // 100 pieces.
        const double quantities[] = {10, 12.5, 10, 10, 100};
        for (int i = 1; i <= 5; ++i) {
            DemoShipment s = ShipmentOf(quantities[i - 1], "K" + std::to_string(i));
            if (i == 4)
                s.indVal = 0;
            Add(db, OrderOf(p, 1001 * i, 0, "ODR-" + std::to_string(i), {OrderLineOf(quantities[i - 1], {s})}));
        }
    }

    entry::RegistrationOutcome Run(std::vector<entry::EntryRow>& rows)
    {
        entry::RegistrationSetup setup = EntrySetup();
        setup.showCell = [this](const entry::EntryCell& c) { cells.push_back(c); };
        return entry::RegisterShipments(rows, setup);
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& b : MsgBoxService::shown())
            t.push_back(b.text);
        return t;
    }

    std::vector<entry::EntryCell> cells;
};

TEST_F(RegistrationMessages, AnEmptyListShowsMessage22AndNothingElse)
{
    std::vector<entry::EntryRow> rows;
    const entry::RegistrationOutcome out = entry::RunRegistration(rows, EntrySetup());
    EXPECT_FALSE(out.result);
    EXPECT_FALSE(out.reload);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "有効な行を選択してください\r");
}

// Nothing selected, copied or edited: every row is still checked (the
// basic-method row without instruction passes unselected), and the run
// says it had nothing to do and leaves the list as it is.
TEST_F(RegistrationMessages, NothingToDoIsSaidAndTheListStays)
{
    std::vector<entry::EntryRow> rows;
    for (int i = 1; i <= 5; ++i)
        rows.push_back(EntryRowOf(i, 1001 * i, 1, 1, false));
    const auto before = OrderState(1001);
    const entry::RegistrationOutcome out = Run(rows);
    EXPECT_FALSE(out.result);
    EXPECT_FALSE(out.stopped);
    EXPECT_FALSE(out.reload);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "追加、変更されたもの、出荷選択されたものはありません");
    EXPECT_EQ(MsgBoxService::shown()[0].title, "注意");
    EXPECT_EQ(OrderState(1001), before);
    EXPECT_EQ(Value("SELECT ShpDenNo FROM QVMT0010"), "500");
}

// Three rows selected, the second more than its order's remainder: the
// first is registered and committed, message 39 names the remainder and the
// quantity (the second row's edit is saved before its check), the summary
// says where the run stopped, and the third row is untouched.
TEST_F(RegistrationMessages, OverShipmentOnTheSecondOfThreeRows)
{
    std::vector<entry::EntryRow> rows{EntryRowOf(1, 1001, 1, 1, true), EntryRowOf(2, 2002, 1, 1, true, 1234.5),
                                      EntryRowOf(3, 3003, 1, 1, true)};
    const auto before3 = OrderState(3003);
    const entry::RegistrationOutcome out = Run(rows);

    EXPECT_FALSE(out.result);
    EXPECT_TRUE(out.stopped);
    EXPECT_TRUE(out.reload);
    EXPECT_FALSE(out.validationStop);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].gridRow, 2);
    EXPECT_EQ(cells[0].col, ColShpVal);
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 1001"), "3");
    EXPECT_EQ(Value("SELECT ShpVal FROM QVSP0010 WHERE AccNo = 2002") + "/"
                  + Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 2002"),
              "1234.5/1");
    EXPECT_EQ(OrderState(3003), before3);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "出荷数が注残数を超えています\r\r注残数：12.5  、 出荷数：1,234.5\r",
                           "処理を中断しました\r\rここまでの処理結果は、以下の通りです。\r\r\r"
                           "追加された件数    \t：   0 件\r\r"
                           "変更された件数    \t：   1 件\r\r"
                           "出荷登録された件数\t：   1 件\r"
                           "――――――――――――――――\r"
                           "出荷情報作成件数  \t：   0 件\r"
                           "納品情報作成件数  \t：   0 件\r\r\r"
                           "＜補足説明＞\r"
                           "出荷情報、納品情報の作成件数は、得意先ごとの設定により\r"
                           "出荷登録された件数より少なくなることがあります"}));
    EXPECT_EQ(MsgBoxService::shown()[1].title, "注意");
}

struct CheckCase {
    const char* name;
    bool selected;
    double qty;              // -1: as loaded
    const char* shpDate;     // "": as loaded; "-" blank
    const char* arvDate;
    double accNo;
    int message;
    int col;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

const CheckCase kChecks[] = {
    {"SelectedBasicLineWithoutInstruction", true, -1, "", "", 4004, 50, ColShpKBN},
    {"ArrivalBeforeShipDate", true, -1, "20241108", "20241107", 1001, 8, ColShpDate},
    {"ShipDateBlankOnAnUnselectedRow", false, -1, "-", "", 1001, 10, ColShpDate},
    {"ArrivalDateBlank", true, -1, "", "-", 1001, 10, ColArvExpDate},
    {"ShipDateNoDate", false, -1, "20240431", "", 1001, 8, ColShpDate},
    {"ArrivalDateNoDate", true, -1, "", "2024111", 1001, 8, ColArvExpDate},
    {"QuantityZero", true, 0, "", "", 1001, 9, ColShpVal},
};

class RegistrationCheck : public RegistrationMessages, public ::testing::WithParamInterface<CheckCase> {};

// The failing row comes after a registered one: its message and cell, the
// summary of the first row, and the row found again by its keys.
TEST_P(RegistrationCheck, StopsWithItsMessageOnItsCell)
{
    const CheckCase& c = GetParam();
    auto date = [](const char* d) { return std::string(*d == '-' ? " " : d); };
    entry::EntryRow bad = EntryRowOf(2, c.accNo, 1, 1, c.selected, c.qty);
    if (*c.shpDate)
        bad.values[ColShpDate] = Variant(date(c.shpDate));
    if (*c.arvDate)
        bad.values[ColArvExpDate] = Variant(date(c.arvDate));
    std::vector<entry::EntryRow> rows{EntryRowOf(1, 3003, 1, 1, true), bad, EntryRowOf(3, 2002, 1, 1, true)};
    const auto before = OrderState(c.accNo);

    const entry::RegistrationOutcome out = Run(rows);

    EXPECT_TRUE(out.stopped);
    EXPECT_TRUE(out.reload);
    EXPECT_TRUE(out.validationStop);
    EXPECT_EQ(out.failedAccNo, c.accNo);
    EXPECT_EQ(out.failedAccSubNo, 1);
    EXPECT_EQ(out.failedShpSubNo, 1);
    EXPECT_EQ(out.failedCol, c.col);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].gridRow, 2);
    EXPECT_EQ(cells[0].col, c.col);
    EXPECT_EQ(Texts(), (std::vector<std::string>{GetMsgText(c.message) + "\r", Summary(true, 0, 0, 1, 0, 0)}));
    EXPECT_EQ(OrderState(c.accNo), before);
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 2002"), "1");

    // The list as read again: the registered row is gone, the failing row
    // is found by its keys.
    std::vector<entry::EntryRow> reloaded{bad, EntryRowOf(2, 2002, 1, 1, false)};
    EXPECT_EQ(entry::FindRowByKeys(reloaded, out.failedAccNo, out.failedAccSubNo, out.failedShpSubNo), 1);
}

INSTANTIATE_TEST_SUITE_P(Checks, RegistrationCheck, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

TEST_F(RegistrationMessages, AMissingProductStopsAtColumn1)
{
    Exec("DELETE FROM QVMT0020");
    std::vector<entry::EntryRow> rows{EntryRowOf(1, 1001, 1, 1, false)};
    const entry::RegistrationOutcome out = Run(rows);
    EXPECT_TRUE(out.validationStop);
    EXPECT_EQ(out.failedCol, ColShpKBN);
    EXPECT_FALSE(out.reload);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"商品が登録されていません\r"}));
}

// The basic-method row without instruction passes when it is not selected.
TEST_F(RegistrationMessages, TheBasicLineWithoutInstructionPassesUnselected)
{
    std::vector<entry::EntryRow> rows{EntryRowOf(1, 4004, 1, 1, false), EntryRowOf(2, 1001, 1, 1, true)};
    const entry::RegistrationOutcome out = Run(rows);
    EXPECT_TRUE(out.result);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Summary(false, 0, 0, 1, 0, 0)}));
}

// Over-delivery percent 110 on an order of 100: the remainder may be
// exceeded by 10, not by 10.001. Percent blank: by nothing.
struct AllowanceCase {
    const char* name;
    const char* percent;
    double qty;
    bool passes;
};

void PrintTo(const AllowanceCase& c, std::ostream* os) { *os << c.name; }

const AllowanceCase kAllowances[] = {
    {"Percent110By10", "110", 110, true},
    {"Percent110By10_001", "110", 110.001, false},
    {"PercentBlankByNothing", "   ", 100, true},
    {"PercentBlankBy0_001", "   ", 100.001, false},
    {"PercentBelow100CountsAs100", "090", 100.001, false},
};

class RegistrationAllowance : public RegistrationMessages, public ::testing::WithParamInterface<AllowanceCase> {};

TEST_P(RegistrationAllowance, OverDeliveryWithinThePercent)
{
    const AllowanceCase& c = GetParam();
    Exec("UPDATE QVMT0040 SET RSV3 = '" + std::string(56, ' ') + c.percent + "'");
    std::vector<entry::EntryRow> rows{EntryRowOf(1, 5005, 1, 1, true, c.qty)};
    const entry::RegistrationOutcome out = Run(rows);
    EXPECT_EQ(out.result, c.passes);
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 5005"), c.passes ? "3" : "1");
    if (c.passes) {
        EXPECT_EQ(Value("SELECT ZanVal FROM QVAC0010 WHERE AccNo = 5005"), DecimalText(Round4(100 - c.qty)));
    } else {
        ASSERT_FALSE(MsgBoxService::shown().empty());
        EXPECT_EQ(MsgBoxService::shown()[0].text,
                  "出荷数が注残数を超えています\r\r注残数：100  、 出荷数：" + FormatBySpec(c.qty, "9.3", 1, true)
                      + "\r");
    }
}

INSTANTIATE_TEST_SUITE_P(Percents, RegistrationAllowance, ::testing::ValuesIn(kAllowances),
                         [](const ::testing::TestParamInfo<AllowanceCase>& i) { return std::string(i.param.name); });

// An order already fully shipped refuses any further row, whatever its
// quantity (the list was read before another registration).
TEST_F(RegistrationMessages, AFullyShippedOrderRefusesEveryFurtherRow)
{
    Exec("UPDATE QVAC0010 SET ShpSts = 3 WHERE AccNo = 5005");
    std::vector<entry::EntryRow> rows{EntryRowOf(1, 5005, 1, 1, true, 1)};
    const entry::RegistrationOutcome out = Run(rows);
    EXPECT_FALSE(out.result);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].col, ColShpVal);
    // The row's edit (quantity 1) was saved before the check.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"出荷数が注残数を超えています\r\r注残数：100  、 出荷数：1\r",
                                                 Summary(true, 0, 1, 0, 0, 0)}));
}

TEST(RegistrationRows, NewChangedAndFoundByKeys)
{
    entry::EntryRow r;
    ListRowValues& v = r.values;
    for (int col : {ColShpKBN, ColOrgShpKBN})
        v[col] = Variant(std::string("1"));
    for (int col : {ColPayKeyNo, ColOrgPayKeyNo})
        v[col] = Variant(std::string("K1"));
    for (int col : {ColShpDate, ColOrgShpDate})
        v[col] = Variant(std::string("20241105"));
    for (int col : {ColArvExpDate, ColOrgArvExpDate})
        v[col] = Variant(std::string("20241106"));
    v[ColShpVal] = Variant(std::string("7.000"));
    v[ColOrgShpVal] = Variant(std::string("7"));
    v[ColAccNo] = Variant(12.0);
    v[ColAccSubNo] = Variant(1.0);
    v[ColShpSubNo] = Variant(std::string("3"));
    EXPECT_FALSE(entry::IsGridRowNew(v));
    EXPECT_FALSE(entry::IsGridRowChanged(v));   // 7.000 is the 7 loaded
    for (int col : {ColShpKBN, ColPayKeyNo, ColShpDate, ColArvExpDate, ColShpVal}) {
        entry::EntryRow changed = r;
        changed.values[col] = Variant(std::string("9"));
        EXPECT_TRUE(entry::IsGridRowChanged(changed.values)) << col;
    }
    entry::EntryRow copy = r;
    copy.values[ColShpSubNo] = Variant(std::string(" "));
    copy.values[ColShpVal] = Variant(std::string("2"));
    EXPECT_TRUE(entry::IsGridRowNew(copy.values));
    EXPECT_FALSE(entry::IsGridRowChanged(copy.values));

    // A copy not yet saved is never the row found, even with a ShpSubNo of 0 asked.
    EXPECT_EQ(entry::FindRowByKeys({copy, r}, 12, 1, 3), 2);
    EXPECT_EQ(entry::FindRowByKeys({copy, r}, 12, 1, 0), 0);
    EXPECT_EQ(entry::FindRowByKeys({copy}, 12, 1, 3), 0);
}

} // namespace

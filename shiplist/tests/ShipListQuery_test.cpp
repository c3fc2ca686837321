/*
 * Tests the shipment list query against the database ShipListDb fills. A table of cases pairs list
 * conditions and a sort key order with the expected row keys in order. One parameterized test
 * builds the SQL from each case, loads the rows and compares their keys, and also checks that no
 * message box was raised. Further tests check one row's full tab-separated text, the empty result
 * and the box when the engine refuses a query, the notice when rows exceed the list's capacity,
 * arrival dates moved by lead days, and the order remainder texts.
 */
#include "ShipListDb.h"
#include "bListRow.h"
#include "bLookup.h"
#include "bShipList.h"

#include <QString>
#include <QStringList>

namespace {

// "AccNo-AccSubNo-ShpSubNo" of each row text, in order.
std::vector<std::string> Keys(const std::vector<std::string>& rows)
{
    // Keys are built as text so that a failed comparison prints them readably, for example
    // "3-1-2".
    std::vector<std::string> keys;
    for (const std::string& r : rows) {
        const QStringList v = QString::fromStdString(r).split('\t');
        // Each Col constant is a 1-based column number, hence the minus one when indexing the
        // split fields.
        keys.push_back((v[ColAccNo - 1] + "-" + v[ColAccSubNo - 1] + "-" + v[ColShpSubNo - 1]).toStdString());
    }
    return keys;
}

// Used by most cases: product code, then order number, manufacturing number, limit date and ship
// date. Under it the HX3 lines come last, and 3-1-2 comes after them because its ship date of 0301
// is the latest.
const SortKeyOrder kDefault = {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};

// The name becomes the instance's test name through the lambda at the instantiation, so each name
// must be a distinct identifier.
struct QueryCase {
    const char* name;
    ListConditions cond;
    SortKeyOrder sort;
    std::vector<std::string> expected;
};

using V = std::vector<std::string>;
// Only the date kind is set and no range is given, so every line the list can show is expected.
ListConditions Shp() { ListConditions c; c.dateKind = "SHPDATE"; return c; }
// Sets one text condition through a pointer to member. For example, With(&ListConditions::custCD,
// "A1") gives customer "A1" under the ship-date kind, with nothing else set.
ListConditions With(std::string ListConditions::*m, const std::string& v, const std::string& kind = "SHPDATE")
{
    ListConditions c;
    c.dateKind = kind;
    c.*m = v;
    return c;
}
// Dates are given as YY/MM/DD text. An empty side leaves that end open, as LimitDateUpToOnly and
// OrderDateFromOnly expect.
ListConditions Dates(const std::string& kind, const std::string& from, const std::string& to)
{
    ListConditions c;
    c.dateKind = kind;
    c.fromDate = from;
    c.toDate = to;
    return c;
}

// Worked out by hand from the fixture (ShipListDb.h). Texts compare without
// regard to case: % < ' < * < - < digits < [ < _ < letters.
const QueryCase kCases[] = {
    {"DefaultOrderAllLines", Shp(), kDefault, V{"2-1-1", "1-1-1", "4-1-1", "5-1-1", "3-1-1", "3-2-1", "3-1-2"}},
    {"ShipDateFirst", Shp(), {"SHPDATE", "LIMDATE", "MFACTNO", "ODRNO", "ACCHINCD"},
     V{"5-1-1", "3-1-1", "3-2-1", "4-1-1", "1-1-1", "2-1-1", "3-1-2"}},
    {"LimitDateFirst", Shp(), {"LIMDATE", "SHPDATE", "ACCHINCD", "ODRNO", "MFACTNO"},
     V{"5-1-1", "3-1-1", "3-2-1", "3-1-2", "2-1-1", "1-1-1", "4-1-1"}},
    {"OrderNoFirst", Shp(), {"ODRNO", "ACCHINCD", "MFACTNO", "LIMDATE", "SHPDATE"},
     V{"5-1-1", "3-1-1", "3-2-1", "3-1-2", "1-1-1", "2-1-1", "4-1-1"}},
    {"MfactNoFirst", Shp(), {"MFACTNO", "ACCHINCD", "ODRNO", "LIMDATE", "SHPDATE"},
     V{"1-1-1", "2-1-1", "4-1-1", "5-1-1", "3-1-1", "3-2-1", "3-1-2"}},
    {"CustomerIsAPrefix", With(&ListConditions::custCD, "A1"), kDefault, V{"2-1-1", "1-1-1"}},
    {"CustomerTrailingBlanksIgnored", With(&ListConditions::custCD, "B1  "), kDefault,
     V{"3-1-1", "3-2-1", "3-1-2"}},
    {"ApostropheInProduct", With(&ListConditions::accHinCD, "H'"), kDefault, V{"1-1-1"}},
    {"PercentIsLiteral", With(&ListConditions::accHinCD, "H%"), kDefault, V{"2-1-1"}},
    {"UnderscoreIsLiteral", With(&ListConditions::accHinCD, "H_"), kDefault, V{"4-1-1"}},
    {"StarIsLiteralInOrderNo", With(&ListConditions::odrNo, "O*"), kDefault,
     V{"5-1-1", "3-1-1", "3-2-1", "3-1-2"}},
    {"StarIsLiteralInMfactNo", With(&ListConditions::mfactNo, "M*"), kDefault, V{"1-1-1"}},
    {"BracketIsLiteralInMfactNo", With(&ListConditions::mfactNo, "M["), kDefault,
     V{"5-1-1", "3-1-1", "3-2-1", "3-1-2"}},
    {"BracketIsLiteralInPayKey", With(&ListConditions::payKeyNo, "K["), kDefault, V{"1-1-1"}},
    {"PercentIsLiteralInPayKey", With(&ListConditions::payKeyNo, "K%"), kDefault,
     V{"5-1-1", "3-1-1", "3-2-1", "3-1-2"}},
    {"ApostropheMatchesNothingElse", With(&ListConditions::custCD, "A'"), kDefault, V{}},
    {"ShipDateRange", Dates("SHPDATE", "24/01/10", "24/02/01"), kDefault, V{"2-1-1", "1-1-1", "4-1-1"}},
    {"LimitDateUpToOnly", Dates("LIMDATE", "", "24/01/31"), kDefault,
     V{"2-1-1", "5-1-1", "3-1-1", "3-2-1", "3-1-2"}},
    {"OrderDateFromOnly", Dates("ACCDATE", "24/01/01", ""), kDefault, V{"2-1-1", "1-1-1", "4-1-1"}},
    {"OrderDateOfTheOldYear", Dates("ACCDATE", "23/12/31", "23/12/31"), kDefault,
     V{"5-1-1", "3-1-1", "3-2-1", "3-1-2"}},
    {"UnknownDateKindAddsNoDateCondition", Dates("XXX", "99/12/31", "99/12/31"), kDefault,
     V{"2-1-1", "1-1-1", "4-1-1", "5-1-1", "3-1-1", "3-2-1", "3-1-2"}},
    {"FromAfterToFindsNothing", Dates("SHPDATE", "24/03/01", "24/01/01"), kDefault, V{}},
};

// Every case gets a fresh database from ShipListDb::SetUp, so no case sees another's changes.
class ShipListQueryTest : public ShipListDb, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(ShipListQueryTest, ListsExactlyTheExpectedRowsInOrder)
{
    const QueryCase& c = GetParam();
    std::vector<std::string> rows;
    // ASSERT stops the case when the query is refused, so that the key comparison does not run on
    // rows the load never filled.
    ASSERT_TRUE(LoadShipmentRows(BuildShipmentListSql(c.cond, c.sort), rows));
    EXPECT_EQ(Keys(rows), c.expected);
    // An empty record shows both that the load reported no error and that the rows fitted the
    // list.
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// This yields instance names such as
// Conditions/ShipListQueryTest.ListsExactlyTheExpectedRowsInOrder/DefaultOrderAllLines.
INSTANTIATE_TEST_SUITE_P(Conditions, ShipListQueryTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ShipListRowText = ShipListDb;

TEST_F(ShipListRowText, RowTextHoldsTheTwentyTwoColumns)
{
    ListConditions c = With(&ListConditions::custCD, "A12");
    std::vector<std::string> rows;
    ASSERT_TRUE(LoadShipmentRows(BuildShipmentListSql(c, kDefault), rows));
    ASSERT_EQ(rows.size(), 1u);
    // Order line 2-1: IndVal 20 - ShpVal 12.5 = 7.5; order remainder 1234.5.
    EXPECT_EQ(rows[0], "1\tK2\tH%2\t20240125\t12\t1234.5\t20240201\t20240201\t10\t2\t1\t1\t1\tK2\t"
                       "20240201\t20240201\t10\t7.5\tA12\tD1\t1\t0");
}

TEST_F(ShipListRowText, AQueryTheEngineRefusesCountsAsEmptyAfterItsBox)
{
    // The vector starts non-empty to show that a failed load clears it rather than leaving stale
    // rows.
    std::vector<std::string> rows{"stale"};
    EXPECT_FALSE(LoadShipmentRows("Select * From NoSuchTable", rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(MsgBoxService::shown().empty());
}

TEST_F(ShipListRowText, RowsBeyondTheListsCapacityAreAnnounced)
{
    std::vector<std::string> rows;
    // No condition is set, so the lines listed are the same ones as in the unconditioned cases.
    const std::string sql = BuildShipmentListSql(ListConditions{}, kDefault);
    ASSERT_TRUE(LoadShipmentRows(sql, rows));
    // The count under the default capacity is the reference for the two loads that follow.
    const std::size_t all = rows.size();
    ASSERT_GE(all, 2u);
    EXPECT_TRUE(MsgBoxService::shown().empty());

    ASSERT_TRUE(LoadShipmentRows(sql, rows, static_cast<int>(all)));   // exactly full: no box
    // The same vector is reused. An equal count shows that the load replaces the rows rather than
    // appending to them.
    EXPECT_EQ(rows.size(), all);
    EXPECT_TRUE(MsgBoxService::shown().empty());

    // With one row fewer than there are lines, the load still succeeds and keeps only the first
    // all - 1 rows.
    ASSERT_TRUE(LoadShipmentRows(sql, rows, static_cast<int>(all) - 1));
    EXPECT_EQ(rows.size(), all - 1);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "情報");
    // The text names the count actually kept: with seven lines, for example, it contains "6件のみ表示".
    EXPECT_NE(MsgBoxService::shown()[0].text.find(std::to_string(all - 1) + "件のみ表示"), std::string::npos);
}

TEST_F(ShipListRowText, LeadDaysMoveTheArrivalDate)
{
    // B1 with D1 reaches the destination row with 3 lead days, so 30 January plus 3 days is 2
    // February.
    EXPECT_EQ(AddDeliveryDays("20240130", "B1", "D1"), "20240202");   // across a month end
    EXPECT_EQ(AddDeliveryDays("20240130", "A1", "D1"), "20240130");   // no destination row
    EXPECT_EQ(AddDeliveryDays("20240231", "B1", "D1"), "20240231");   // no calendar date
    EXPECT_EQ(AddDeliveryDays("", "B1", "D1"), "");
}

TEST_F(ShipListRowText, OrderRemainderTexts)
{
    EXPECT_DOUBLE_EQ(GetOrderZanVal(2), 1234.5);
    // Order 4 holds a remainder of 5 but is flagged deleted, so the read yields 0.
    EXPECT_DOUBLE_EQ(GetOrderZanVal(4), 0);     // order flagged deleted
    // The integer part gets thousands separators and the decimals are kept as stored, as in 0.125;
    // zero prints as a bare 0.
    EXPECT_EQ(OrderRemainText(1234.5), "この注文の注残数は、1,234.5 です");
    EXPECT_EQ(OrderRemainText(1234567), "この注文の注残数は、1,234,567 です");
    EXPECT_EQ(OrderRemainText(0.125), "この注文の注残数は、0.125 です");
    EXPECT_EQ(OrderRemainText(0), "この注文の注残数は、0 です");
}

}  // namespace

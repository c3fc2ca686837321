// The entry list's query: the lines still to ship under the conditions, in
// the order of the sort keys, each row with its order's OdrType.
#include "EntryListDb.h"

#include "bListRow.h"
#include "bShipList.h"

#include <string>
#include <vector>

namespace {

// The sort key order most cases use; the built SQL orders by these five columns and then by
// CustCD, AccNo, AccSubNo and ShpSubNo.
const SortKeyOrder kDefault = {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};

// Returns the col-th tab-separated field, counting from 1, by stepping past col-1 tabs; for
// "a\tb\tc" and col 2, start becomes 2, end is 3, giving "b".
std::string Field(const std::string& text, int col)
{
    std::size_t start = 0;
    for (int c = 1; c < col; ++c)
        start = text.find('\t', start) + 1;
    const std::size_t end = text.find('\t', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Identifies a row as AccNo-AccSubNo-ShpSubNo, e.g. "2-1-2", matching the line table in
// EntryListDb.h.
std::string Key(const std::string& text)
{
    return Field(text, ColAccNo) + "-" + Field(text, ColAccSubNo) + "-" + Field(text, ColShpSubNo);
}

// One query check: name labels any failure, and keys are the expected rows in their expected
// order.
struct QueryCase {
    const char* name;
    ListConditions cond;
    SortKeyOrder sort;
    std::vector<std::string> keys;
};

// Builds the list conditions; the date kind defaults to SHPDATE, and an empty from or to date sets
// no bound on that side, as the from-date-only and to-date cases show.
ListConditions Cond(std::string cust, std::string kind = "SHPDATE", std::string from = "", std::string to = "")
{
    ListConditions c;
    c.custCD = std::move(cust);
    c.dateKind = std::move(kind);
    c.fromDate = std::move(from);
    c.toDate = std::move(to);
    return c;
}

// Uses a pointer to a member so one helper can set any single text condition on a copy of the
// conditions.
ListConditions With(ListConditions c, std::string ListConditions::*field, std::string value)
{
    c.*field = std::move(value);
    return c;
}

class EntryListQuery : public EntryListDb {};

TEST_F(EntryListQuery, ListsTheLinesStillToShipOfTheConditionsInSortOrder)
{
    // Never listed: 4-1-1 (order fully shipped), 1-1-3 (slip kind 0), 1-1-4
    // (flagged deleted), 1-1-5 (shipped).
    const std::vector<QueryCase> cases = {
        {"every customer", Cond(""), kDefault, {"1-1-1", "1-1-2", "2-1-2", "2-1-1", "3-1-1", "5-1-1", "6-1-1"}},
        {"customer prefix", Cond("E1"), kDefault, {"1-1-1", "1-1-2", "2-1-2", "2-1-1", "3-1-1", "5-1-1"}},
        {"[ literal", With(Cond(""), &ListConditions::accHinCD, "A["), kDefault, {"1-1-1", "1-1-2"}},
        {"apostrophe", With(Cond(""), &ListConditions::accHinCD, "B'"), kDefault, {"2-1-2", "2-1-1"}},
        {"] literal", With(Cond(""), &ListConditions::odrNo, "O]"), kDefault, {"2-1-2", "2-1-1"}},
        {"# literal", With(Cond(""), &ListConditions::odrNo, "O#"), kDefault, {"1-1-1", "1-1-2"}},
        {"* literal", With(Cond(""), &ListConditions::mfactNo, "M*"), kDefault, {"1-1-1", "1-1-2"}},
        {"? literal", With(Cond(""), &ListConditions::payKeyNo, "K?"), kDefault, {"1-1-1", "1-1-2"}},
        {"wildcards do not match others", With(Cond(""), &ListConditions::payKeyNo, "K*"), kDefault, {}},
        {"from-date only", Cond("", "SHPDATE", "24/01/16"), kDefault, {"1-1-2", "2-1-1", "5-1-1", "6-1-1"}},
        {"to-date of the due date", Cond("", "LIMDATE", "", "24/01/25"), kDefault, {"2-1-2", "2-1-1", "3-1-1"}},
        {"order date", Cond("", "ACCDATE", "", "24/01/05"), kDefault, {"3-1-1"}},
        {"order date range", Cond("", "ACCDATE", "24/01/15", "24/01/20"), kDefault, {"2-1-2", "2-1-1", "6-1-1"}},
        {"unknown date kind", Cond("", "OTHER", "30/01/01"), kDefault,
         {"1-1-1", "1-1-2", "2-1-2", "2-1-1", "3-1-1", "5-1-1", "6-1-1"}},
        {"ship date first", Cond(""), {"SHPDATE", "ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE"},
         {"3-1-1", "2-1-2", "1-1-1", "1-1-2", "6-1-1", "2-1-1", "5-1-1"}},
        {"due date first", Cond(""), {"LIMDATE", "SHPDATE", "ACCHINCD", "ODRNO", "MFACTNO"},
         {"3-1-1", "2-1-2", "2-1-1", "1-1-1", "1-1-2", "6-1-1", "5-1-1"}},
    };
    // Each case builds the Unshipped SQL and loads at most kMaxListRows rows; a failed load stops
    // the test with the case's name.
    for (const QueryCase& c : cases) {
        std::vector<std::string> rows;
        ASSERT_TRUE(LoadShipmentRows(BuildShipmentListSql(c.cond, c.sort, ShipmentListMode::Unshipped), rows,
                                     kMaxListRows, ShipmentListMode::Unshipped))
            << c.name;
        std::vector<std::string> keys;
        for (const std::string& r : rows)
            keys.push_back(Key(r));
        EXPECT_EQ(keys, c.keys) << c.name;
    }
    // No case shows a message box, including the wildcard and unknown-date-kind cases.
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(EntryListQuery, RowsCarryTheirOrdersTypeAndANegativeRemainderShowsZero)
{
    std::vector<std::string> rows;
    std::vector<std::int16_t> types;
    // The extra argument collects one OdrType per loaded row, in row order.
    ASSERT_TRUE(LoadShipmentRows(BuildShipmentListSql(Cond("E1"), kDefault, ShipmentListMode::Unshipped), rows,
                                 kMaxListRows, ShipmentListMode::Unshipped, &types));
    ASSERT_EQ(rows.size(), 6u);
    ASSERT_EQ(types.size(), rows.size());
    // E1's prefix also matches E12, so the rows are 1-1-1, 1-1-2, 2-1-2, 2-1-1, 3-1-1 and 5-1-1,
    // whose orders have types 1, 1, 0, 0, 1 and 1.
    EXPECT_EQ(types, (std::vector<std::int16_t>{1, 1, 0, 0, 1, 1}));
    // 1-1-1: order remainder -3 shows 0; order line 20 - 7.5 remains.
    EXPECT_EQ(rows[0], "1\tK?1\tA[1\t20240201\t12\t0\t20240115\t20240115\t12\t1\t1\t1\t"
                       "1\tK?1\t20240115\t20240115\t12\t12.5\tE1\tD1\t1\t0");
    // Row 2 is 2-1-2, and order 2 keeps the default remainder of 10.
    EXPECT_EQ(Field(rows[2], ColZanVal), "10");
    // Row 1 is 1-1-2, which was inserted with instruction 0.
    EXPECT_EQ(Field(rows[1], ColIndVal), "0");

    // The change list's row keeps the stored remainder.
    RecordsetPtr rs = DBOpenRecordset(BuildShipmentListSql(Cond("E1"), kDefault, ShipmentListMode::Unshipped), true);
    ASSERT_TRUE(rs && !RsEOF(rs));
    EXPECT_EQ(Field(BuildGridRowText(*rs), ColZanVal), "-3");
    // In Unshipped mode the order's remainder of -3 shows as 0; without that mode it stays -3.
    EXPECT_EQ(Field(BuildGridRowText(*rs, ShipmentListMode::Unshipped), ColZanVal), "0");
    RsClose(rs);
}

TEST_F(EntryListQuery, UnshippedTextHasNoQuantityConditionAndNoKeyTieBreak)
{
    const std::string sql = BuildShipmentListSql(Cond("E1"), kDefault, ShipmentListMode::Unshipped);
    // The SQL drops fully shipped orders (ShpSts 3) and keeps only lines with status 1.
    EXPECT_NE(sql.find(" And QVAC0010.ShpSts <> 3 And QVSP0010.ShpSts = 1 And (QVSP0010.DenKBN = 2"),
              std::string::npos)
        << sql;
    // Because there is no quantity filter, lines with instruction 0, such as 1-1-2 and 2-1-1, are
    // still listed.
    EXPECT_EQ(sql.find("ShpVal > 0"), std::string::npos);
    EXPECT_TRUE(sql.ends_with(" Order By QVSP0010.AccHinCD, QVSP0010.OdrNo, QVSP0010.MFactNo, QVSP0010.LimDate, "
                              "QVSP0010.ShpDate, QVSP0010.CustCD, QVSP0010.AccNo, QVSP0010.AccSubNo, "
                              "QVSP0010.ShpSubNo"))
        << sql;
}

}  // namespace

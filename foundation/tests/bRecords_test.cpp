/*
 * Checks the record helpers of shipment and sales rows: their initial values, their column tables,
 * the INSERT text built from them, and the SQL literal each member turns into. Two expected value
 * lists are written out by hand, group by group, with Repeat, and the record's values text is
 * compared against them. The comparison is made on a fresh record and again after its initialiser
 * has reset a changed one. Further tests cover setting a member from a Variant by column name in
 * any letter case, the slip number counter, the switch of master prices, and the lookup query
 * text.
 */
#include "bRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins n copies of item with commas between them and no comma at either end, so Repeat("''", 3)
// gives '','',''. An n of zero or less gives an empty string, so each group below must have n of
// at least 1 for its following comma to be right.
std::string Repeat(const std::string& item, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += (i ? "," : "") + item;
    return out;
}

// The value list of a record in its initial state, written out from the
// member table: members 1 to 79 with their types and initial values.
const std::string kInitialShipmentValues =
    "0,0,0,'',0,"                        // 1-5   AccNo ShpSubNo AccSubNo OdrNo ShpNo
    + Repeat("''", 7) + ","              // 6-12  CustCD .. PayKeyNo
    + "0,"                               // 13    PayKeySubNo
    + Repeat("''", 4) + ","              // 14-17 HinCD AccHinCD MFactNo Unit
    + Repeat("0", 5) + ","               // 18-22 Tan AccVal IndVal ShpVal ShpKin
    + Repeat("''", 3) + ","              // 23-25 ShpDate ArvExpDate BunoKBN
    + "0,'',0,"                          // 26-28 BunoCount AnsLimDate AnsVal
    + Repeat("''", 6) + ","              // 29-34 AnsMark .. AccBarCD
    + "0,0,0,1,"                         // 35-38 DenKBN ShpKBN ShpSts AnsLimUmu
    + "'',0,0,0,"                        // 39-42 KenDate KenVal KenTan ErrVal
    + Repeat("''", 7) + ","              // 43-49 UriageDate .. OldPayKeyNo
    + "0,"                               // 50    NonyuVal
    + Repeat("''", 8) + ","              // 51-58 NonyuDate LimTime KanOdrBiko .. CurrCD
    + "0,0,"                             // 59-60 GaiTan GaiKin
    + Repeat("''", 10) + ","             // 61-70 F302 .. F311
    + "0,0,0,0,"                         // 71-74 PrintFlg DpoFlg RSV1 RSV2
    + Repeat("''", 5);                   // 75-79 RSV3 RSV4 UpdPGName UpdDate UpdTime

// Each group but the last ends in a comma, so joining them gives one flat list of 44 values. Its
// order must match the sales column table.
const std::string kInitialSalesValues =
    "0,0,0,0,"                           // 1-4   AccNo AccSubNo ShpSubNo SeqNo
    + Repeat("''", 5) + ","              // 5-9   OdrNo .. HinCD
    + Repeat("0", 5) + ","               // 10-14 Tan UriVal UriKin UriTax UriTotalKin
    + Repeat("''", 5) + ","              // 15-19 TanKBN ShpDate Spare17 SalCloseYM CustCloseYM
    + "0,0,'','',"                       // 20-23 SalKBN Spare21 ConsKBNText TaxKBN
    + "0,0,0,"                           // 24-26 KenSeqNo Spare25 Spare26
    + Repeat("''", 4) + ","              // 27-30 PayKeyNo CustCloseYM2 AccHinCD AskCustCD
    + "0,'',"                            // 31-32 ConsKBNNum CurrCD
    + Repeat("0", 7) + ","               // 33-39 GaiTan .. Spare39
    + Repeat("''", 5);                   // 40-44 Spare40 Spare41 UpdPGName UpdDate UpdTime

} // namespace

// Both construction and the initialiser must give the same list. AnsLimUmu is the one shipment
// member whose initial value is 1, not 0 or ''.
TEST(Records, InitialisersSetTheInitialValues)
{
    ShipmentRec s;
    EXPECT_EQ(ShipmentRecValuesSql(s), kInitialShipmentValues);
    s.AccNo = 5;
    s.AnsLimUmu = 3;
    s.CustCD = "X";
    s.RSV2 = 1.5;
    // The members changed above are an integer, a short, a text and a double, so a reset that
    // misses any one type shows up as a different list.
    InitShipmentRec(s);
    EXPECT_EQ(ShipmentRecValuesSql(s), kInitialShipmentValues);
    EXPECT_EQ(s.AnsLimUmu, 1);

    SalesRec r;
    EXPECT_EQ(SalesRecValuesSql(r), kInitialSalesValues);
    r.UriVal = -3;
    r.UpdTime = "120000";
    r.Spare37 = 9;
    InitSalesRec(r);
    EXPECT_EQ(SalesRecValuesSql(r), kInitialSalesValues);

    EXPECT_EQ(SalesCancelFlag, 0);
}

// Indexes into the field tables are 0-based, so [37] is the 38th member, AnsLimUmu, as in the
// value list above. Likewise [60] is member 61, [16] is member 17 and [27] is member 28.
TEST(Records, ColumnTablesFollowTheTableOrder)
{
    ASSERT_EQ(ShipmentRecFields().size(), 79u);
    ASSERT_EQ(SalesRecFields().size(), 44u);
    EXPECT_EQ(ShipmentRecColumnsSql().substr(0, 33), "AccNo,ShpSubNo,AccSubNo,OdrNo,Shp");
    EXPECT_EQ(std::string(ShipmentRecFields()[37].name), "AnsLimUmu");
    EXPECT_EQ(std::string(ShipmentRecFields()[60].name), "F302");
    EXPECT_EQ(std::string(SalesRecFields()[16].name), "Spare17");
    EXPECT_EQ(std::string(SalesRecFields()[27].name), "CustCloseYM2");

    ShipmentRec s;
    const std::string sql = ShipmentInsertSql(s);
    // 41 characters cover "INSERT INTO QVSP0010 (" (22) and the first 19 of the column list.
    EXPECT_EQ(sql.substr(0, 41), "INSERT INTO QVSP0010 (AccNo,ShpSubNo,AccS");
    EXPECT_NE(sql.find(",UpdPGName,UpdDate,UpdTime) VALUES (0,0,0,'',0,"), std::string::npos);
    // The last 11 characters are the final three empty texts and the closing ");".
    EXPECT_EQ(sql.substr(sql.size() - 11), ",'','','');");
    // The INSERT is the table name, the full column list and the full value list, joined with no
    // extra blanks.
    EXPECT_EQ(SalesInsertSql(SalesRec{}), "INSERT INTO QVUA0010 (" + SalesRecColumnsSql() + ") VALUES (" +
                                               kInitialSalesValues + ");");
}

// Numbers are written with at most 15 significant digits and no exponent, so 0.1 + 0.2 gives 0.3,
// 1/3 gives fifteen 3s, and 1e20 is written in full. Negative zero is written as 0. Texts double
// each single quote and drop trailing half-width blanks but keep leading ones, so "   " becomes ''
// and two quotes become six.
TEST(Records, LiteralsOfNumbersAndTexts)
{
    struct NumCase { double value; const char* text; };
    const NumCase nums[] = {
        {123.4, "123.4"}, {0.1 + 0.2, "0.3"}, {-5, "-5"}, {-0.0, "0"}, {12.346, "12.346"},
        {99999999, "99999999"}, {1e20, "100000000000000000000"}, {0.000001, "0.000001"},
        {1.0 / 3.0, "0.333333333333333"},
    };
    const auto* tan = FindShipmentField("Tan");
    for (const auto& c : nums) {
        ShipmentRec s;
        s.Tan = c.value;
        EXPECT_EQ(FieldSqlLiteral(s, *tan), c.text) << c.value;
    }

    struct TextCase { const char* value; const char* literal; };
    const TextCase texts[] = {
        {"O'Neil", "'O''Neil'"}, {"ab  ", "'ab'"}, {"  ab", "'  ab'"}, {"   ", "''"}, {"''", "''''''"},
        {"a|b", "'a|b'"}, {"出荷　", "'出荷　'"} /* a full-width blank is not a blank */,
    };
    const auto* biko = FindShipmentField("Biko");
    for (const auto& c : texts) {
        ShipmentRec s;
        s.Biko = c.value;
        EXPECT_EQ(FieldSqlLiteral(s, *biko), c.literal) << c.value;
    }

    ShipmentRec s;
    s.ShpSubNo = -32768;
    EXPECT_EQ(FieldSqlLiteral(s, *FindShipmentField("ShpSubNo")), "-32768");
}

TEST(Records, ColumnValuesConvertToTheMemberTypeOrAreSkipped)
{
    struct Case { const char* column; Variant value; bool stored; const char* literal; };
    const Case cases[] = {
        {"CustCD", Variant("0012"), true, "'0012'"},
        {"CustCD", Variant(12), true, "'12'"},
        {"CustCD", Variant(1.5), true, "'1.5'"},
        {"CustCD", Variant(), false, "'keep'"},
        {"Tan", Variant(33.5), true, "33.5"},
        {"Tan", Variant(7), true, "7"},
        {"Tan", Variant(" 12.25 "), true, "12.25"},
        {"Tan", Variant("12abc"), false, "-1"},
        {"Tan", Variant(""), false, "-1"},
        {"Tan", Variant(), false, "-1"},
        {"ShpSts", Variant(3), true, "3"},
        {"ShpSts", Variant("3"), true, "3"},
        {"ShpSts", Variant(2.5), true, "2"},   // half to even
        {"ShpSts", Variant(3.5), true, "4"},
        {"ShpSts", Variant(32767), true, "32767"},
        {"ShpSts", Variant(32768), false, "-1"},
        {"ShpSts", Variant(-32769.0), false, "-1"},
        {"ShpSts", Variant("x"), false, "-1"},
    };
    // Each case starts from a record holding keep, -1 and -1, so a refused value must leave that
    // member exactly as it was.
    for (const auto& c : cases) {
        ShipmentRec s;
        s.CustCD = "keep";
        s.Tan = -1;
        s.ShpSts = -1;
        EXPECT_EQ(SetShipmentColumn(s, c.column, c.value), c.stored) << c.column << " " << c.value.toString();
        EXPECT_EQ(FieldSqlLiteral(s, *FindShipmentField(c.column)), c.literal) << c.column << " " << c.value.toString();
    }
}

// Column names match in any letter case. An unknown name returns false from the setter and nullptr
// from the finder. GetFieldValue hands back a double for UriTotalKin, an integer for SalKBN and a
// text for TanKBN.
TEST(Records, ColumnsAreFoundByNameInAnyLetterCase)
{
    ShipmentRec s;
    EXPECT_TRUE(SetShipmentColumn(s, "accno", Variant(1001)));
    EXPECT_TRUE(SetShipmentColumn(s, "SHPKIN", Variant(101)));
    EXPECT_TRUE(SetShipmentColumn(s, "rsv3", Variant("0ABC")));
    EXPECT_EQ(s.AccNo, 1001);
    EXPECT_EQ(s.ShpKin, 101);
    EXPECT_EQ(s.RSV3, "0ABC");
    EXPECT_FALSE(SetShipmentColumn(s, "IndVal_AC20", Variant(5)));
    EXPECT_EQ(FindShipmentField("NoSuchColumn"), nullptr);

    SalesRec r;
    EXPECT_TRUE(SetSalesColumn(r, "uritotalkin", Variant(-389)));
    EXPECT_EQ(r.UriTotalKin, -389);
    EXPECT_EQ(GetFieldValue(r, *FindSalesField("UriTotalKin")), Variant(-389.0));
    EXPECT_EQ(GetFieldValue(r, *FindSalesField("SalKBN")), Variant(0));
    EXPECT_EQ(GetFieldValue(r, *FindSalesField("TanKBN")), Variant(""));
}

// The next number is the stored one plus 1 until 99999999. From there, or above it, it wraps to 1,
// so 99999999 and 100000000 both give 1.
TEST(Records, SlipNumberFollowsTheCounterAndWraps)
{
    struct Case { double stored; double next; };
    const Case cases[] = {{0, 1}, {512, 513}, {99999998, 99999999}, {99999999, 1}, {100000000, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(FollowingShipSlipNo(c.stored), c.next) << c.stored;
}

// The switch price applies from the switch day on, with both dates compared after trimming blanks.
// The base price of 100 applies when the switch price is 0 or either date is blank.
TEST(Records, MasterPriceSwitchesOnTheSwitchDayItself)
{
    struct Case { double swichTan; const char* swichDay; const char* ref; double price; };
    const Case cases[] = {
        {120, "20240401", "20240331", 100},
        {120, "20240401", "20240401", 120},
        {120, "20240401", "20240405", 120},
        {120, "20240401 ", " 20240401", 120},
        {0, "20240401", "20240405", 100},
        {120, "", "20240405", 100},
        {120, "  ", "20240405", 100},
        {120, "20240401", "", 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MasterUnitPrice(100, c.swichTan, c.swichDay, c.ref), c.price)
            << c.swichTan << " '" << c.swichDay << "' '" << c.ref << "'";
}

// "Where" is added only when the criteria do not already begin with it in some letter case;
// "Somewhere" does not, so it still gets one. Blank criteria give no Where clause at all.
TEST(Records, LookupQueryAddsWhereOnlyWhenMissing)
{
    EXPECT_EQ(DBLookupSql("LimDate", "QVAC0020", "AccNo = 1001 And AccSubNo = 2"),
              "Select Top 1 LimDate From QVAC0020 Where AccNo = 1001 And AccSubNo = 2");
    EXPECT_EQ(DBLookupSql("LimDate", "QVAC0020", "Where AccNo = 1001"),
              "Select Top 1 LimDate From QVAC0020 Where AccNo = 1001");
    EXPECT_EQ(DBLookupSql("CustName", "QVMT0040", "WHERE CustCD = 'A'"),
              "Select Top 1 CustName From QVMT0040 WHERE CustCD = 'A'");
    EXPECT_EQ(DBLookupSql("X", "T", "Somewhere = 1"), "Select Top 1 X From T Where Somewhere = 1");
    EXPECT_EQ(DBLookupSql("VANCD", "QVMT0040", "  "), "Select Top 1 VANCD From QVMT0040");
}

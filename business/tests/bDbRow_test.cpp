// Reading one row: found, missing (quiet or reported) and failed, as the
// look-ups, the sales booking, the writers and the record builders rely on.
#include "BusinessDbFixture.h"
#include "bDbRow.h"

namespace {

// Two customer rows: C1 fully filled and C2 with a null name. This lets a found row holding a null
// be told apart from a missing row.
class OneRowRead : public BusinessDbFixture {
protected:
    void SetUp() override
    {
        BusinessDbFixture::SetUp();
        InsertRow("QVMT0040", {{"CustCD", Variant("C1")}, {"CustName", Variant("一番")}, {"DpoFlg", Variant(0)}});
        InsertRow("QVMT0040", {{"CustCD", Variant("C2")}, {"CustName", Variant()}, {"DpoFlg", Variant(1)}});
        // Cleared after the inserts, so each test counts only the message boxes its own reads
        // show.
        MsgBoxService::clear();
    }
};

TEST_F(OneRowRead, FoundMissingAndFailedAreToldApart)
{
    const OneRow found = ReadOneRow("SELECT CustName, DpoFlg FROM QVMT0040 WHERE CustCD = 'C1'");
    EXPECT_EQ(found.read, RowRead::Found);
    EXPECT_EQ(found.Field("CustName").toString(), "一番");   // the row outlives the closed query
    EXPECT_EQ(found.Field(1).toDouble(), 0);
    // A column name the row lacks reads as a null value rather than failing the read.
    EXPECT_TRUE(found.Field("NoSuchColumn").isNull());

    const OneRow nullValue = ReadOneRow("SELECT CustName FROM QVMT0040 WHERE CustCD = 'C2'");
    EXPECT_TRUE(nullValue.found());
    EXPECT_TRUE(nullValue.Field(0).isNull());

    const OneRow missing = ReadOneRow("SELECT CustName FROM QVMT0040 WHERE CustCD = 'C9'");
    EXPECT_EQ(missing.read, RowRead::Missing);
    EXPECT_FALSE(missing.row);
    EXPECT_TRUE(missing.Field(0).isNull());
    // A missing row is quiet by default and shows no box, unlike the failed query next, which
    // shows exactly one.
    EXPECT_TRUE(MsgBoxService::shown().empty());

    const OneRow failed = ReadOneRow("SELECT CustName FROM NOSUCHTABLE");
    EXPECT_EQ(failed.read, RowRead::Failed);
    EXPECT_FALSE(failed.row);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
}

TEST_F(OneRowRead, AReportedMissingRowShowsTheLayersBoxNamingTheTable)
{
    const OneRow missing = ReadOneRow("SELECT * FROM QVMT0040 WHERE CustCD = 'C9'", MissingRow::Report, "QVMT0040");
    EXPECT_EQ(missing.read, RowRead::Missing);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
    EXPECT_NE(MsgBoxService::shown()[0].text.find("QVMT0040"), std::string::npos);

    MsgBoxService::clear();
    // Under MissingRow::Report a found row shows nothing; the box is only for the missing case.
    EXPECT_TRUE(ReadOneRow("SELECT * FROM QVMT0040 WHERE CustCD = 'C1'", MissingRow::Report, "QVMT0040").found());
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(OneRowRead, ABuildShowsOneBoxForItsFirstMissingRow)
{
    // All three builders share one BuildReadState. It records that a required read failed and lets
    // only the first missing required row show its box.
    BuildReadState state;
    BuildRow optional("QVMT0040", state);
    BuildRow first("QVMT0040", state);
    BuildRow second("QVMT0050", state);
    // open returns true on a missing row and leaves the check to hasRow; only openRequired counts
    // a missing row as a failure.
    EXPECT_TRUE(optional.open("SELECT * FROM QVMT0040 WHERE CustCD = 'C9'"));   // the caller tests hasRow
    EXPECT_FALSE(optional.hasRow());
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_FALSE(state.failed);

    EXPECT_FALSE(first.openRequired("SELECT * FROM QVMT0040 WHERE CustCD = 'C8'"));
    // The second failure, on another table, adds no box: the one box shown names QVMT0040, the
    // table of the first failure.
    EXPECT_FALSE(second.openRequired("SELECT * FROM QVMT0050 WHERE PayDstCD = 'X'"));
    EXPECT_TRUE(state.failed);
    // After a failed openRequired, value reads as null rather than as stale data.
    EXPECT_TRUE(first.value("CustName").isNull());
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("QVMT0040"), std::string::npos);
}

}  // namespace

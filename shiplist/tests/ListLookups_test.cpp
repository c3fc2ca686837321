// The list's one-field look-ups: which rows they read, and what they give
// when the row is missing.
#include "ShipListDb.h"
#include "bShipList.h"

namespace {

using ListLookupsTest = ShipListDb;

TEST_F(ListLookupsTest, OrderTypeReadsOnlyALiveOrder)
{
    ASSERT_TRUE(DBExecute("UPDATE QVAC0010 SET OdrType = 2 WHERE AccNo = 3"));
    ASSERT_TRUE(DBExecute("UPDATE QVAC0010 SET OdrType = 2 WHERE AccNo = 4"));
    EXPECT_EQ(GetOrderType(3), 2);
    EXPECT_EQ(GetOrderType(4), 0);    // flagged deleted
    EXPECT_EQ(GetOrderType(99), 0);   // missing
}

TEST_F(ListLookupsTest, AnswerLimitFlagReadsOnlyALiveLineAndDefaultsToOne)
{
    ASSERT_TRUE(DBExecute("UPDATE QVSP0010 SET AnsLimUmu = 0 WHERE AccNo = 3"));
    EXPECT_EQ(GetAnsLimUmu(3, 1, 1), 0);
    EXPECT_EQ(GetAnsLimUmu(3, 1, 4), 1);    // line 3-1-4 is flagged deleted
    EXPECT_EQ(GetAnsLimUmu(3, 9, 1), 1);    // missing
}

TEST_F(ListLookupsTest, PriceAdoptionKindIsReadWhateverTheCustomersFlagAndRounded)
{
    struct Case {
        const char* cust;
        double stored;
        int dpoFlg;
        std::int16_t expected;
    };
    const Case cases[] = {
        {"A1", 1, 0, 1},
        {"A12", 1, 1, 1},     // flagged deleted: still read
        {"B1", 2.5, 0, 2},    // halves to the even number
        {"B0", 1.5, 0, 2},
        {"C1", 0.6, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cust);
        ASSERT_TRUE(DBExecute("UPDATE QVMT0040 SET TankaSaiyoKBN = " + std::to_string(c.stored) +
                              ", DpoFlg = " + std::to_string(c.dpoFlg) + " WHERE CustCD = '" + c.cust + "'"));
        EXPECT_EQ(GetCustTankaSaiyoKBN(c.cust), c.expected);
    }
    EXPECT_EQ(GetCustTankaSaiyoKBN("NOBODY"), 0);
    EXPECT_EQ(GetCustTankaSaiyoKBN("B1'"), 0);   // a quote in the code is part of it
}

TEST_F(ListLookupsTest, RemainingInstructionIsRoundedToFourPlacesAndTellsAFailedQuery)
{
    struct Case {
        int accSubNo;
        double indVal, shpVal;
        int dpoFlg;
        double expected;
    };
    const Case cases[] = {
        {1, 20, 12.5, 0, 7.5},
        {1, 1.00005, 0, 0, 1.0001},   // a half rounds up on the decimal form
        {1, 0.3, 0.1, 0, 0.2},        // not 0.19999999999999998
        {1, 5, 7.25, 0, 0},           // over-shipped: nothing remains
        {1, 20, 12.5, 1, 7.5},        // the order line's flag is not tested
    };
    double remaining = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indVal);
        ASSERT_TRUE(DBExecute("UPDATE QVAC0020 SET IndVal = " + DecimalText(c.indVal) + ", ShpVal = " +
                              DecimalText(c.shpVal) + ", DpoFlg = " + std::to_string(c.dpoFlg) +
                              " WHERE AccNo = 3 AND AccSubNo = " + std::to_string(c.accSubNo)));
        EXPECT_TRUE(GetRemainingIndVal(3, static_cast<std::int16_t>(c.accSubNo), remaining));
        EXPECT_DOUBLE_EQ(remaining, c.expected);
    }
    EXPECT_TRUE(GetRemainingIndVal(3, 9, remaining));   // no such order line
    EXPECT_EQ(remaining, 0);
    EXPECT_TRUE(MsgBoxService::shown().empty());

    Exec("DROP TABLE QVAC0020");
    remaining = -1;
    EXPECT_FALSE(GetRemainingIndVal(3, 1, remaining));
    EXPECT_EQ(remaining, 0);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
}

}  // namespace

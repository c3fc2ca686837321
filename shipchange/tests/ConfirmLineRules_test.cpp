// The rules of one line's cancellation and registration, one order per
// rule, all confirmed in one run: the order's shipment count, the answer
// flag, the slip-print flag, unit price by the customer's adoption kind and
// switch day, rounding by the customer's kind, the VAN-code rule, the
// delivery-key suffix of customer kind 9, the partial-delivery kind and the
// three ways of the remainder.
#include "ConfirmDb.h"

namespace {

class ConfirmLineRules : public ConfirmDb {
protected:
    void Populate(DbConnection& db) override
    {
        Add(db, DemoCompany{});
        auto customer = [&](const char* cd, const char* frc, int tanka, const char* print, const char* van,
                            int kind) {
            DemoCustomer c = CustomerOf(cd, "", van);
            c.frcKBN = frc;
            c.tankaSaiyoKBN = tanka;
            c.nohinPrintKBN = print;
            c.custKBN = kind;
            Add(db, c);
            DemoProduct p = ProductOf(cd, "H1", "", "", 100);
            p.swichTan = 120;
            p.swichDay = "20241110";
            Add(db, p);
        };
        customer("CY0", "0", 0, "1", "VAN0", 0);
        customer("CY1", "1", 1, "", "VAN1", 0);
        customer("CY2", "1", 0, "1", "VAN2", 0);
        customer("CV", "2", 0, "1", "103235AB", 9);

        auto shipped = [](double q, double slip) { return ShipmentOf(q, "", slip); };
        auto order = [&](double accNo, const char* cust, double price, int odrType,
                         std::vector<DemoOrderLine> lines) {
            Add(db, OrderOf(ProductOf(cust, "H1", "", "", price), accNo, odrType, "", std::move(lines)));
        };
        auto line = OrderLineOf;

        DemoShipment a = shipped(10, 501);
        a.ansLimUmu = 3;
        a.ansVal = 7;
        order(1001, "CY0", 20, 0, {line(10, {a})});
        DemoShipment b = shipped(3, 512);
        b.bunoCount = 2;
        order(1002, "CY0", 33.5, 0, {line(3, {b})});
        order(1003, "CY1", 50, 0, {line(3, {shipped(3, 513)})});
        order(1004, "CY1", 50, 0, {line(3, {shipped(3, 514)})});
        order(1010, "CY2", 33.5, 0, {line(3, {shipped(3, 515)})});
        DemoShipment v1 = shipped(5, 123);
        v1.denKBN = 15;
        v1.payKeyNo = "KV";
        order(1005, "CV", 10, 1, {line(5, {v1})});
        DemoShipment v2 = shipped(5, 124);
        v2.payKeyNo = "KW+00124";
        order(1006, "CV", 10, 1, {line(5, {v2})});
        DemoShipment open;
        open.shpSts = 1;
        open.shpVal = 0;
        order(1007, "CY0", 20, 0, {line(100, {shipped(100, 516), open})});
        order(1008, "CY0", 20, 0, {line(100, {shipped(100, 517)})});
        order(1009, "CY0", 20, 0, {line(50, {shipped(50, 518)}), line(50, {})});
        DemoProduct usd = ProductOf("CY0", "H1", "", "", 1);
        usd.currCD = "USD";
        Add(db, usd);
        DemoOrder f = OrderOf(usd, 1011, 0, "", {line(3, {shipped(3, 519)})});
        f.currCD = "USD";
        f.unitPrice = 1.2345;
        Add(db, f);
    }
};

TEST_F(ConfirmLineRules, EachRuleOnItsOwnOrder)
{
    const std::string shipOn = "20241112";
    std::vector<ConfirmRow> rows{
        ListRow(1, 1001, 1, 1, "0", 0),                              // quantity cell 0
        ListRow(2, 1002, 1, 1, "1", 3, shipOn, "20241113"),
        ListRow(3, 1003, 1, 1, "1", 3, "20241109", "20241109"),      // day before the switch
        ListRow(4, 1004, 1, 1, "1", 3, shipOn, "20241110"),          // switch day
        ListRow(5, 1010, 1, 1, "1", 3, shipOn, "20241113"),
        ListRow(6, 1005, 1, 1, "1", 5, "20241104", "20241105"),      // before the due date
        ListRow(7, 1006, 1, 1, "1", 5, "20241110", "20241110"),      // on the due date
        ListRow(8, 1007, 1, 1, "1", 60, shipOn, "20241113"),
        ListRow(9, 1008, 1, 1, "1", 110, shipOn, "20241113"),
        ListRow(10, 1009, 1, 1, "1", 50, shipOn, "20241113"),
        ListRow(11, 1011, 1, 1, "1", 3, shipOn, "20241113"),
    };
    const ConfirmOutcome out = ExecuteConfirm(rows, Setup());
    ASSERT_TRUE(out.completed) << (MsgBoxService::shown().empty() ? "" : MsgBoxService::shown()[0].text);

    auto lineCol = [](double accNo, int shpSubNo, const std::string& col) {
        return Value("SELECT " + col + " FROM QVSP0010 WHERE AccNo = " + DecimalText(accNo)
                     + " AND ShpSubNo = " + std::to_string(shpSubNo));
    };
    auto orderCol = [](double accNo, const std::string& col) {
        return Value("SELECT " + col + " FROM QVAC0010 WHERE AccNo = " + DecimalText(accNo));
    };

    // A row whose quantity reads 0 lowers the order's shipment count; the
    // answer of a line without the answer flag 1 stays; print kind "1" gives 0.
    EXPECT_EQ(orderCol(1001, "ShpCount"), "0");
    EXPECT_EQ(lineCol(1001, 1, "AnsVal"), "7");
    EXPECT_EQ(lineCol(1001, 1, "PrintFlg"), "0");
    EXPECT_EQ(lineCol(1001, 1, "RSV3"), "0");
    // Rows showing a quantity leave the count.
    EXPECT_EQ(orderCol(1002, "ShpCount"), "1");

    // Yen 33.5 x 3: truncated for FrcKBN 0, rounded up for 1; the whole
    // order shipped again: status 3, partial-delivery kind 3 with two
    // deliveries before, the slip number kept.
    EXPECT_EQ(lineCol(1002, 1, "ShpKin"), "100");
    EXPECT_EQ(lineCol(1010, 1, "ShpKin"), "101");
    EXPECT_EQ(lineCol(1002, 1, "BunoKBN"), "3");
    EXPECT_EQ(lineCol(1010, 1, "BunoKBN"), "1");
    EXPECT_EQ(lineCol(1002, 1, "ShpNo"), "512");
    EXPECT_EQ(orderCol(1002, "ShpSts"), "3");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE AccNo = 1002"), "1");

    // Product prices: 100 before the switch day, 120 from it; a blank
    // print kind gives 0.
    EXPECT_EQ(lineCol(1003, 1, "Tan"), "100");
    EXPECT_EQ(lineCol(1003, 1, "ShpKin"), "300");
    EXPECT_EQ(lineCol(1004, 1, "Tan"), "120");
    EXPECT_EQ(lineCol(1004, 1, "ShpKin"), "360");
    EXPECT_EQ(lineCol(1004, 1, "PrintFlg"), "0");

    // VAN code 103235, customer kind 9, item-added method: the slip number
    // as the key's suffix, sub number 0; the remark by the arrival date,
    // the bar code by the slip kind.
    EXPECT_EQ(lineCol(1005, 1, "PayKeyNo"), "KV+00123");
    EXPECT_EQ(lineCol(1005, 1, "PayKeySubNo"), "0");
    EXPECT_EQ(lineCol(1005, 1, "Biko"), "  1");
    EXPECT_EQ(lineCol(1005, 1, "OdrBarCD"), "10");
    EXPECT_EQ(lineCol(1006, 1, "PayKeyNo"), "KW+00124");
    EXPECT_EQ(lineCol(1006, 1, "Biko"), "");
    EXPECT_EQ(lineCol(1006, 1, "OdrBarCD"), "00");

    // An unshipped line of the order line takes the remainder; none is added.
    EXPECT_EQ(lineCol(1007, 2, "ShpVal"), "40");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE AccNo = 1007"), "2");
    EXPECT_EQ(orderCol(1007, "ZanVal"), "40");
    EXPECT_EQ(orderCol(1007, "ShpSts"), "2");

    // Over-shipped within the order: remainder -10, status 3, no remainder line.
    EXPECT_EQ(orderCol(1008, "ZanVal"), "-10");
    EXPECT_EQ(orderCol(1008, "ShpVal"), "110");
    EXPECT_EQ(orderCol(1008, "ShpSts"), "3");
    EXPECT_EQ(lineCol(1008, 1, "BunoKBN"), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE AccNo = 1008"), "1");

    // The order's remainder is on another order line: a line of 0 is added
    // under this one.
    EXPECT_EQ(lineCol(1009, 2, "AccSubNo"), "1");
    EXPECT_EQ(lineCol(1009, 2, "ShpVal"), "0");
    EXPECT_EQ(lineCol(1009, 2, "ShpSts"), "1");
    EXPECT_EQ(lineCol(1009, 1, "BunoKBN"), "2");

    // A foreign-currency line: the price and amount in the currency, the
    // amount to three decimals by the customer's rounding (truncated).
    EXPECT_EQ(lineCol(1011, 1, "Tan"), "0");
    EXPECT_EQ(lineCol(1011, 1, "ShpKin"), "0");
    EXPECT_EQ(lineCol(1011, 1, "GaiTan"), "1.2345");
    EXPECT_EQ(lineCol(1011, 1, "GaiKin"), "3.703");
}

} // namespace

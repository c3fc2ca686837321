// The delivery key of a re-shipped line: which other lines make a key
// taken, which slip kinds are tested at all, and the cut of a suffixed key
// to its 23 characters.
#include "ConfirmDb.h"

namespace {

// Fixture with one company and two customers, C0 of kind 0 and C9 of kind 9, each with product H1
// priced at 10; every order has a single order line built from the listed shipments.
class ConfirmPayKey : public ConfirmDb {
protected:
    void Populate(DbConnection& db) override
    {
        std::string e;
        Ok(InsertDemoCompany(db, DemoCompany{}, &e), e);
        for (int kind : {0, 9}) {
            DemoCustomer c;
            c.custCD = kind == 9 ? "C9" : "C0";
            c.custKBN = kind;
            Ok(InsertDemoCustomer(db, c, &e), e);
            DemoProduct p;
            p.custCD = c.custCD;
            p.hinCD = "H1";
            p.accTan = 10;
            Ok(InsertDemoProduct(db, p, &e), e);
        }
        // A shipped line (status 3) gets slip 300 and any other status gets 0; slip kind 2 and a
        // zero deleted flag are the defaults, so a case overrides only what it tests.
        auto shipment = [](int sts, double q, const char* key, int denKbn = 2, int dpo = 0) {
            DemoShipment s;
            s.shpSts = sts;
            s.shpVal = q;
            s.shpNo = sts == 3 ? 300 : 0;
            s.denKBN = denKbn;
            s.dpoFlg = dpo;
            s.shpDate = "20241105";
            s.arvExpDate = "20241106";
            s.payKeyNo = key;
            return s;
        };
        auto order = [&](double accNo, const char* cust, int odrType, std::vector<DemoShipment> lines) {
            DemoOrder o;
            o.accNo = accNo;
            o.custCD = cust;
            o.hinCD = "H1";
            o.unitPrice = 10;
            o.odrType = odrType;
            DemoOrderLine l;
            l.limDate = "20241110";
            // The order line's quantity is the sum of its shipments, e.g. 5 + 0 + 5 + 5 = 15 for
            // order 2001.
            l.indVal = 0;
            for (const DemoShipment& s : lines)
                l.indVal += s.shpVal;
            l.shipments = std::move(lines);
            o.lines = {l};
            Ok(InsertDemoOrder(db, o, &e), e);
        };
        // Lines carrying a key that does or does not make it taken.
        order(2001, "C0", 0,
              {shipment(3, 5, "KT"), shipment(3, 0, "KZ"), shipment(1, 5, "KN"), shipment(3, 5, "KD", 2, 1)});
        order(2002, "C0", 0, {shipment(3, 5, "KO")});
        // Slip kind 0: the key is not tested, although line 2 carries it.
        order(2003, "C0", 0, {shipment(3, 5, "KS", 0), shipment(3, 5, "KS")});
        // Item-added method, customer kind 9, slip 123: a 20-character key
        // with its suffix "+00123" is 26 characters long.
        DemoShipment longKey = shipment(3, 5, "ABCDEFGHIJKLMNOPQRST");
        longKey.shpNo = 123;
        order(2004, "C9", 1, {longKey});
    }
};

TEST_F(ConfirmPayKey, OnlyAnotherLiveShippedLineOfTheOrderWithAQuantityTakesTheKey)
{
    struct Case {
        const char* name;
        double accNo;
        const char* key;
        // True when IsPayKeyNoFree is expected to find the key not taken for that order.
        bool free;
    };
    const Case cases[] = {
        {"a live shipped line with a quantity", 2001, "KT", false},
        {"a shipped line of quantity 0", 2001, "KZ", true},
        {"a line not shipped", 2001, "KN", true},
        {"a deleted line", 2001, "KD", true},
        {"a line of another order", 2001, "KO", true},
        {"the same line under its own order", 2002, "KO", false},
        {"no line at all", 2001, "KX", true},
    };
    for (const Case& c : cases) {
        bool failed = false;
        // Every case also expects the failure flag to stay false, so a free answer cannot come
        // from a failed lookup.
        EXPECT_EQ(IsPayKeyNoFree(c.accNo, c.key, &failed), c.free) << c.name;
        EXPECT_FALSE(failed) << c.name;
    }
}

TEST_F(ConfirmPayKey, SlipKindZeroIsNotTestedAndALongSuffixedKeyIsCutTo23Characters)
{
    // Both rows are 変更 rows re-shipping 5 on the same days, so only the slip kind and the key
    // length differ between them.
    std::vector<ConfirmRow> rows{ListRow(1, 2003, 1, 1, "1", 5, "20241112", "20241113"),
                                 ListRow(2, 2004, 1, 1, "1", 5, "20241112", "20241113")};
    const ConfirmOutcome out = ExecuteConfirm(rows, Setup());
    ASSERT_TRUE(out.completed) << (MsgBoxService::shown().empty() ? "" : MsgBoxService::shown()[0].text);
    EXPECT_FALSE(out.focus);

    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 2003 AND ShpSubNo = 1"), "3");
    EXPECT_EQ(Value("SELECT PayKeyNo FROM QVSP0010 WHERE AccNo = 2003 AND ShpSubNo = 1"), "KS");

    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 2004"), "3");
    // The 26-character suffixed key keeps its first 23 characters: all 20 of the key plus "+00".
    EXPECT_EQ(Value("SELECT PayKeyNo FROM QVSP0010 WHERE AccNo = 2004"), "ABCDEFGHIJKLMNOPQRST+00");
    EXPECT_EQ(Value("SELECT PayKeySubNo FROM QVSP0010 WHERE AccNo = 2004"), "0");
    // The slip number that built the suffix stays on the line.
    EXPECT_EQ(Value("SELECT ShpNo FROM QVSP0010 WHERE AccNo = 2004"), "123");
}

} // namespace

// Several desks on one database: two copies of the entry program list the
// same unshipped lines, and the second registers from a list that the
// first run has made stale. The second run must not ship, save or book a
// line twice: it stops at the line, names it in the summary, leaves the
// database as the first run left it and appends no EDI record for it or
// for any row after it.
#include "EntryDb.h"

#include "bFileIO.h"
#include "bMessage.h"

namespace {

class EntryTwoDesks : public EntryDb {
protected:
    std::string Out(const std::string& name) const { return dir.file(name); }

    void Populate(DbConnection& db) override
    {
        std::string e;
        DemoCompany co;
        co.shpDenNo = 500;
        Ok(InsertDemoCompany(db, co, &e), e);
        DemoCustomer c;
        c.custCD = "C1";
        c.custName = "得意先";
        c.vanCD = "VAN-C1";
        c.shpInfKBN = 4;
        c.shpInfPath = Out("SHP-C1.TXT");
        c.nohinKBN = 5;
        c.nohinPath = Out("NOH-C1.TXT");
        Ok(InsertDemoCustomer(db, c, &e), e);
        DemoProduct p;
        p.custCD = "C1";
        p.hinCD = "H1";
        p.hinName = "PART";
        p.accHinCD = "ACC-1";
        p.accTan = 20;
        Ok(InsertDemoProduct(db, p, &e), e);
        for (int i = 1; i <= 2; ++i) {
            DemoOrder o;
            o.accNo = 1001 * i;
            o.custCD = "C1";
            o.hinCD = "H1";
            o.hinName = "PART";
            o.accHinCD = "ACC-1";
            o.unitPrice = 20;
            o.odrType = 0;
            o.odrNo = "ODR-" + std::to_string(i);
            DemoOrderLine l;
            l.indVal = 10;
            l.limDate = "20241110";
            DemoShipment s;
            s.shpVal = 4;
            s.shpDate = "20241105";
            s.arvExpDate = "20241106";
            s.payKeyNo = "K" + std::to_string(i);
            l.shipments = {s};
            o.lines = {l};
            Ok(InsertDemoOrder(db, o, &e), e);
        }
    }

    // Everything a run may change: both orders, the slip counter and the files.
    std::vector<std::string> Everything()
    {
        std::vector<std::string> all = OrderState(1001);
        for (auto& r : OrderState(2002))
            all.push_back(r);
        all.push_back("slip=" + Value("SELECT ShpDenNo FROM QVMT0010"));
        for (const char* f : {"SHP-C1.TXT", "NOH-C1.TXT"})
            all.push_back(std::string(f) + "=" + ReadFileBytes(Out(f)));
        return all;
    }
};

struct StaleCase {
    const char* name;
    const char* other;     // what the other desk did to order 1001's line
    double secondQty;      // the second desk's quantity (-1: as listed)
    bool secondSelects;
    int msgNo;             // how the box says the line stands now
};

void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

const StaleCase kStale[] = {
    {"RegisteredTwice", "register", -1, true, 6},
    {"EditedAfterTheOtherRegistered", "register", 3, false, 6},
    {"EditedAndRegisteredAfterTheOtherRegistered", "register", 3, true, 6},
    {"RegisteredAfterTheOtherDeletedTheLine", "delete", -1, true, 13},
};

class EntryStaleList : public EntryTwoDesks, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(EntryStaleList, SecondRunStopsAtTheLineAndChangesNothing)
{
    const StaleCase& c = GetParam();
    // Both desks list the lines before either registers.
    std::vector<entry::EntryRow> first{EntryRowOf(1, 1001, 1, 1, true)};
    std::vector<entry::EntryRow> second{EntryRowOf(1, 1001, 1, 1, c.secondSelects, c.secondQty),
                                        EntryRowOf(2, 2002, 1, 1, true)};

    if (std::string(c.other) == "register")
        ASSERT_TRUE(entry::RegisterShipments(first, EntrySetup()).result);
    else
        Exec("DELETE FROM QVSP0010 WHERE AccNo = 1001");
    const auto afterFirst = Everything();
    MsgBoxService::clear();

    const entry::RegistrationOutcome out = entry::RegisterShipments(second, EntrySetup());

    EXPECT_FALSE(out.result);
    EXPECT_TRUE(out.stopped);
    EXPECT_FALSE(out.reload);   // nothing was done to read back
    EXPECT_EQ(Everything(), afterFirst);   // no line, total, sales row, slip number or record
    const std::vector<std::string> expected{
        Summary(true, 0, 0, 0, 0, 0, "受注№ 1001　受注明細№ 1　出荷明細№ 1：" + GetMsgText(c.msgNo))};
    std::vector<std::string> texts;
    for (const auto& b : MsgBoxService::shown())
        texts.push_back(b.text);
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(MsgBoxService::shown().back().title, "注意");
}

INSTANTIATE_TEST_SUITE_P(TwoCopies, EntryStaleList, ::testing::ValuesIn(kStale),
                         [](const ::testing::TestParamInfo<StaleCase>& i) { return std::string(i.param.name); });

// The line moves on under the registration's own transaction (a trigger
// ships it when the order is updated): the line update finds no unshipped
// row, and the order and order line updated before it go back with the
// rollback.
TEST_F(EntryTwoDesks, ALineUpdateThatFindsNoUnshippedRowStopsTheRun)
{
    Native("CREATE TRIGGER Moved AFTER UPDATE ON QVAC0020 WHEN NEW.AccNo = 1001 "
           "BEGIN UPDATE QVSP0010 SET ShpSts = 2 WHERE AccNo = 1001; END");
    const auto before = Everything();
    std::vector<entry::EntryRow> rows{EntryRowOf(1, 1001, 1, 1, true), EntryRowOf(2, 2002, 1, 1, true)};

    const entry::RegistrationOutcome out = entry::RegisterShipments(rows, EntrySetup());

    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(Everything(), before);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    // Named as the run found it, inside its transaction: not shipped, yet
    // not as the run expected, so not updated.
    EXPECT_EQ(MsgBoxService::shown()[0].text,
              Summary(true, 0, 0, 0, 0, 0, "受注№ 1001　受注明細№ 1　出荷明細№ 1：" + GetMsgText(17)));
}

} // namespace

// The re-creation and the entry program's registration side by side on one
// customer's files, each in a program of its own: the desks take turns at
// the files and at the database instead of stopping each other, both runs
// go through, and every record in the files is one the database backs.
#include "EntryDb.h"
#include "OtherProgram.h"

#include "bRecreateRun.h"
#include "bShipment.h"

#include <algorithm>
#include <map>

namespace {

constexpr int kEach = 150;

class RecreateBesideRegistration : public EntryC1Db {
protected:
    void PopulateOrders(DbConnection& db) override
    {
        ASSERT_TRUE(db.ExecuteNative("BEGIN"));
        // Orders 10000.. shipped (slips 900000..), to re-create; orders
        // 20000.. not shipped yet, to register.
        for (int i = 0; i < 2 * kEach; ++i) {
            const bool shipped = i < kEach;
            InsertOrderC1(db, shipped ? 10000 + i : 20000 + i - kEach, "ODR" + std::to_string(i),
                          {{4, ShipmentOf(4, "K" + std::to_string(i), shipped ? 900000 + i : 0)}});
        }
        ASSERT_TRUE(db.ExecuteNative("COMMIT"));
    }

    // The records of a file, each `length` bytes and CR LF.
    static std::vector<std::string> Records(const std::string& bytes, std::size_t length)
    {
        std::vector<std::string> out;
        EXPECT_EQ(bytes.size() % (length + 2), 0u);
        for (std::size_t at = 0; at + length + 2 <= bytes.size(); at += length + 2) {
            EXPECT_EQ(bytes.substr(at + length, 2), "\r\n");
            out.push_back(bytes.substr(at, length));
        }
        return out;
    }
};

TEST_F(RecreateBesideRegistration, BothRunsGoThroughAndEveryRecordIsBackedByTheDatabase)
{
    std::vector<ListRowValues> toRecreate;
    std::vector<entry::EntryRow> toRegister;
    for (int i = 0; i < kEach; ++i) {
        toRecreate.push_back(LineRowValues(10000 + i, 1, 1, "0"));
        toRegister.push_back(EntryRowOf(i + 1, 20000 + i, 1, 1, true));
    }
    const entry::RegistrationSetup setup = EntrySetup();
    DBClose();

    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const auto desk = [&](const std::string& boxes, const std::function<bool()>& run) {
        return StartChild([&, boxes, run] {
            if (!DBOpen(path, false, kListRunConnect) || !LoadCompanyInfo())
                return 3;
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 0)   // both start when the pipe closes
                return 4;
            MsgBoxService::clear();
            const bool through = run();
            std::string texts;
            for (const auto& b : MsgBoxService::shown())
                texts += b.title + "|" + b.text + "\n";
            WriteFileBytes(boxes, texts);
            return through ? 0 : 1;
        });
    };
    const pid_t recreation = desk(dir.file("recreate.txt"), [&] {
        ShpInfProcKind = 1;
        return RecreateRows(toRecreate, true, ChangeProgramEdiWriters()).completed;
    });
    const pid_t registration = desk(dir.file("register.txt"), [&] {
        std::vector<entry::EntryRow> rows = toRegister;
        return entry::RegisterShipments(rows, setup).result;
    });
    close(go[0]);
    close(go[1]);
    EXPECT_EQ(WaitChild(recreation), 0) << ReadFileBytes(dir.file("recreate.txt"));
    EXPECT_EQ(WaitChild(registration), 0) << ReadFileBytes(dir.file("register.txt"));
    OpenDb();

    // Every registration is in the database.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE AccNo >= 20000 AND ShpSts = 3"), std::to_string(kEach));
    EXPECT_EQ(Value("SELECT ShpDenNo FROM QVMT0010"), std::to_string(500 + kEach));
    // The slips the files must carry: the re-created lines' and the
    // registered lines', each once in each file.
    std::vector<long long> slips;
    RecordsetPtr rs = DBOpenRecordset("SELECT ShpNo FROM QVSP0010 WHERE ShpSts = 3", true);
    for (; !RsEOF(rs); RsMoveNext(rs))
        slips.push_back(static_cast<long long>(rs->Field("ShpNo").toDouble()));
    RsClose(rs);
    ASSERT_EQ(slips.size(), 2u * kEach);
    std::sort(slips.begin(), slips.end());

    const std::vector<std::string> shipments = Records(ReadFileBytes(shp), 1438);
    ASSERT_EQ(shipments.size(), 2u * kEach);
    std::vector<long long> shipmentSlips;
    for (std::size_t i = 0; i < shipments.size(); ++i) {
        // Numbered one after the other whichever desk appended.
        const std::string seq = std::to_string(i + 1);
        EXPECT_EQ(shipments[i].substr(0, 5), std::string(5 - seq.size(), '0') + seq) << "record " << i + 1;
        EXPECT_EQ(shipments[i][89], '1') << "record " << i + 1;
        shipmentSlips.push_back(std::stoll(shipments[i].substr(269, 10)));
    }
    std::sort(shipmentSlips.begin(), shipmentSlips.end());
    EXPECT_EQ(shipmentSlips, slips);

    const std::vector<std::string> deliveries = Records(ReadFileBytes(noh), 2000);
    ASSERT_EQ(deliveries.size(), 2u * kEach);
    std::vector<long long> deliverySlips;
    for (const std::string& d : deliveries)
        deliverySlips.push_back(std::stoll(d.substr(0, 10)));
    std::sort(deliverySlips.begin(), deliverySlips.end());
    EXPECT_EQ(deliverySlips, slips);
}

} // namespace

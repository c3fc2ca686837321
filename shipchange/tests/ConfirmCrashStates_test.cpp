// Every state a power cut could leave while the change program cancels one
// line and cancels and ships again another (three transactions: the
// shipment information of each, the delivery record of the re-shipment),
// and the next program's start on each: the files hold exactly the records
// of the rows the database committed.
#include "ConfirmDb.h"
#include "ShippedDemoLine.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

class ConfirmCrashStates : public ConfirmDb {
protected:
    std::string edi = dir.file("edi");
    std::string shp = edi + "/SHP.TXT";
    std::string noh = edi + "/NOH.TXT";

    void Populate(DbConnection& db) override
    {
        fs::create_directories(edi);
        InsertCustomerC1(db, shp, noh);
        InsertOrdersC1(db, 2, [](int i) { return ShippedDemoLine("K" + std::to_string(i)); });
    }
    std::string LineOf(double accNo)
    {
        return Values("QVSP0010", {"ShpSts", "ShpVal"}, " WHERE AccNo = " + DecimalText(accNo) + " AND ShpSubNo = 1");
    }
};

TEST_F(ConfirmCrashStates, TheFilesHoldExactlyTheCommittedRowsInEveryState)
{
    const ConfirmSetup setup = Setup();
    const int states = CheckEveryCrashState(
        edi, {shp, noh},
        [&] {
            std::vector<ConfirmRow> rows{ListRow(1, 10000, 1, 1, "0"),
                                         ListRow(2, 10001, 1, 1, "1", 6, "20241112", "20241113")};
            ExecuteConfirm(rows, setup);
        },
        // Shipment information: a record for each transaction; the
        // delivery record: the re-shipment's.
        [&](const std::string& file, const std::string& appended) {
            if (file == noh)
                return std::vector<std::string>{"", "", appended};
            const std::size_t third = appended.size() / 3;
            return std::vector<std::string>{appended.substr(0, third), appended.substr(third, third),
                                            appended.substr(2 * third)};
        },
        [&] {
            return std::vector<bool>{LineOf(10000) == "1/10", LineOf(10001) != "3/10", LineOf(10001) == "3/6"};
        });
    std::cout << "cancellation and re-shipment: " << states << " crash states checked\n";
    RecordProperty("crash_states", states);
}

} // namespace

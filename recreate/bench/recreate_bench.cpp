// Timing of the re-creation run: 1,000 selected shipped lines of a customer
// that receives both shipment information ("2G") and delivery information
// ("999G"), the run answered Yes, next to the floor of calling the two
// writers directly for the same lines. Three figures:
//   BM_RecreateSelectedRows  the list's 再作成 as the user starts it: every
//                            grid row read, the records written, the box shown;
//   BM_RecreateRows          the run over rows already read;
//   BM_WritersDirect         WriteShipmentInfoRecord and WriteDeliveryInfoRecord
//                            called for each line, nothing else.
// The database is never written by any of them; each iteration starts from
// empty output files, and only the run itself is timed.
//
// Run: QT_QPA_PLATFORM=offscreen build/recreate/bench/recreate_bench
#include "ListBench.h"
#include "SC030111Recreate.h"
#include "bEdiWriters.h"
#include "bRecreateRun.h"
#include "bShipment.h"

#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 1000;
const std::string kConnect = ";PWD=Recreate-Bench";

const RunBenchFolder& P()
{
    static RunBenchFolder p("recreate_bench");
    return p;
}

// The lines shipped in full with slips 5000.., opened as the program's
// database (never written).
bool MakeDatabase()
{
    return MakeRunBenchDatabase(P(), P().db, kConnect, DemoCompany{}, {RunBenchProduct()}, kRows,
                                [](int i) {
                                    DemoShipment s = RunBenchShipment(i, 10);
                                    s.shpSts = 3;
                                    s.shpNo = 5000 + i;
                                    return RunBenchOrder(i, s);
                                })
           && FreshRunBenchCopy(P(), P().db, kConnect);
}

void EmptyOutputFiles()
{
    fs::remove(P().shp);
    fs::remove(P().nohin);
}

// The list of the customer's lines, every row selected.
std::unique_ptr<SC030111Recreate> LoadedList()
{
    ListCustCD = "C1";
    ListDateKind = "SHPDATE";
    ListSQL.clear();
    auto list = std::make_unique<SC030111Recreate>();
    list->LoadShipmentList();
    SelectRowBlock(list->spdDetail, 1, list->RowCount());
    return list;
}

bool ExpectWritten(benchmark::State& state)
{
    const auto size = [](const std::string& f) { return fs::exists(f) ? fs::file_size(f) : 0; };
    if (size(P().shp) != kRows * 1440ull || size(P().nohin) != kRows * 2002ull) {
        state.SkipWithError("not every record was written");
        return false;
    }
    return true;
}

// Each iteration from empty output files (the question, when the run asks
// one, answered Yes): run() timed, then every record must be there.
template <class Run>
void TimeRecreation(benchmark::State& state, Run run, bool asksFirst = false)
{
    ForEachIteration(state, [&] {
        EmptyOutputFiles();
        MsgBoxService::clear();
        if (asksFirst)
            MsgBoxService::setNextAnswer(MsgAnswer::Yes);
        return TimeIteration(state, "run stopped", run) && ExpectWritten(state);
    });
    state.counters["rows"] = kRows;
}

void BM_RecreateSelectedRows(benchmark::State& state)
{
    std::unique_ptr<SC030111Recreate> list = LoadedList();
    if (list->RowCount() != kRows) {
        state.SkipWithError("list not loaded");
        return;
    }
    TimeRecreation(state, [&] { return list->RecreateSelectedRows(); }, true);
}

void BM_RecreateRows(benchmark::State& state)
{
    std::vector<ListRowValues> rows;
    {
        std::unique_ptr<SC030111Recreate> list = LoadedList();
        for (int r = 1; r <= list->RowCount(); ++r) {
            list->ReadGridRow(static_cast<std::int16_t>(r));
            rows.push_back(RowValues);
        }
    }
    TimeRecreation(state, [&] { return RecreateRows(rows, true, ChangeProgramEdiWriters()).completed; });
}

void BM_WritersDirect(benchmark::State& state)
{
    std::vector<EdiLine> lines;
    for (int i = 0; i < kRows; ++i)
        lines.push_back(EdiLineFromTexts(std::to_string(100000 + i), "1", "1", "C1"));
    const EdiWriterSetup setup = ChangeProgramEdiWriters();
    ShpInfProcKind = 1;
    TimeRecreation(state, [&] {
        int shp = 0;
        int nohin = 0;
        bool ok = true;
        for (const EdiLine& line : lines)
            ok = ok && WriteShipmentInfoRecord(line, setup, shp) && WriteDeliveryInfoRecord(line, setup, nohin);
        return ok;
    });
}

BENCHMARK(BM_RecreateSelectedRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecreateRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WritersDirect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return RunRunBenchmarks(argc, argv, "QV030601", P(), true, MakeDatabase); }

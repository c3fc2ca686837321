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
#include "DemoData.h"
#include "GridControl.h"
#include "MsgBox.h"
#include "SC030111Recreate.h"
#include "bDAO.h"
#include "bEdiWriters.h"
#include "bListRow.h"
#include "bRecreateRun.h"
#include "bSC030111.h"
#include "bShipment.h"
#include "bStartup.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 1000;
const std::string kConnect = ";PWD=Recreate-Bench";

struct Paths {
    fs::path dir = fs::temp_directory_path() / ("recreate_bench_" + std::to_string(getpid()));
    std::string db = (dir / "QVDB0010.MDB").string();
    std::string shp = (dir / "SHP.TXT").string();
    std::string nohin = (dir / "NOH.TXT").string();
};
const Paths& P()
{
    static Paths p;
    return p;
}

bool MakeDatabase()
{
    fs::create_directories(P().dir);
    if (!DBCreateDatabase(P().db, kConnect))
        return false;
    auto db = DbConnection::Open(P().db, false, kConnect);
    std::string e;
    if (!db || !CreateDemoSchema(*db, &e))
        return false;
    DemoCompany co;
    DemoCustomer c;
    c.custCD = "C1";
    c.vanCD = "VAN1";
    c.shpInfKBN = 4;
    c.shpInfPath = P().shp;
    c.nohinKBN = 5;
    c.nohinPath = P().nohin;
    DemoProduct p;
    p.custCD = "C1";
    p.hinCD = "H1";
    p.accTan = 20;
    bool ok = InsertDemoCompany(*db, co, &e) && InsertDemoCustomer(*db, c, &e) && InsertDemoProduct(*db, p, &e)
              && db->ExecuteNative("BEGIN");
    for (int i = 0; ok && i < kRows; ++i) {
        DemoOrder o;
        o.accNo = 100000 + i;
        o.custCD = "C1";
        o.hinCD = "H1";
        o.odrNo = "ODR" + std::to_string(i);
        o.unitPrice = 20;
        DemoOrderLine l;
        l.indVal = 10;
        l.limDate = "20241110";
        DemoShipment s;
        s.shpSts = 3;
        s.shpVal = 10;
        s.shpDate = "20241105";
        s.arvExpDate = "20241106";
        s.shpNo = 5000 + i;
        s.payKeyNo = "K" + std::to_string(i);
        l.shipments = {s};
        o.lines = {l};
        ok = InsertDemoOrder(*db, o, &e);
    }
    ok = ok && db->ExecuteNative("COMMIT");
    if (!ok)
        std::fprintf(stderr, "database: %s\n", e.c_str());
    return db->Close() && ok && DBOpen(P().db, false, kConnect) && LoadCompanyInfo();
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
    GridControl* g = list->spdDetail;
    g->SetBlockMode(true);
    g->SetCol(1);
    g->SetCol2(kListColCount);
    g->SetRow(1);
    g->SetRow2(list->RowCount());
    g->Action(GridAction::SelectBlock);
    g->SetBlockMode(false);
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

void BM_RecreateSelectedRows(benchmark::State& state)
{
    std::unique_ptr<SC030111Recreate> list = LoadedList();
    if (list->RowCount() != kRows) {
        state.SkipWithError("list not loaded");
        return;
    }
    for (auto _ : state) {
        EmptyOutputFiles();
        MsgBoxService::clear();
        MsgBoxService::setNextAnswer(MsgAnswer::Yes);
        const auto t0 = std::chrono::steady_clock::now();
        const bool done = list->RecreateSelectedRows();
        const auto t1 = std::chrono::steady_clock::now();
        if (!done || !ExpectWritten(state))
            return;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["rows"] = kRows;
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
    for (auto _ : state) {
        EmptyOutputFiles();
        MsgBoxService::clear();
        const auto t0 = std::chrono::steady_clock::now();
        const RecreateOutcome out = RecreateRows(rows, true, ChangeProgramEdiWriters());
        const auto t1 = std::chrono::steady_clock::now();
        if (!out.completed || !ExpectWritten(state))
            return;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["rows"] = kRows;
}

void BM_WritersDirect(benchmark::State& state)
{
    std::vector<EdiLine> lines;
    for (int i = 0; i < kRows; ++i)
        lines.push_back(EdiLineFromTexts(std::to_string(100000 + i), "1", "1", "C1"));
    const EdiWriterSetup setup = ChangeProgramEdiWriters();
    ShpInfProcKind = 1;
    for (auto _ : state) {
        EmptyOutputFiles();
        MsgBoxService::clear();
        int shp = 0;
        int nohin = 0;
        bool ok = true;
        const auto t0 = std::chrono::steady_clock::now();
        for (const EdiLine& line : lines)
            ok = ok && WriteShipmentInfoRecord(line, setup, shp) && WriteDeliveryInfoRecord(line, setup, nohin);
        const auto t1 = std::chrono::steady_clock::now();
        if (!ok || !ExpectWritten(state))
            return;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["rows"] = kRows;
}

BENCHMARK(BM_RecreateSelectedRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecreateRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WritersDirect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    MsgBoxService::setTestMode(true);
    SetProgramId("QV030601");
    if (!MakeDatabase()) {
        std::fprintf(stderr, "could not build the fixture database\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DBClose();
    std::error_code ec;
    fs::remove_all(P().dir, ec);
    return 0;
}

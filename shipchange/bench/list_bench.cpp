// How fast the change list loads 10,000 shipped lines: the list's whole
// load (query, row texts, grid through SpreadX with redraw off) against
// the bare query reading the same rows. Run:
//   QT_QPA_PLATFORM=offscreen build/shipchange/bench/list_bench
// items_per_second is rows per second. The whole load should stay within
// twice the bare query.
#include "ListBench.h"
#include "SC030111Change.h"

namespace {

constexpr int kRows = kListBenchRows;
const char* const kConnect = ";PWD=List-Bench-Key";

// 2,000 orders with one order line and five shipped lines each.
bool MakeListDatabase(const std::string& path)
{
    return MakeBenchDatabase(path, kConnect,
                             ListBenchOrdersSql([](int) { return std::string("12.5,1,2"); },
                                                [](int, int) { return std::string("20,3"); }));
}

void BM_BareQuery(benchmark::State& state) { BareQuery(state, ListBenchQuery(ShipmentListMode::Shipped), kRows); }

void BM_ListLoad(benchmark::State& state) { TimeListLoad<SC030111Change>(state); }

void BM_QueryAndRowTexts(benchmark::State& state)
{
    const std::string sql = ListBenchQuery(ShipmentListMode::Shipped);
    std::vector<std::string> rows;
    for (auto _ : state)
        LoadShipmentRows(sql, rows);
    if (rows.size() != kRows)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_QueryAndRowTexts)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ListLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return RunScreenBenchmarks(argc, argv, MakeListDatabase); }

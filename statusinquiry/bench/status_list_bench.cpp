// How fast the status list loads 10,000 shipment lines: its whole load
// (query, marks, row texts, red rows, grid through SpreadX with redraw off)
// against the bare query reading the same rows, and, for comparison, what
// one read of the order per line would add. Run:
//   QT_QPA_PLATFORM=offscreen build/statusinquiry/bench/status_list_bench
// items_per_second is lines per second.
#include "BenchDb.h"
#include "GridControl.h"
#include "SC030210.h"
#include "bQV030201.h"
#include "bSC030210.h"
#include "bValue.h"

#include <string>

namespace {

constexpr int kOrders = 2000;
constexpr int kLinesPerOrder = 5;
constexpr int kRows = kOrders * kLinesPerOrder;
const char* const kConnect = ";PWD=Status-Bench-Key";

// 2,000 orders of 40 customers with five lines each, every status among
// them; none of an order shipped in full, so every line is listed.
bool MakeStatusDatabase(const std::string& path)
{
    std::string sql;
    for (int a = 1; a <= kOrders; ++a) {
        const std::string acc = std::to_string(a);
        const std::string cust = "C" + std::to_string(a % 40);
        sql += "INSERT INTO QVAC0010 (AccNo, CustCD, AccDate, HinCD, HinName, ShpSts, DpoFlg) VALUES (" + acc + ",'" +
               cust + "','202611" + Two(1 + a % 28) + "','HIN','NAME',2,0);";
        for (int s = 1; s <= kLinesPerOrder; ++s) {
            const std::string day = Two(1 + (a * 7 + s) % 28);
            const int sts = 1 + (a + s) % 5;
            sql += "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, OdrNo, CustCD, LimDate, PayKeyNo, HinCD, "
                   "AccHinCD, MFactNo, ShpVal, ShpDate, DenKBN, ShpSts, AnsLimUmu, AnsLimDate, DpoFlg) VALUES (" +
                   acc + "," + std::to_string(s) + ",1,'ODR-" + std::to_string(a % 300) + "','" + cust + "','202612" +
                   day + "','PK" + acc + "-" + std::to_string(s) + "','H" + std::to_string(a % 500) + "','ITEM-" +
                   std::to_string(a % 500) + "','MF" + std::to_string(a % 90) + "'," + std::to_string(s) +
                   ".25,'202612" + Two(1 + (a + s) % 28) + "'," + (s == 5 ? "15" : "2") + "," + std::to_string(sts) +
                   "," + (s == 3 ? "3" : "1") + ",'202612" + day + "',0);";
        }
    }
    return MakeBenchDatabase(path, kConnect, sql);
}

void BM_BareQuery(benchmark::State& state) { BareQuery(state, BuildStatusListSql(), kRows); }

void BM_QueryAndRows(benchmark::State& state)
{
    const std::string sql = BuildStatusListSql();
    StatusListRows list;
    for (auto _ : state)
        LoadStatusRows(sql, "20261214", list);
    if (list.rows.size() != kRows)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ListLoad(benchmark::State& state)
{
    SC030210 list;
    for (auto _ : state) {
        list.spdList.Clear();
        list.spdShp->SetReDraw(false);
        list.LoadStatusList();
        list.spdShp->SetReDraw(true);
    }
    if (list.RowCount() != kRows)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kRows);
}

// What the list would add by reading each line's order on its own.
void BM_OrderReadPerLine(benchmark::State& state)
{
    for (auto _ : state) {
        for (int a = 1; a <= kOrders; ++a)
            for (int s = 1; s <= kLinesPerOrder; ++s) {
                RecordsetPtr rs = DBOpenRecordset("Select * From QVAC0010 Where AccNo = " + std::to_string(a), true);
                benchmark::DoNotOptimize(rs->Field("ShpSts"));
                RsClose(rs);
            }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QueryAndRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ListLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OrderReadPerLine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    return RunScreenBenchmarks(argc, argv, MakeStatusDatabase, [] {
        ResetConditionRecord();   // every line
        CondDateKind = DateKindShip;
        return true;
    });
}

// How fast the change list loads 10,000 shipped lines: the list's whole
// load (query, row texts, grid through SpreadX with redraw off) against
// the bare query reading the same rows. Run:
//   QT_QPA_PLATFORM=offscreen build/shipchange/bench/list_bench
// items_per_second is rows per second.
#include "SC030111.h"
#include "Schema.h"
#include "bDAO.h"
#include "bSC030111.h"
#include "bShipList.h"
#include "bStartup.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kOrders = 2000;
constexpr int kLinesPerOrder = 5;
constexpr int kRows = kOrders * kLinesPerOrder;
const char* const kConnect = ";PWD=List-Bench-Key";

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A database of 2,000 orders with one order line and five shipped lines each.
bool MakeBenchDatabase(const std::string& path)
{
    if (!DBCreateDatabase(path, kConnect))
        return false;
    {
        auto conn = DbConnection::Open(path, false, kConnect);
        if (!conn || !conn->ExecuteNative(SchemaDDL()))
            return false;
        std::string sql = "BEGIN;";
        for (int a = 1; a <= kOrders; ++a) {
            const std::string acc = std::to_string(a);
            const std::string cust = "C" + std::to_string(a % 40);
            sql += "INSERT INTO QVAC0010 (AccNo, CustCD, AccDate, HinCD, HinName, PayDstCD, CurrCD, ZanVal, "
                   "OdrType, ShpSts, DpoFlg) VALUES (" + acc + ",'" + cust + "','202401" + Two(1 + a % 28) +
                   "','HIN','NAME','D1','',12.5,1,2,0);";
            sql += "INSERT INTO QVAC0020 (AccNo, AccSubNo, LimDate, IndVal, ShpVal, DpoFlg) VALUES (" + acc +
                   ",1,'20240201',100,60.25,0);";
            for (int s = 1; s <= kLinesPerOrder; ++s) {
                const std::string day = Two(1 + (a * 7 + s) % 28);
                sql += "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, OdrNo, CustCD, PayDstCD, LimDate, "
                       "PayKeyNo, AccHinCD, MFactNo, Tan, IndVal, ShpVal, ShpDate, ArvExpDate, DenKBN, ShpKBN, "
                       "ShpSts, AnsLimUmu, DpoFlg) VALUES (" + acc + "," + std::to_string(s) + ",1,'ODR-" +
                       std::to_string(a % 300) + "','" + cust + "','D1','202402" + day + "','PK" + acc + "-" +
                       std::to_string(s) + "','ITEM-" + std::to_string(a % 500) + "','MF" + std::to_string(a % 90) +
                       "',120,20," + std::to_string(1 + s) + ".5,'202401" + day + "','202401" + day +
                       "',2,1,3,1,0);";
            }
        }
        sql += "COMMIT;";
        if (!conn->ExecuteNative(sql) || !conn->Close())
            return false;
    }
    return DBOpen(path, false, kConnect);
}

std::string ListQuery()
{
    ListConditions all;
    all.dateKind = "SHPDATE";
    return BuildShipmentListSql(all, {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"});
}

void BM_BareQuery(benchmark::State& state)
{
    const std::string sql = ListQuery();
    long rows = 0;
    for (auto _ : state) {
        RecordsetPtr rs = DBOpenRecordset(sql, true);
        rows = 0;
        while (!RsEOF(rs)) {
            for (int f = 0; f < rs->FieldCount(); ++f)
                benchmark::DoNotOptimize(rs->Field(f));
            ++rows;
            if (!RsMoveNext(rs))
                break;
        }
        RsClose(rs);
    }
    if (rows != kRows)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_ListLoad(benchmark::State& state)
{
    ListSQL.clear();
    ListCustCD.clear();
    ListDateKind = "SHPDATE";
    ListFirstShow = VbTrue;
    SC030111 list;
    for (auto _ : state) {
        ListSQL.clear();   // the query text is built every time too
        list.LoadShipmentList();
    }
    if (list.RowCount() != kRows)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_QueryAndRowTexts(benchmark::State& state)
{
    const std::string sql = ListQuery();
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

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !MakeBenchDatabase(dir.filePath("QVDB0010.MDB").toStdString())) {
        std::fprintf(stderr, "could not make the bench database\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DBClose();
    return 0;
}

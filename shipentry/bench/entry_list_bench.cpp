// How fast the entry list loads 10,000 lines still to ship, against the
// bare query reading the same rows; and how fast 出荷日設定 sets one ship
// date on all of them, against the bare look-ups it makes per row (the
// arrival date's AddPayNeedDays and the status bar's GetOrderZanVal); and
// how fast 行複写 and 行削除 change the 10,000 rows, against a bare SpreadX
// insert or remove of one row with one scan of columns 9 to 12. Run:
//   QT_QPA_PLATFORM=offscreen build/shipentry/bench/entry_list_bench
// items_per_second is rows per second.
#include "GridControl.h"
#include "MsgBox.h"
#include "SC030111Entry.h"
#include "Schema.h"
#include "Variant.h"
#include "bDAO.h"
#include "bListRow.h"
#include "bLookup.h"
#include "bSC030111.h"
#include "bShipList.h"
#include "bStartup.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kOrders = 2000;
constexpr int kLinesPerOrder = 5;
constexpr int kRows = kOrders * kLinesPerOrder;
constexpr int kCustomers = 40;
const char* const kConnect = ";PWD=Entry-Bench-Key";

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// 2,000 orders with one order line and five lines to ship each: even
// orders item-added (black), odd ones basic method (blue) whose fifth line
// has no instruction (locked). Every customer has a live destination.
bool MakeBenchDatabase(const std::string& path)
{
    if (!DBCreateDatabase(path, kConnect))
        return false;
    {
        auto conn = DbConnection::Open(path, false, kConnect);
        if (!conn || !conn->ExecuteNative(SchemaDDL()))
            return false;
        std::string sql = "BEGIN;";
        for (int c = 0; c < kCustomers; ++c) {
            const std::string cust = "C" + std::to_string(c);
            const std::string van = "VAN" + Two(c) + "X";
            sql += "INSERT INTO QVMT0040 (CustCD, CustName, VANCD, DpoFlg) VALUES ('" + cust + "','N','" + van +
                   "ZZ',0);";
            sql += "INSERT INTO QVMT0050 (CustCoCD, PayDstCD, PayNeedDays, DpoFlg) VALUES ('" + van +
                   "','D1'," + std::to_string(1 + c % 4) + ",0);";
        }
        for (int a = 1; a <= kOrders; ++a) {
            const std::string acc = std::to_string(a);
            const std::string cust = "C" + std::to_string(a % kCustomers);
            const bool itemAdded = a % 2 == 0;
            sql += "INSERT INTO QVAC0010 (AccNo, CustCD, AccDate, HinCD, HinName, PayDstCD, CurrCD, ZanVal, "
                   "OdrType, ShpSts, DpoFlg) VALUES (" + acc + ",'" + cust + "','202401" + Two(1 + a % 28) +
                   "','HIN','NAME','D1',''," + (a % 7 == 0 ? "-2" : "12.5") + "," + (itemAdded ? "1" : "0") +
                   ",1,0);";
            sql += "INSERT INTO QVAC0020 (AccNo, AccSubNo, LimDate, IndVal, ShpVal, DpoFlg) VALUES (" + acc +
                   ",1,'20240201',100,60.25,0);";
            for (int s = 1; s <= kLinesPerOrder; ++s) {
                const std::string day = Two(1 + (a * 7 + s) % 28);
                const bool locked = !itemAdded && s == kLinesPerOrder;
                sql += "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, OdrNo, CustCD, PayDstCD, LimDate, "
                       "PayKeyNo, AccHinCD, MFactNo, Tan, IndVal, ShpVal, ShpDate, ArvExpDate, DenKBN, ShpKBN, "
                       "ShpSts, AnsLimUmu, DpoFlg) VALUES (" + acc + "," + std::to_string(s) + ",1,'ODR-" +
                       std::to_string(a % 300) + "','" + cust + "','D1','202402" + day + "','PK" + acc + "-" +
                       std::to_string(s) + "','ITEM-" + std::to_string(a % 500) + "','MF" + std::to_string(a % 90) +
                       "',120," + (locked ? "0" : "20") + "," + std::to_string(1 + s) + ".5,'202401" + day +
                       "','202401" + day + "',2,1,1,1,0);";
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
    return BuildShipmentListSql(all, {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"},
                                ShipmentListMode::Unshipped);
}

void SetUpListVariables()
{
    ListSQL.clear();
    ListCustCD.clear();
    ListDateKind = "SHPDATE";
    ListSortKeys = {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};
    ListFirstShow = VbTrue;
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

void BM_EntryListLoad(benchmark::State& state)
{
    SetUpListVariables();
    SC030111Entry list;
    for (auto _ : state) {
        ListSQL.clear();   // the query text is built every time too
        list.spdList.Clear();
        list.LoadShipmentList();
    }
    if (list.RowCount() != kRows)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The look-ups 出荷日設定 cannot do without, row by row.
void BM_BareShipDateQueries(benchmark::State& state)
{
    std::vector<std::string> cust(kRows);
    std::vector<double> acc(kRows);
    for (int i = 0; i < kRows; ++i) {
        acc[size_t(i)] = 1 + i / kLinesPerOrder;
        cust[size_t(i)] = "C" + std::to_string((1 + i / kLinesPerOrder) % kCustomers);
    }
    for (auto _ : state)
        for (int i = 0; i < kRows; ++i) {
            benchmark::DoNotOptimize(AddPayNeedDays("20240305", cust[size_t(i)], "D1"));
            benchmark::DoNotOptimize(GetOrderZanVal(acc[size_t(i)]));
        }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ShipDateSetting(benchmark::State& state)
{
    SetUpListVariables();
    SC030111Entry list;
    list.LoadShipmentList();
    GridControl* g = list.spdDetail;
    g->SetBlockMode(true);
    g->SetCol(1);
    g->SetCol2(kListColCount);
    g->SetRow(1);
    g->SetRow2(list.RowCount());
    g->Action(GridAction::SelectBlock);
    g->SetBlockMode(false);
    for (auto _ : state) {
        MsgBoxService::setNextInput("240305");
        list.cmdShpSet_Click();
    }
    // Every row but the locked ones (the fifth line of each odd order).
    int set = 0;
    for (int r = 1; r <= list.RowCount(); ++r)
        set += list.CellValue(ColShpDate, r) == "20240305" ? 1 : 0;
    if (list.RowCount() != kRows || set != kRows - kOrders / 2)
        state.SkipWithError("the ship dates were not set");
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The split-delivery clicks work on a row of an item-added order in the
// middle of the list; the list is put back between the timed steps.
struct SplitList {
    SC030111Entry list;
    int row = 0;
    std::string text;

    SplitList()
    {
        SetUpListVariables();
        list.LoadShipmentList();
        for (int r = kRows / 2; r <= list.RowCount() && row == 0; ++r)
            if (static_cast<long>(Variant(list.CellValue(ColAccNo, r)).toDouble()) % 2 == 0)
                row = r;
        GridControl* g = list.spdDetail;
        g->SetBlockMode(true);
        g->SetCol(1);
        g->SetCol2(kListColCount);
        g->SetRow(row);
        g->SetRow2(row);
        text = g->Clip().toStdString();
        g->SetBlockMode(false);
        list.spdList.ActiveCell(row, ColShpDate);
    }
    // What every click cannot do without: one pass over the order-line
    // keys and quantities of all rows.
    double Scan()
    {
        double sum = 0;
        for (int r = 1; r <= list.RowCount(); ++r)
            for (int c = ColShpVal; c <= ColShpSubNo; ++c)
                sum += Variant(list.CellValue(c, r)).toDouble();
        return sum;
    }
    bool Intact() const { return const_cast<SC030111Entry&>(list).RowCount() == kRows && row > 0; }
};

void BM_BareInsertAndScan(benchmark::State& state)
{
    SplitList s;
    for (auto _ : state) {
        s.list.spdList.AddItem(s.text, s.row);
        benchmark::DoNotOptimize(s.Scan());
        state.PauseTiming();
        s.list.spdList.RemoveItem(s.row);
        state.ResumeTiming();
    }
    if (!s.Intact())
        state.SkipWithError("the list changed");
}

void BM_RowCopy(benchmark::State& state)
{
    SplitList s;
    for (auto _ : state) {
        s.list.cmdAddRow_Click();
        state.PauseTiming();
        if (s.list.RowCount() != kRows + 1)
            state.SkipWithError("no copy");
        s.list.spdList.RemoveItem(s.row + 1);
        s.list.spdList.ActiveCell(s.row, ColShpDate);
        state.ResumeTiming();
    }
    if (!s.Intact())
        state.SkipWithError("the list changed");
}

void BM_BareRemoveAndScan(benchmark::State& state)
{
    SplitList s;
    for (auto _ : state) {
        state.PauseTiming();
        s.list.spdList.AddItem(s.text, s.row);
        state.ResumeTiming();
        s.list.spdList.RemoveItem(s.row);
        benchmark::DoNotOptimize(s.Scan());
    }
    if (!s.Intact())
        state.SkipWithError("the list changed");
}

// The copy not saved yet, with its quantity set to 0: no database write.
void BM_RowDelete(benchmark::State& state)
{
    SplitList s;
    for (auto _ : state) {
        state.PauseTiming();
        s.list.cmdAddRow_Click();
        s.list.SetCellValue(ColShpVal, s.row + 1, "0");
        state.ResumeTiming();
        s.list.cmdDelRow_Click();
        state.PauseTiming();
        if (s.list.RowCount() != kRows)
            state.SkipWithError("the copy was not deleted");
        s.list.spdList.ActiveCell(s.row, ColShpDate);
        state.ResumeTiming();
    }
    if (!s.Intact())
        state.SkipWithError("the list changed");
}

BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EntryListLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareShipDateQueries)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ShipDateSetting)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareInsertAndScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RowCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareRemoveAndScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RowDelete)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    MsgBoxService::setTestMode(true);   // the input box takes the queued answer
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

// How fast the entry list loads 10,000 lines still to ship, against the
// bare query reading the same rows; and how fast 出荷日設定 sets one ship
// date on all of them, against the bare look-ups it makes per row (the
// arrival date's AddPayNeedDays and the status bar's GetOrderZanVal); and
// how fast 行複写 and 行削除 change the 10,000 rows, against a bare SpreadX
// insert or remove of one row with one scan of columns 9 to 12. Run:
//   QT_QPA_PLATFORM=offscreen build/shipentry/bench/entry_list_bench
// items_per_second is rows per second. The list's whole load should stay
// within twice the bare query.
#include "ListBench.h"
#include "SC030111Entry.h"
#include "Variant.h"
#include "bLookup.h"

namespace {

constexpr int kOrders = kListBenchOrders;
constexpr int kLinesPerOrder = kListBenchLinesPerOrder;
constexpr int kRows = kListBenchRows;
constexpr int kCustomers = 40;
const char* const kConnect = ";PWD=Entry-Bench-Key";

// 2,000 orders with one order line and five lines to ship each: even
// orders item-added (black), odd ones basic method (blue) whose fifth line
// has no instruction (locked). Every customer has a live destination.
bool MakeEntryListDatabase(const std::string& path)
{
    std::string sql;
    for (int c = 0; c < kCustomers; ++c) {
        const std::string cust = "C" + std::to_string(c);
        const std::string van = "VAN" + Two(c) + "X";
        sql += "INSERT INTO QVMT0040 (CustCD, CustName, VANCD, DpoFlg) VALUES ('" + cust + "','N','" + van + "ZZ',0);";
        sql += "INSERT INTO QVMT0050 (CustCoCD, PayDstCD, PayNeedDays, DpoFlg) VALUES ('" + van + "','D1'," +
               std::to_string(1 + c % 4) + ",0);";
    }
    sql += ListBenchOrdersSql(
        [](int a) { return std::string(a % 7 == 0 ? "-2" : "12.5") + "," + (a % 2 == 0 ? "1" : "0") + ",1"; },
        [](int a, int s) { return std::string(a % 2 != 0 && s == kLinesPerOrder ? "0" : "20") + ",1"; });
    return MakeBenchDatabase(path, kConnect, sql);
}

void BM_BareQuery(benchmark::State& state) { BareQuery(state, ListBenchQuery(ShipmentListMode::Unshipped), kRows); }

void BM_EntryListLoad(benchmark::State& state)
{
    TimeListLoad<SC030111Entry>(state, [](SC030111Entry& list) { list.spdList.Clear(); });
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
    SetUpListBenchVariables();
    SC030111Entry list;
    list.LoadShipmentList();
    SelectRowBlock(list.spdDetail, 1, list.RowCount());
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
        SetUpListBenchVariables();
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

int main(int argc, char** argv) { return RunScreenBenchmarks(argc, argv, MakeEntryListDatabase); }

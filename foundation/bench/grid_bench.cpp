// How fast a list screen fills its grid: 10,000 rows of the 22-column
// shipment-list layout through SpreadX::AddItem with redraw off, then redraw
// on (the view catches up once). Run:
//   QT_QPA_PLATFORM=offscreen build/foundation/bench/grid_bench
// items_per_second is rows per second.
#include "SpreadX.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Generated rows, the list and grid counts checked after the load, and the items count all use
// this one value, so changing it keeps them in step.
constexpr int kRows = 10000;

// Built once, before the timing loop. Each row is 22 tab-joined values that vary with i: i = 25
// gives the day 17 (10 + 25 % 18) and the value 125 (100 + 25 % 900).
std::vector<std::string> shipmentRows()
{
    std::vector<std::string> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        // Always 10 to 27, so each date string keeps eight digits.
        const std::string day = std::to_string(10 + i % 18);
        const std::string v[22] = {
            "1", "PK" + n, "ITEM-" + n, "202412" + day, std::to_string(100 + i % 900), "250.5",
            "202501" + day, "202501" + std::to_string(11 + i % 17), std::to_string(1 + i % 99),
            std::to_string(50000 + i), "1", std::to_string(i % 7 + 1), "1", "PK" + n, "202501" + day,
            "202501" + std::to_string(11 + i % 17), std::to_string(1 + i % 99), "12.25", "C0001", "D01",
            std::to_string(i % 7 + 1), "0"};
        std::string row;
        for (int c = 0; c < 22; ++c) {
            // A tab goes before every value but the first: 21 tabs and no trailing one.
            if (c)
                row += '\t';
            row += v[c];
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void setUpShipmentGrid(GridControl& g)
{
    g.SetMaxCols(22);
    // Rows start at zero, so every row the grid ends with came from AddItem.
    g.SetMaxRows(0);
    g.SetOperationMode(GridOpRowMode);
    g.SetRow(-1);
    for (int c : {4, 7, 8, 15, 16}) {
        g.SetCol(c);
        g.SetCellType(GridCellType::Date);
    }
    for (int c : {5, 6, 9, 17, 18}) {
        g.SetCol(c);
        g.SetCellType(GridCellType::Float);
        g.SetTypeFloatDecimalPlaces(3);
        g.SetTypeFloatSeparator(true);
    }
    for (int c : {1, 13}) {
        g.SetCol(c);
        g.SetCellType(GridCellType::Integer);
    }
    g.SetCol(22);
    g.SetCellType(GridCellType::ComboBox);
    g.SetTypeComboBoxList(QStringLiteral("取消\t変更"));
    // The lock and colour set with col -1 come before col 22's own settings, so col 22's unlocked
    // white settings are the last applied to it.
    g.SetCol(-1);
    g.SetLock(true);
    g.SetBackColor(QColor(255, 255, 192));
    g.SetCol(22);
    g.SetLock(false);
    g.SetBackColor(Qt::white);
    g.SetCol(6);
    g.SetColHidden(true);
}

void BM_LoadShipmentList(benchmark::State& state)
{
    const auto rows = shipmentRows();
    for (auto _ : state) {
        // Creating, setting up and showing the grid and attaching the list stay outside the time.
        // Only the load below is measured.
        state.PauseTiming();
        auto owner = std::make_unique<GridControl>();
        GridControl& grid = *owner;
        grid.resize(1000, 600);
        setUpShipmentGrid(grid);
        grid.show();
        SpreadX list;
        list.Create(&grid);
        list.Clear();
        state.ResumeTiming();

        grid.SetReDraw(false);
        for (const auto& r : rows)
            list.AddItem(r);
        grid.SetReDraw(true);
        // Lets the view's repaint, due once redraw is back on, run inside the timed part.
        QCoreApplication::processEvents();

        state.PauseTiming();
        // The list's count and the grid's must both be kRows. A short load is marked failed rather
        // than reported as fast.
        if (list.Lines() != kRows || grid.MaxRows() != kRows)
            state.SkipWithError("rows lost");
        // The grid is torn down while the timing is paused, so teardown is not counted.
        owner.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadShipmentList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

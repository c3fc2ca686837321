// How fast the monthly graph prints: 100 per-customer pages (20 customers
// with 5 products each, among 10,000 shipment lines) recorded into the test
// recording of the print layer, next to the floor of the same database
// work done bare (the 1,200 monthly sums, 100 product reads and 200 name
// look-ups of those pages, without printing), and the pages written as a
// PDF. Run:
//   QT_QPA_PLATFORM=offscreen build/statusinquiry/bench/graph_bench
// items_per_second is pages per second. The run must stay within twice
// the bare reads, and the PDF must render at 100 pages a second or more.
#include "BenchDb.h"
#include "PrintOutput.h"
#include "bLookup.h"
#include "bMonthlyGraph.h"
#include "bMonthlyGraphPrint.h"
#include "bQV030201.h"
#include "bStartup.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kCustomers = 20;
constexpr int kProducts = 5;
constexpr int kPages = kCustomers * kProducts;
constexpr int kLines = 10000;
const char* const kConnect = ";PWD=Graph-Bench-Key";

std::string Cust(int c) { return "C" + Two(c); }
std::string Prod(int p) { return "SP-" + std::to_string(100 + p); }

// What the run showed, for a run that failed.
std::string ShownBoxes()
{
    std::string out = "the run failed:";
    for (const MsgBoxRecord& b : MsgBoxService::shown())
        out += " [" + b.title + "] " + b.text;
    return out;
}

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Customers C00..C19, products SP-100..SP-104 of each; 10,000 lines: three
// a month of every pair through 2024, the rest lines of the same pairs
// that the graphs do not count.
bool MakeGraphDatabase(const std::string& path)
{
    std::string sql;
    for (int c = 0; c < kCustomers; ++c) {
        sql += "INSERT INTO QVMT0040 (CustCD, CustName, DpoFlg) VALUES ('" + Cust(c) + "','得意先" + Two(c) +
               "株式会社',0);";
        for (int p = 0; p < kProducts; ++p)
            sql += "INSERT INTO QVMT0020 (CustCD, HinCD, HinName, CurrCD, AccHinCD, AccHinName, KanAccHinName,"
                   " Unit, DpoFlg) VALUES ('" + Cust(c) + "','H" + std::to_string(p) + "','N','','" + Prod(p) +
                   "','ｺﾈｸﾀ','コネクタ" + std::to_string(p) + "','PC',0);";
    }
    for (int i = 0; i < kLines; ++i) {
        const int pair = i % kPages;
        const int c = pair / kProducts, p = pair % kProducts;
        const int month = 1 + (i / kPages) % 12;
        // Past the counted lines, each line fails one condition: its
        // year, its slip kind or its status.
        const bool counted = i < kPages * 36;
        const std::string year = counted || i % 3 != 0 ? "2024" : "2022";
        const int denKBN = counted || i % 3 != 1 ? 2 : 14;
        const int sts = counted || i % 3 != 2 ? 3 : 2;
        sql += "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, AccHinCD, ShpDate, ShpVal, ShpSts,"
               " DenKBN, DpoFlg) VALUES (" + std::to_string(i + 1) + ",1,1,'" + Cust(c) + "','" + Prod(p) +
               "','" + year + Two(month) + Two(1 + i % 28) + "'," + std::to_string(1 + (i * 37) % 900) + "," +
               std::to_string(sts) + "," + std::to_string(denKBN) + ",0);";
    }
    return MakeBenchDatabase(path, kConnect, sql);
}

void BM_PerCustomerRun(benchmark::State& state)
{
    int pages = 0;
    for (auto _ : state) {
        if (!PrintMonthlyGraphPages(true)) {
            state.SkipWithError(ShownBoxes().c_str());
            break;
        }
        state.PauseTiming();
        pages = PrintOutput::lastJob().pageCount();
        PrintOutput::clear();
        state.ResumeTiming();
    }
    if (pages != kPages)
        state.SkipWithError("wrong page count");
    state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_PerCustomerRun)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What the run cannot do without: per page two name look-ups, one product
// read and twelve monthly sums.
void BM_BareReads(benchmark::State& state)
{
    const std::string firstYM = FirstGraphMonth(CondShpDate.From, CompanyInfo.CloseDay);
    double total = 0;
    for (auto _ : state) {
        for (int c = 0; c < kCustomers; ++c) {
            for (int p = 0; p < kProducts; ++p) {
                const std::string cust = Cust(c), prod = Prod(p);
                benchmark::DoNotOptimize(GetCustName(cust));
                benchmark::DoNotOptimize(GetCustName(cust));
                GraphProduct product;
                bool found = false;
                ReadGraphProduct(prod, cust, true, product, found);
                MonthlyQuantities q{};
                LoadMonthlyQuantities(prod, cust, true, firstYM, CompanyInfo.CloseDay, q);
                total += q[0];
            }
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_BareReads)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_RenderPdf(benchmark::State& state)
{
    PrintOutput::clear();
    if (!PrintMonthlyGraphPages(true)) {
        state.SkipWithError(ShownBoxes().c_str());
        return;
    }
    const PrintDocument doc = PrintOutput::lastJob().document;
    PrintOutput::clear();
    const std::string path = workDir().filePath("graph.pdf").toStdString();
    for (auto _ : state)
        if (const int err = WritePrintPdf(doc, path, WholeFileRule::Replace))
            state.SkipWithError(std::strerror(err));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(doc.pages.size()));
    state.counters["ops"] = static_cast<double>(doc.opCount());
}
BENCHMARK(BM_RenderPdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv)
{
    unsetenv("QV_PRINT_DIR");
    return RunScreenBenchmarks(argc, argv, MakeGraphDatabase, [] {
        PrintOutput::setTestMode(true);
        InitCompanyInfo(CompanyInfo);
        CompanyInfo.CloseDay = 20;
        CompanyInfo.CoName = "サンプル工業株式会社";
        ResetConditionRecord();
        CondShpDate.From = "24/01/20";   // the months 2024/01 to 2024/12
        return workDir().isValid();
    });
}

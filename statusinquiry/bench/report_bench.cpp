// How fast the delay list prints 1,000 late lines of one customer (72
// pages): the run into the print layer's test recording, against its query
// read bare with the look-ups the run makes (the customer's name on every
// page, its rounding kind once); and the run end to end into a PDF. Run:
//   QT_QPA_PLATFORM=offscreen build/statusinquiry/bench/report_bench
// items_per_second is lines per second. The run into the recording should
// stay within two and a half times the bare reading; the PDF within a
// second.
#include "BenchDb.h"
#include "PrintOutput.h"
#include "bLookup.h"
#include "bPlovan.h"
#include "bQV030201.h"
#include "bQV030201Reports.h"
#include "bStartup.h"

#include <string>

namespace {

constexpr int kLines = 1000;
constexpr int kPages = (kLines + 13) / 14;
const char* const kConnect = ";PWD=Report-Bench-Key";

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

std::string Pad(int n, int width)
{
    std::string s = std::to_string(n);
    return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, '0') + s;
}

// One customer, its product, 1,000 orders of one line each, every line
// late (due 2026-11-xx, today 2026-12-14).
bool MakeReportDatabase(const std::string& path)
{
    std::string sql = "INSERT INTO QVMT0040 (CustCD, CustName, FrcKBN, DpoFlg) VALUES ('C000123', "
                      "'株式会社サンプル商事', '0', 0);"
                      "INSERT INTO QVMT0020 (CustCD, HinCD, HinName, CurrCD, AccHinCD, AccHinName, DpoFlg) "
                      "VALUES ('C000123', 'HIN-1', 'ﾋﾝﾒｲ', '', 'SP-CN10P-01', 'ｺﾈｸﾀ 10ｷｮｸ', 0);";
    for (int a = 1; a <= kLines; ++a) {
        const std::string acc = std::to_string(100000 + a);
        const std::string day = Pad(1 + a % 28, 2);
        sql += "INSERT INTO QVAC0010 (AccNo, CustCD, HinCD, HinName, CurrCD, TanKBN, OdrDate, AccDate, ZanVal, "
               "DpoFlg) VALUES (" + acc + ",'C000123','HIN-1','ﾋﾝﾒｲ','','1','202610" + day + "','202610" + day +
               "',50,0);";
        sql += "INSERT INTO QVAC0020 (AccNo, AccSubNo, IndVal, DpoFlg) VALUES (" + acc + ",1,50,0);";
        sql += "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, OdrNo, PayKeyNo, HinCD, MFactNo, "
               "LimDate, ShpSts, DenKBN, ShpVal, AnsVal, AnsLimUmu, Tan, CurrCD, DpoFlg) VALUES (" + acc +
               ",1,1,'C000123','PO-" + Pad(a, 6) + "','NK" + Pad(a, 6) + "-01','HIN-1','MF" + Pad(a % 90, 2) +
               "','202611" + day + "',1," + (a % 7 ? "2" : "0") + "," + std::to_string(a % 3 ? 0 : 12) +
               ",12," + (a % 5 ? "1" : "3") + ",125.5,'',0);";
    }
    return MakeBenchDatabase(path, kConnect, sql);
}

std::tm BenchDay()
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 14;
    t.tm_hour = 9;
    return t;
}

// The query with every value a line prints, and the look-ups the run
// makes, without printing anything.
void BM_QueryAndLookupsBare(benchmark::State& state)
{
    const std::string sql = DelayListSql();
    long rows = 0;
    for (auto _ : state) {
        RecordsetPtr rs = DBOpenRecordset(sql, true);
        benchmark::DoNotOptimize(GetCustFrcKBN("C000123", nullptr, 2));
        rows = ReadEveryField(rs, [](long row) {
            if (row % 14 == 0)
                benchmark::DoNotOptimize(GetCustName("C000123"));
        });
        RsClose(rs);
    }
    if (rows != kLines)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_QueryAndLookupsBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole report into the test recording (every call kept).
void BM_DelayListIntoRecording(benchmark::State& state)
{
    // The recording alone: with QV_PRINT_DIR set, test mode writes the PDF too.
    const std::string printDir = std::getenv("QV_PRINT_DIR");
    unsetenv("QV_PRINT_DIR");
    PrintOutput::setTestMode(true);
    int pages = 0;
    for (auto _ : state) {
        PrintDelayListReport();
        state.PauseTiming();
        pages = PrintOutput::jobCount() ? PrintOutput::lastJob().pageCount() : 0;
        PrintOutput::clear();
        state.ResumeTiming();
    }
    PrintOutput::setTestMode(false);
    setenv("QV_PRINT_DIR", printDir.c_str(), 1);
    if (pages != kPages)
        state.SkipWithError("wrong page count");
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DelayListIntoRecording)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole report as the program runs it with QV_PRINT_DIR: the PDF of
// 72 pages written at the end of the job.
void BM_DelayListToPdf(benchmark::State& state)
{
    std::size_t before = PrintOutput::writtenFiles().size();
    for (auto _ : state)
        PrintDelayListReport();
    if (PrintOutput::writtenFiles().size() - before != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("a PDF was not written");
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DelayListToPdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    return RunScreenBenchmarks(argc, argv, MakeReportDatabase, [] {
        // File mode into a scratch folder: no preview, no progress box.
        setenv("QV_PRINT_DIR", workDir().filePath("pdf").toUtf8().constData(), 1);
        SetClockForTest(BenchDay());
        InitCompanyInfo(CompanyInfo);
        CompanyInfo.CoName = "サンプル工業株式会社";
        ResetConditionRecord();
        CondDateKind = DateKindShip;
        return workDir().isValid();
    });
}

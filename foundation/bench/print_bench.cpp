// How fast the print layer records and renders. Run:
//   QT_QPA_PLATFORM=offscreen build/foundation/bench/print_bench
//
// BM_RecordReport       a 72-page list report (1,000 lines of two rows,
//                       15 texts a line, 14 lines a page, heading and foot
//                       on every page) recorded through PrintK, as a report
//                       prints it; items_per_second is pages per second.
// BM_RecordReportCalls  the same with the test recording of every call.
// BM_RenderReportPdf    that document written as a PDF (fonts embedded).
// BM_RenderGraphPdf     100 graph pages (twelve bars, rules, labels).
// The recording must stay within a tenth of the rendering.
#include "GraphPrinter.h"
#include "PrintK.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// 1,000 lines at 14 a page give (1000 + 13) / 14 = 72 pages, the count BM_RecordReport checks.
constexpr int kLines = 1000;
constexpr int kLinesPerPage = 14;
constexpr int kGraphPages = 100;

// One scratch folder for the whole run: first used in main as the print folder, then shared by
// both PDF benchmarks.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Printed at the start and after every page break, so each page carries it. The titles sit at the
// x positions reportLine writes under (52, 91, 140).
void pageHeading(PrintK& p)
{
    p.SetFont("ＭＳ 明朝", 16, true, false, false, false);
    p.MXYPrint(0, p.ContentsWidth(), 0, p.PrintName());
    p.SetFont("ＭＳ 明朝", 9, false, false, false, false);
    p.RXYPrint(p.ContentsWidth(), 0, "2024/01/05  09:30:00");
    p.SetFont("ＭＳ 明朝", 9, false, false, false);
    p.RXYPrint(25, 5, "得意先ｺｰﾄﾞ :");
    p.XYPrint(25, 5, "C000123");
    p.RXYPrint(25, 10, "得意先名   :");
    p.XYPrint(25, 10, "株式会社サンプル商事");
    p.RXYPrint(120, 10, "納　期 :");
    p.XYPrint(120, 10, "2024年01月01日～2024年12月31日");
    p.DrawBox(0, 15, p.ContentsWidth(), 10);
    p.DrawHLine(0, 170, p.ContentsWidth());
    const struct { double x, y; const char* t; } titles[] = {
        {4, 16, "商品"}, {52, 16, "注文№"}, {52, 21, "納品キーNo"}, {91, 16, "製造№"}, {140, 16, "単価"},
        {150, 16, "通貨"}, {140, 21, "単価区分"}, {169, 16, "出荷遅延数"}, {214, 16, "金額"},
        {242, 16, "注文日"}, {262, 16, "納期"}};
    for (const auto& t : titles)
        p.XYPrint(t.x, t.y, t.t);
}

void pageFoot(PrintK& p)
{
    p.SetFont("ＭＳ 明朝", 9, false, false, false, false);
    // One character height above the bottom of the contents: a height of 180 and a character
    // height of 5 give y = 175.
    const float y = static_cast<float>(p.ContentsHeight() - p.CharHeight());
    p.MXYPrint(0, p.ContentsWidth(), y, p.PageCount());
    p.RXYPrint(p.ContentsWidth(), y, "サンプル工業株式会社");
}

// Changed every run, so amounts are new texts each time (as in a real
// report) while labels repeat.
long g_run = 0;

// One delay-list line: 15 texts over two rows.
void reportLine(PrintK& p, int i, double y)
{
    const std::string n = std::to_string(i);
    const std::string amount = std::to_string(g_run * 1000 + i);
    p.XYPrint(0, y, "HIN-" + n + "-A");
    p.XYPrint(0, y + 5, "製品名称サンプル" + n);
    p.XYPrint(52, y, "ODR" + n);
    p.XYPrint(52, y + 5, "PK" + n);
    p.XYPrint(91, y, "MF" + n);
    p.RXYPrint(157, y, amount + ".50000");
    p.XYPrint(158, y, "（円 ）");
    p.XYPrint(140, y + 5, "1 確定");
    p.RXYPrint(192, y, amount + ".000");
    p.RXYPrint(230, y, "1" + amount + ",456.000");
    p.XYPrint(240, y, "23/12/01");
    p.XYPrint(260, y, "24/01/15");
    // Only every seventh line (i % 7 == 0) gets the text; the rest print an empty Variant.
    p.XYPrint(260, y + 5, i % 7 ? Variant() : Variant("指示待ち"));
    // An int and a double go in as Variants, not strings, so turning numbers into text is part of
    // the recording.
    p.XYPrint(110, y + 5, i);
    p.XYPrint(200, y + 5, 12.5 * i);
}

// The report as a list report prints it, into `p` (not ended).
void recordReport(PrintK& p)
{
    // Advanced first, so each recording, the cached one included, has amounts no earlier run used.
    ++g_run;
    p.BeginPrint("出荷遅延一覧表", 9, 2, 15, 10, 277, 185, false, false);
    pageHeading(p);
    int line = 0;
    for (int i = 0; i < kLines; ++i) {
        // Cancel is checked before and after each line. A break still reaches the total and the
        // foot below.
        if (p.Cancel())
            break;
        // Over 13 means 14 lines a page: the foot closes the page, the new page gets its heading,
        // and y restarts at 30.
        if (line > 13) {
            pageFoot(p);
            p.NewPagePrint();
            pageHeading(p);
            line = 0;
        }
        reportLine(p, i, 30 + 10 * line);
        ++line;
        if (p.Cancel())
            break;
    }
    // The total is printed once, on the last page, just under the rule at y 170.
    p.RXYPrint(185, 171, "※※※ 金額合計 ※※※");
    p.RXYPrint(226, 171, "123,456,789.000（円 ）");
    pageFoot(p);
}

// Recorded once into a static printer, outside any timing. The reference stays valid for the
// program's life.
const PrintDocument& reportDocument()
{
    static PrintK printer;
    static bool done = false;
    if (!done) {
        recordReport(printer);
        done = true;
    }
    return *printer.Document();
}

void BM_RecordReport(benchmark::State& state)
{
    int pages = 0;
    for (auto _ : state) {
        PrintK p;
        recordReport(p);
        pages = p.PageCount();
    }
    if (pages != (kLines + kLinesPerPage - 1) / kLinesPerPage)
        state.SkipWithError("wrong page count");
    state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_RecordReport)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RecordReportCalls(benchmark::State& state)
{
    // Test mode is on for this benchmark only and is turned off after its loop, so the others
    // record without it.
    PrintOutput::setTestMode(true);
    int pages = 0;
    for (auto _ : state) {
        PrintK p;
        recordReport(p);
        pages = p.PageCount();
        state.PauseTiming();
        // Emptied while the timing is paused, so recorded calls do not pile up across iterations
        // and clearing them is not timed.
        PrintOutput::clear();
        state.ResumeTiming();
    }
    PrintOutput::setTestMode(false);
    state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_RecordReportCalls)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderReportPdf(benchmark::State& state)
{
    const PrintDocument& doc = reportDocument();
    const std::string path = workDir().filePath("report.pdf").toStdString();
    for (auto _ : state)
        if (const int err = WritePrintPdf(doc, path, WholeFileRule::Replace))
            state.SkipWithError(std::strerror(err));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(doc.pages.size()));
    state.counters["ops"] = static_cast<double>(doc.opCount());
}
BENCHMARK(BM_RenderReportPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Built once, like reportDocument: 100 pages of twelve bars each.
const PrintDocument& graphDocument()
{
    static GraphPrinter g;
    static bool done = false;
    if (done)
        return *g.Document();
    g.SetLandscape();
    g.SetScale(0, 0, 297, 210);
    for (int page = 1; page <= kGraphPages; ++page) {
        if (page > 1)
            g.NewPage();
        g.SetFont("ＭＳ 明朝", 16, true);
        g.SetCurrentXY(125, 5);
        g.Print("月度別出荷グラフ");
        g.SetFont("ＭＳ 明朝", 11, false);
        g.SetCurrentXY(127, 11);
        g.Print("（2008/04～2009/03）");
        g.SetFont("ＭＳ 明朝", 9, false);
        g.SetCurrentXY(5, 15);
        g.Print("得意先 : ");
        g.SetCurrentXY(20, 15);
        g.Print("C000123");
        g.SetCurrentXY(20, 20);
        g.Print("株式会社サンプル商事");
        g.Line(10, 25, 285, 25);
        g.Line(25, 190, 25, 30);
        g.Line(25, 190, 275, 190);
        g.SetDashed(true);
        g.Line(85, 190, 85, 40);
        g.Line(205, 190, 205, 40);
        g.SetDashed(false);
        g.Line(145, 190, 145, 40);
        g.Line(265, 190, 265, 40);
        g.SetFont("ＭＳ 明朝", 10, false);
        for (int k = 0; k < 12; ++k) {
            const double y = 40 + 12.5 * k;
            // Bar width varies by bar and page. k = 3 on page 5 gives (111 + 5) % 240 = 116: a bar
            // from x 25 to 141, labelled 1160 at x 147.
            const double w = (k * 37 + page) % 240;
            g.SetCurrentXY(15, 43 + 12.5 * k);
            g.Print(k + 1);
            g.FillBox(25, y, 25 + w, y + 8, 0xCCCCCC);
            g.Box(25, y, 25 + w, y + 8);
            // Two one-unit strips along the bar's right and bottom edges, offset by one, drawn
            // after its box.
            g.FillBox(25 + w, y + 1, 26 + w, y + 9, 0);
            g.FillBox(25, y + 8, 26 + w, y + 9, 0);
            g.SetCurrentXY(w + 31, y + 3);
            g.Print(static_cast<int>(w * 10));
        }
        g.SetCurrentXY(145, 197);
        g.Print(std::to_string(page) + "/" + std::to_string(kGraphPages));
    }
    done = true;
    return *g.Document();
}

void BM_RenderGraphPdf(benchmark::State& state)
{
    const PrintDocument& doc = graphDocument();
    const std::string path = workDir().filePath("graph.pdf").toStdString();
    // The same cached document is written each iteration, so only rendering is timed.
    for (auto _ : state)
        if (const int err = WritePrintPdf(doc, path, WholeFileRule::Replace))
            state.SkipWithError(std::strerror(err));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(doc.pages.size()));
}
BENCHMARK(BM_RenderGraphPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen before QApplication is built, since Qt fixes it at construction. A
    // caller's own setting is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // File mode into a scratch folder: no preview, no progress box.
    setenv("QV_PRINT_DIR", workDir().path().toUtf8().constData(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

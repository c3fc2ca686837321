// What reaches paper: PDFs of file mode read back with poppler's tools
// against millimetres worked out by hand, the file names and folder rules
// of file mode, and the desktop's preview and progress box.
#include "GraphPrinter.h"
#include "PrintK.h"

#include "MsgBox.h"
#include "PdfTools.h"
#include "PreviewSteps.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "WholeFile.h"
#include "WindowManagerSteps.h"
#include "bPlovan.h"
#include "bStartup.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <thread>

namespace {

constexpr double kMmTolerancePt = 0.05;

std::tm clock20240105()
{
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 30;
    t.tm_sec = 0;
    return t;
}

// File mode into a fresh folder (not yet existing), program QV030201, the
// clock at 2024/01/05 09:30:00.
class PrintFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dirPath = dir.file("out/pdf");
        printDir.emplace("QV_PRINT_DIR", dirPath);
        SetProgramId("QV030201");
        SetClockForTest(clock20240105());
    }
    void TearDown() override
    {
        printDir.reset();
        SetProgramId("");
        SetClockForTest(std::nullopt);
    }
    TempDir dir;
    std::string dirPath;
    std::optional<ScopedEnv> printDir;
};

double mm(double v)
{
    return v * kPtPerMm;
}

} // namespace

TEST_F(PrintFiles, ReportTextsStandWhereTheirMillimetresSay)
{
    SKIP_WITHOUT_PDF_TOOLS();
    PrintK p;
    ASSERT_TRUE(p.BeginPrint("帳票", 9, 2, 15, 10, 277, 185, false, false));
    p.SetFont("ＭＳ 明朝", 9, false, false, false, false);
    p.XYPrint(0, 0, "A");
    p.RXYPrint(277, 0, "RIGHT");
    p.MXYPrint(0, 277, 20, "CENTRE");
    p.MXYPrint(0, 277, 40, "出荷遅延一覧表");
    p.XYPrint(0, p.ContentsHeight() - p.CharHeight(), "FOOT");
    for (int i = 0; i < 3; ++i)
        p.NewPagePrint();
    p.XYPrint(100, 50, "LAST");
    ASSERT_TRUE(p.EndPrint()) << p.Error().description;

    const std::string file = PrintOutput::lastJob().file;
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(PdfPageCount(file), 4);
    const auto [w, h] = PdfPageSize(file);
    EXPECT_NEAR(w, 841.89, 0.5); // A4 landscape (the writer rounds to whole points)
    EXPECT_NEAR(h, 595.28, 0.5);

    const auto words = PdfWords(file);
    const PdfWord a = FindPdfWord(words, "A");
    EXPECT_NEAR(a.xMin, 42.52, kMmTolerancePt); // (15, 10) mm
    EXPECT_NEAR(a.yMin, 28.35, kMmTolerancePt);
    const PdfWord right = FindPdfWord(words, "RIGHT");
    EXPECT_NEAR(right.xMax, mm(292), kMmTolerancePt);
    EXPECT_NEAR(right.yMin, mm(10), kMmTolerancePt);
    const PdfWord centre = FindPdfWord(words, "CENTRE");
    EXPECT_NEAR((centre.xMin + centre.xMax) / 2, mm(153.5), kMmTolerancePt);
    EXPECT_NEAR(centre.yMin, mm(30), kMmTolerancePt);
    const PdfWord kanji = FindPdfWord(words, "出荷遅延一覧表");
    EXPECT_NEAR((kanji.xMin + kanji.xMax) / 2, mm(153.5), kMmTolerancePt);
    // The foot's line ends on the area's bottom edge: CharHeight is the
    // height the PDF gives the line.
    const PdfWord foot = FindPdfWord(words, "FOOT");
    EXPECT_NEAR(foot.yMax, mm(195), 0.1);
    const PdfWord last = FindPdfWord(words, "LAST");
    EXPECT_EQ(last.page, 4);
    EXPECT_NEAR(last.xMin, mm(115), kMmTolerancePt);
}

// A blank is advanced over, never drawn: the printing faces give tab and
// space one glyph, which the PDF would name U+0009, and a copy from a
// viewer would give tabs. What follows a blank stands where the whole text
// put it, a kerned pair of a blank and a letter included.
TEST_F(PrintFiles, BlanksAreAdvancedOverNotDrawn)
{
    SKIP_WITHOUT_PDF_TOOLS();
    PrintK p;
    ASSERT_TRUE(p.BeginPrint("帳票", 9, 2, 15, 10, 277, 185, false, false));
    p.SetFont("ＭＳ 明朝", 9, false, false, false, false);
    p.XYPrint(0, 0, "AB  CD 出荷");
    p.SetFont("Times New Roman", 36, false, false, false, false);
    p.RXYPrint(277, 20, "Wa AV To");
    ASSERT_TRUE(p.EndPrint()) << p.Error().description;

    const std::string file = PrintOutput::lastJob().file;
    const auto words = PdfWords(file);
    // A half-width character of the fixed-pitch face is half an em.
    EXPECT_NEAR(FindPdfWord(words, "AB").xMin, mm(15), kMmTolerancePt);
    EXPECT_NEAR(FindPdfWord(words, "CD").xMin, mm(15) + 4 * 4.5, kMmTolerancePt);
    EXPECT_NEAR(FindPdfWord(words, "出荷").xMin, mm(15) + 7 * 4.5, kMmTolerancePt);
    EXPECT_NEAR(FindPdfWord(words, "To").xMax, mm(292), kMmTolerancePt);
    const std::set<char32_t> named = PdfGlyphCodePoints(file);
    EXPECT_FALSE(named.contains(U'\t'));
    EXPECT_FALSE(named.contains(U' '));
}

TEST_F(PrintFiles, GraphFillsRulesAndDashesShowOnThePage)
{
    SKIP_WITHOUT_PDF_TOOLS();
    GraphPrinter g;
    g.SetJobTitle("月度別出荷グラフ");
    g.SetLandscape();
    g.SetScale(0, 0, 297, 210);
    g.SetFont("ＭＳ 明朝", 16, true);
    g.SetCurrentXY(125, 5);
    g.Print("TITLE");
    g.FillBox(25, 40, 169, 48, 0xCCCCCC);
    g.Box(25, 40, 169, 48);
    g.Line(25, 190, 275, 190);
    g.SetDashed(true);
    g.Line(85, 190, 85, 40);
    g.SetDashed(false);
    g.Line(145, 190, 145, 40);
    ASSERT_TRUE(g.EndDoc()) << g.Error().description;
    const std::string file = PrintOutput::lastJob().file;
    ASSERT_FALSE(file.empty());

    const PdfWord title = FindPdfWord(PdfWords(file), "TITLE");
    EXPECT_NEAR(title.xMin, mm(125), kMmTolerancePt);
    EXPECT_NEAR(title.yMin, mm(5), kMmTolerancePt);

    // 254 dpi: ten pixels a millimetre.
    const QImage page = PdfPageImage(file, 1, 254);
    ASSERT_FALSE(page.isNull());
    ASSERT_NEAR(page.width(), 2970, 1);
    const auto px = [&](double xMm, double yMm) { return page.pixelColor(int(xMm * 10), int(yMm * 10)); };
    const auto dark = [&](int x, int y) { return page.pixelColor(x, y).lightness() < 100; };
    EXPECT_EQ(px(97, 44).name(), "#cccccc");                  // inside the filled bar
    EXPECT_EQ(px(97, 38).name(), "#ffffff");                  // above it
    EXPECT_TRUE(dark(250, 400) || dark(249, 400));            // its black frame at x 25
    // The axis at y 190 mm: dark on the rule, white 1 mm either side.
    EXPECT_TRUE(dark(1000, 1900) || dark(1000, 1899));
    EXPECT_FALSE(dark(1000, 1890));
    EXPECT_FALSE(dark(1000, 1910));

    // Along x 85 mm the dashed rule breaks into many dashes; x 145 is whole.
    const auto runs = [&](int x) {
        int n = 0;
        bool prev = false;
        for (int y = 420; y < 1880; ++y) {
            const bool d = dark(x, y) || dark(x - 1, y);
            if (d && !prev)
                ++n;
            prev = d;
        }
        return n;
    };
    EXPECT_GE(runs(850), 50); // 146 mm of 1.5 mm dashes and 1 mm gaps: 58
    EXPECT_EQ(runs(1450), 1);
}

TEST_F(PrintFiles, EachJobIsAFileNamedByProgramTitleTimeAndNumber)
{
    SKIP_WITHOUT_PDF_TOOLS();
    for (const char* title : {"出荷一覧表", "出荷一覧表", "a/b:c"}) {
        PrintK p;
        ASSERT_TRUE(p.BeginPrint(title, 9, 2, 15, 10, 277, 185, false, false));
        p.XYPrint(0, 0, "x");
        ASSERT_TRUE(p.EndPrint());
    }
    const auto& files = PrintOutput::writtenFiles();
    ASSERT_GE(files.size(), 3u);
    const std::vector<std::string> ours(files.end() - 3, files.end());
    const std::regex name(R"(QV030201_出荷一覧表_20240105-093000_(\d+)\.pdf)");
    std::smatch m1, m2;
    const std::string f1 = std::filesystem::path(ours[0]).filename().string();
    const std::string f2 = std::filesystem::path(ours[1]).filename().string();
    ASSERT_TRUE(std::regex_match(f1, m1, name)) << f1;
    ASSERT_TRUE(std::regex_match(f2, m2, name)) << f2;
    EXPECT_NE(m1[1], m2[1]);                     // two jobs in one second keep apart
    EXPECT_EQ(std::filesystem::path(ours[0]).parent_path(), dirPath);
    const std::string f3 = std::filesystem::path(ours[2]).filename().string();
    EXPECT_EQ(f3.rfind("QV030201_a_b_c_20240105-093000_", 0), 0u) << f3; // no folder out of a title
    for (const auto& f : ours)
        EXPECT_EQ(PdfPageCount(f), 1) << f;
    // Only the PDFs: no probe or half-written file stays behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dirPath))
        ++entries;
    EXPECT_EQ(entries, 3);
}

TEST_F(PrintFiles, AGraphThatDrewNothingWritesNoFile)
{
    const std::size_t before = PrintOutput::writtenFiles().size();
    GraphPrinter g;
    g.SetLandscape();
    g.SetScale(0, 0, 297, 210);
    EXPECT_TRUE(g.EndDoc());
    EXPECT_EQ(PrintOutput::writtenFiles().size(), before);
}

// The error says why, from the system's reason, and names the folder.
TEST_F(PrintFiles, AFolderThatCannotBeWrittenFailsAtTheStartWithTheSystemsReason)
{
    // A folder below a plain file can never be made, whoever runs the test.
    WriteFileBytes(dir.file("plain"), "x");
    const std::string bad = dir.file("plain") + "/pdf";
    setenv("QV_PRINT_DIR", bad.c_str(), 1);

    ClearRuntimeError();
    PrintK p;
    EXPECT_FALSE(p.BeginPrint("出荷一覧表", 9, 2, 15, 10, 277, 185, false, false));
    EXPECT_EQ(p.Error().number, kErrPathNotFound);
    EXPECT_EQ(CurrentRuntimeError().number, kErrPathNotFound);
    EXPECT_EQ(p.Error().description, RuntimeErrorText(kErrPathNotFound) + " " + bad);
    EXPECT_EQ(PrintOutput::lastJob().callTexts().back().substr(0, 11), "BeginPrint(");
    EXPECT_NE(PrintOutput::lastJob().callTexts().back().find("= error 76"), std::string::npos);

    GraphPrinter g;
    EXPECT_TRUE(g.SetLandscape());
    EXPECT_FALSE(g.SetScale(0, 0, 297, 210));
    EXPECT_EQ(g.Error().number, kErrPathNotFound);
}

// A name any directory entry has is passed over: a dangling link, a link to
// a file of somebody's, a folder. Nothing is written through a link: the
// dangling link's target never appears, the linked file keeps its bytes,
// and the PDF is a plain file of its own under the first free number.
TEST_F(PrintFiles, NamesTakenByAnyEntryArePassedOverNeverWrittenThrough)
{
    namespace fs = std::filesystem;
    fs::create_directories(dirPath);
    const std::string base = dirPath + "/QV030201_出荷一覧表_20240105-093000_";
    const std::string missing = dir.file("planted-target.pdf");
    const std::string theirs = dir.file("theirs.txt");
    WriteFileBytes(theirs, "keep");
    fs::create_symlink(missing, base + "1.pdf");
    fs::create_symlink(theirs, base + "2.pdf");
    fs::create_directory(base + "3.pdf");

    PrintK p;
    ASSERT_TRUE(p.BeginPrint("出荷一覧表", 9, 2, 15, 10, 277, 185, false, false));
    p.XYPrint(0, 0, "C001");
    ASSERT_TRUE(p.EndPrint()) << p.Error().description;

    EXPECT_EQ(PrintOutput::lastJob().file, base + "4.pdf");
    EXPECT_EQ(p.Delivery(), PrintDelivery::File);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(base + "4.pdf")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(missing)));
    EXPECT_EQ(ReadFileBytes(theirs), "keep");
    EXPECT_TRUE(fs::is_symlink(base + "1.pdf"));
    EXPECT_TRUE(fs::is_symlink(base + "2.pdf"));
    // Readable by the other desks: the usual mode, not a private one.
    EXPECT_NE(fs::status(base + "4.pdf").permissions() & fs::perms::others_read, fs::perms::none);
    if (HavePdfTools())
        EXPECT_EQ(PdfPageCount(base + "4.pdf"), 1);
}

// A PDF that cannot be written (a full disk: the bytes go to /dev/full)
// fails the end of the job with the reason and the file's name, reaches
// nothing and leaves no file, half or whole, behind; the next job, the
// disk free again, takes the number.
TEST_F(PrintFiles, APdfThatCannotBeWrittenFailsTheEndWithTheReason)
{
    struct Sink {
        Sink() { SetWholeFileSinkForTest("/dev/full"); }
        ~Sink() { SetWholeFileSinkForTest(""); }
    };
    const std::string first = dirPath + "/QV030201_出荷一覧表_20240105-093000_1.pdf";
    {
        Sink full;
        PrintK p;
        ASSERT_TRUE(p.BeginPrint("出荷一覧表", 9, 2, 15, 10, 277, 185, false, false));
        p.XYPrint(0, 0, "C001");
        EXPECT_FALSE(p.EndPrint());
        EXPECT_EQ(p.Error().number, kErrDiskFull);
        EXPECT_EQ(p.Error().description, "ディスクの空き容量が足りません。 " + first);
        EXPECT_EQ(p.Delivery(), PrintDelivery::None);

        GraphPrinter g;
        g.SetJobTitle("月度別出荷グラフ");
        ASSERT_TRUE(g.SetScale(0, 0, 297, 210));
        g.Line(25, 190, 275, 190);
        EXPECT_FALSE(g.EndDoc());
        EXPECT_EQ(g.Error().number, kErrDiskFull);
        EXPECT_EQ(g.Delivery(), PrintDelivery::None);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dirPath));

    PrintK p;
    ASSERT_TRUE(p.BeginPrint("出荷一覧表", 9, 2, 15, 10, 277, 185, false, false));
    ASSERT_TRUE(p.EndPrint());
    EXPECT_EQ(PrintOutput::lastJob().file, first);
}

// ---- the desktop ------------------------------------------------------------------------

namespace {

// Desktop mode for one test (DesktopPrinting): no test recording, no print
// folder. The test's own timers die with it.
class PrintDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<DesktopPrinting>();
        SetClockForTest(clock20240105());
        timers = std::make_unique<QObject>();
    }
    void TearDown() override
    {
        timers.reset();
        desktop.reset();
        SetClockForTest(std::nullopt);
    }
    void later(int ms, std::function<void()> f) { QTimer::singleShot(ms, timers.get(), std::move(f)); }
    void closeModalsLater(int ms)
    {
        later(ms, [] {
            while (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
    }
    std::unique_ptr<DesktopPrinting> desktop;
    std::unique_ptr<QObject> timers;
};

} // namespace

TEST_F(PrintDesktop, EndPrintShowsThePreviewTitledWithTheJobAndOffersPdfSave)
{
    // The save action offers ~/<title>_<yyyyMMdd_HHmmss>.pdf; the user takes it.
    TempDir home;
    std::optional<ScopedEnv> homeDir{std::in_place, "HOME", home.path().string()};
    std::string previewTitle, offered;
    bool sawSave = false;
    later(200, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        previewTitle = preview->windowTitle().toStdString();
        QAction* save = preview->findChild<QAction*>("savePdf");
        if (save) {
            sawSave = save->text() == QStringLiteral("PDF保存");
            later(200, [&] {
                if (auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    if (!fd->selectedFiles().isEmpty())
                        offered = fd->selectedFiles().front().toStdString();
                    QMetaObject::invokeMethod(fd, "accept");
                }
            });
            save->trigger();
        }
        preview->reject();
    });
    closeModalsLater(10000);

    PrintK p;
    ASSERT_TRUE(p.BeginPrint("出荷予定一覧表", 9, 2, 15, 10, 277, 185, false, false));
    p.XYPrint(0, 0, "A");
    p.NewPagePrint();
    EXPECT_TRUE(p.EndPrint());
    homeDir.reset();

    EXPECT_EQ(previewTitle, "出荷予定一覧表");
    EXPECT_TRUE(sawSave);
    EXPECT_EQ(p.Delivery(), PrintDelivery::File);
    const std::string expected = home.file("出荷予定一覧表_20240105_093000.pdf");
    EXPECT_EQ(offered, expected);
    ASSERT_TRUE(std::filesystem::exists(expected));
    if (HavePdfTools())
        EXPECT_EQ(PdfPageCount(expected), 2);
}

TEST_F(PrintDesktop, ALongJobShowsItsProgressAndStopDropsIt)
{
    bool previewShown = false;
    PrintK p;
    ASSERT_TRUE(p.BeginPrint("出荷一覧表", 9, 2, 15, 10, 277, 185, false, false));
    p.XYPrint(0, 0, "A");
    EXPECT_FALSE(p.Cancel());
    QProgressDialog* progress = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w))
            progress = d;
    EXPECT_EQ(progress, nullptr); // not within the first half second

    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    p.NewPagePrint();
    EXPECT_FALSE(p.Cancel());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
            progress = d;
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->labelText().startsWith(QStringLiteral("印刷中…")));
    EXPECT_TRUE(progress->labelText().contains(QStringLiteral("2 ページ")));
    auto* stop = progress->findChild<QPushButton*>();
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->text(), QStringLiteral("中止"));
    // Minimised, it would hide its 中止 for the whole job.
    SetStateAsTheWindowManagerDoes(progress, Qt::WindowMinimized);
    Pump();
    EXPECT_FALSE(progress->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(progress->isVisible());

    stop->click();
    EXPECT_TRUE(p.Cancel());
    later(100, [&] {
        if (qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget()))
            previewShown = true;
    });
    closeModalsLater(300);
    EXPECT_TRUE(p.EndPrint());
    QApplication::processEvents();
    EXPECT_FALSE(previewShown);
}

// ---- what the user does in the preview ----------------------------------------------------

namespace {

// A one-page report job ended on the desktop; `act` runs on its preview.
struct EndedJob {
    bool ended = false;
    PrintDelivery delivery = PrintDelivery::None;
    RuntimeError error;
};

EndedJob EndOnDesktop(const std::function<void(QPrintPreviewDialog*)>& act)
{
    DesktopPrinting desktop;
    desktop.onNextPreview(act);
    PrintK p;
    EXPECT_TRUE(p.BeginPrint("出荷一覧表", 9, 2, 15, 10, 277, 185, false, false));
    p.XYPrint(0, 0, "C001");
    EndedJob out;
    out.ended = p.EndPrint();
    out.delivery = p.Delivery();
    out.error = p.Error();
    return out;
}

} // namespace

// The job reaches what the user chose: closing the preview with Esc is no
// failure but reaches nothing; PDF保存 then Esc reaches a file; 印刷 with
// the print dialog confirmed reaches the printer ("Print to File" here).
TEST(PreviewChoices, TheJobReachesWhatTheUserChose)
{
    TempDir dir;
    const std::string saved = dir.file("saved.pdf"), printed = dir.file("printed.pdf");
    const struct {
        const char* name;
        std::function<void(QPrintPreviewDialog*)> act;
        PrintDelivery delivery;
        std::string file;
    } cases[] = {
        {"Esc", PressEscape, PrintDelivery::None, {}},
        {"PDF保存, Esc",
         [&](QPrintPreviewDialog* p) {
             SavePdfFromPreview(p, saved);
             PressEscape(p);
         },
         PrintDelivery::File, saved},
        {"印刷", [&](QPrintPreviewDialog* p) { PrintFromPreview(p, printed); }, PrintDelivery::Printer, printed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EndedJob job = EndOnDesktop(c.act);
        EXPECT_TRUE(job.ended);
        EXPECT_EQ(job.delivery, c.delivery);
        if (!c.file.empty()) {
            EXPECT_TRUE(std::filesystem::exists(c.file));
            if (HavePdfTools())
                EXPECT_EQ(PdfPageCount(c.file), 1);
        }
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

// A printer that does not take the job fails the end with the reason, so
// the program tells instead of saying it printed; a PDF保存 that cannot
// write shows the "印刷ｴﾗｰ" box with the reason and leaves the preview open.
TEST(PreviewChoices, FailuresAreToldNotTakenForPrinted)
{
    const std::string nowhere = "/nonexistent-qv-folder/printed.pdf";
    EndedJob job = EndOnDesktop([&](QPrintPreviewDialog* p) { PrintFromPreview(p, nowhere); });
    EXPECT_FALSE(job.ended);
    EXPECT_EQ(job.delivery, PrintDelivery::None);
    EXPECT_EQ(job.error.number, kErrDeviceIO);
    EXPECT_NE(job.error.description.find(nowhere), std::string::npos);

    bool stillOpen = false;
    job = EndOnDesktop([&](QPrintPreviewDialog* p) {
        SavePdfFromPreview(p, nowhere);
        stillOpen = p->isVisible();
        PressEscape(p);
    });
    EXPECT_TRUE(job.ended);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(job.delivery, PrintDelivery::None);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "印刷ｴﾗｰ");
    // The file dialog may take the folder as relative to where it stands.
    const std::string text = MsgBoxService::shown()[0].text;
    EXPECT_EQ(text.rfind("ｴﾗｰｺｰﾄﾞ：76\r\nｴﾗｰ内容：パスが見つかりません。 ", 0), 0u) << text;
    EXPECT_NE(text.find(nowhere + "\r\n"), std::string::npos) << text;
}

// The preview opens inside the work area of its screen with the whole page
// in view, whatever the screen's size.
TEST(PreviewChoices, ThePreviewFitsTheWorkAreaWithTheWholePageInView)
{
    QRect frame, area;
    QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
    EndOnDesktop([&](QPrintPreviewDialog* p) {
        QTest::qWait(50); // the fit made once the window is shown
        frame = p->frameGeometry();
        area = p->screen()->availableGeometry();
        if (auto* w = p->findChild<QPrintPreviewWidget*>())
            zoom = w->zoomMode();
        PressEscape(p);
    });
    EXPECT_TRUE(area.contains(frame)) << frame.width() << "x" << frame.height() << " in " << area.width() << "x"
                                      << area.height();
    EXPECT_GE(frame.width(), area.width() * 3 / 4);
    EXPECT_GE(frame.height(), area.height() * 3 / 4);
    EXPECT_EQ(zoom, QPrintPreviewWidget::FitInView);
}

// The preview and the file dialog of its PDF保存 come back at once from
// minimised, as the screen under them would otherwise wait for a window
// no one can reach; the preview may still be made larger.
TEST(PreviewChoices, ThePreviewAndItsFileDialogComeBackFromMinimised)
{
    struct Seen {
        bool minimised = true, visible = false, modal = false;
    };
    const auto look = [](QWidget* w) {
        SetStateAsTheWindowManagerDoes(w, Qt::WindowMinimized);
        Pump();
        return Seen{bool(w->windowState() & Qt::WindowMinimized), w->isVisible(),
                    QApplication::activeModalWidget() == w};
    };
    Seen preview, fileDialog;
    bool maximised = false;
    const EndedJob job = EndOnDesktop([&](QPrintPreviewDialog* p) {
        preview = look(p);
        SetStateAsTheWindowManagerDoes(p, Qt::WindowMaximized);
        Pump();
        maximised = p->windowState() & Qt::WindowMaximized;
        QAction* save = p->findChild<QAction*>(QStringLiteral("savePdf"));
        ASSERT_NE(save, nullptr);
        QTimer::singleShot(0, p, [&] {
            QFileDialog* fd = nullptr;
            for (int i = 0; i < 500 && !fd; ++i)
                if (!(fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())))
                    QTest::qWait(10);
            if (fd) {
                fileDialog = look(fd);
                fd->reject();
            }
        });
        save->trigger();
        PressEscape(p);
    });
    EXPECT_TRUE(job.ended);
    EXPECT_EQ(job.delivery, PrintDelivery::None);
    for (const Seen& s : {preview, fileDialog}) {
        EXPECT_FALSE(s.minimised);
        EXPECT_TRUE(s.visible);
        EXPECT_TRUE(s.modal);
    }
    EXPECT_TRUE(maximised);
}

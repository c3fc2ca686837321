// The report print object in test mode: what a program's calls leave in
// the recording, and the answers and failures a test can script.
#include "PrintK.h"

#include "MsgBox.h"
#include "bMessage.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Returns BeginPrint's answer so callers can assert on it. The page set-up used across these tests
// is paper 9 with orientation 2, which the document checks below show as a 297 × 210 landscape
// sheet, an area offset 15, 10 and 277 × 185 in size, and both trailing options false.
bool beginA4Landscape(PrintK& p, const std::string& title = "出荷遅延一覧表")
{
    return p.BeginPrint(title, 9, 2, 15, 10, 277, 185, false, false);
}

} // namespace

// The print object lives in its own block, so the job is read from the recording only after the
// object is gone. Each member is recorded as text with its arguments as evaluated. Members that
// answer get " = " and the answer appended.
TEST(PrintK, RecordsEveryCallWithItsArgumentsPageByPage)
{
    {
        PrintK p;
        ASSERT_TRUE(beginA4Landscape(p));
        p.SetFont("ＭＳ 明朝", 16, true, false, false, false);
        // PrintName and ContentsWidth are resolved before recording, so the text shows the title
        // and 277, not the expressions.
        p.MXYPrint(0, p.ContentsWidth(), 0, p.PrintName());
        // This call passes five flags where the one above passes six, and the recording keeps each
        // call's own argument count.
        p.SetFont("ＭＳ 明朝", 9, false, false, false);
        EXPECT_TRUE(p.RXYPrint(p.ContentsWidth(), 0, "2024/01/05  09:30:00"));
        p.XYPrint(25, 30, 1234.5);
        // An empty Variant is recorded as Null but adds no operation to the page, which is why
        // page 0 ends with five operations, not six.
        p.XYPrint(25, 35, Variant());
        p.DrawBox(0, 15, 277, 10);
        p.DrawHLine(0, 170, 277);
        // Cancel is recorded without parentheses, as "Cancel = False".
        EXPECT_FALSE(p.Cancel());
        p.NewPagePrint();
        p.XYPrint(0, 30, "2頁");
        EXPECT_TRUE(p.EndPrint());
        EXPECT_FALSE(p.Failed());
    }

    ASSERT_EQ(PrintOutput::jobCount(), 1);
    const PrintJob& job = PrintOutput::lastJob();
    EXPECT_EQ(job.callTexts(), (Texts{
                                   R"(BeginPrint("出荷遅延一覧表", 9, 2, 15, 10, 277, 185, False, False) = True)",
                                   R"(SetFont("ＭＳ 明朝", 16, True, False, False, False))",
                                   R"(MXYPrint(0, 277, 0, "出荷遅延一覧表"))",
                                   R"(SetFont("ＭＳ 明朝", 9, False, False, False))",
                                   R"(RXYPrint(277, 0, "2024/01/05  09:30:00") = True)",
                                   R"(XYPrint(25, 30, 1234.5))",
                                   R"(XYPrint(25, 35, Null))",
                                   R"(DrawBox(0, 15, 277, 10))",
                                   R"(DrawHLine(0, 170, 277))",
                                   R"(Cancel = False)",
                                   R"(NewPagePrint())",
                                   R"(XYPrint(0, 30, "2頁"))",
                                   R"(EndPrint())",
                               }));
    // Given a page number, callTexts starts at that page's first call, here the one after
    // NewPagePrint, and runs to the end.
    EXPECT_EQ(job.callTexts(2), (Texts{R"(XYPrint(0, 30, "2頁"))", R"(EndPrint())"}));
    EXPECT_TRUE(job.ended);
    EXPECT_FALSE(job.cancelled);
    EXPECT_EQ(job.kind, PrintJob::Kind::Report);

    // The arguments stay readable as values: the options as False (0), a
    // position as a number.
    EXPECT_EQ(job.calls[0].args[7], Variant(0));
    EXPECT_EQ(job.calls[5].args[2], Variant(1234.5));

    // The document: the page set-up, and what each page shows. Null printed nothing.
    const PrintDocument& doc = job.document;
    EXPECT_EQ(doc.title, "出荷遅延一覧表");
    EXPECT_TRUE(doc.landscape);
    // Right margin: 297 - 15 - 277 = 5 mm. Bottom margin: 210 - 10 - 185 = 15 mm.
    EXPECT_EQ(doc.sheetWidth, 297);
    EXPECT_EQ(doc.sheetHeight, 210);
    EXPECT_EQ(doc.placement, AreaPlacement::Offset);
    EXPECT_EQ(doc.areaLeft, 15);
    EXPECT_EQ(doc.areaTop, 10);
    ASSERT_EQ(doc.pages.size(), 2u);
    const auto& ops = doc.pages[0].ops;
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_EQ(ops[0].anchor, TextAnchor::Centre);
    EXPECT_EQ(ops[0].x2, 277);
    // Each operation holds an index into doc.fonts rather than a font of its own.
    EXPECT_EQ(doc.fonts[ops[0].font], (PrintFontSpec{"ＭＳ 明朝", 16, true, false, false, false}));
    EXPECT_EQ(ops[1].anchor, TextAnchor::Right);
    EXPECT_EQ(ops[2].text, "1234.5");
    EXPECT_EQ(doc.fonts[ops[2].font].points, 9);
    EXPECT_EQ(ops[3].kind, PrintOp::Kind::Box);
    // DrawBox takes x, y, width and height, while the operation stores corners: x2 = 0 + 277, y2 =
    // 15 + 10 = 25.
    EXPECT_EQ(ops[3].x2, 277);
    EXPECT_EQ(ops[3].y2, 25);
    EXPECT_EQ(ops[4].kind, PrintOp::Kind::Line);
    // DrawHLine takes x, y and a length, so both ends share y 170.
    EXPECT_EQ(ops[4].y1, 170);
    EXPECT_EQ(ops[4].y2, 170);
    ASSERT_EQ(doc.pages[1].ops.size(), 1u);
    EXPECT_EQ(doc.pages[1].ops[0].text, "2頁");
}

// Turns field values into printed text. The sum 0.1 + 0.2 prints as 0.3, 1e15 prints with no
// exponent and a trailing blank is kept. An empty string and Null both print nothing.
TEST(PrintK, PrintsFieldValuesInTheirPlainTextForm)
{
    const struct {
        Variant value;
        const char* printed; // nullptr: nothing printed
    } cases[] = {
        {Variant(12), "12"},
        {Variant(0.1 + 0.2), "0.3"},
        {Variant(-1234.5), "-1234.5"},
        {Variant(1e15), "1000000000000000"},
        {Variant("ABC-01 "), "ABC-01 "},
        {Variant(""), nullptr},
        {Variant(), nullptr},
    };
    PrintK p;
    ASSERT_TRUE(beginA4Landscape(p));
    for (const auto& c : cases) {
        // Counts the operations before each call, because each case may add at most one operation
        // to page 0.
        const std::size_t before = p.Document()->pages[0].ops.size();
        p.XYPrint(0, 30, c.value);
        const auto& ops = p.Document()->pages[0].ops;
        if (c.printed) {
            // Streams the expected text so a failure names its case.
            ASSERT_EQ(ops.size(), before + 1) << c.printed;
            EXPECT_EQ(ops.back().text, c.printed);
        } else {
            EXPECT_EQ(ops.size(), before);
        }
    }
}

TEST(PrintK, MeasuresLineHeightAndCountsPages)
{
    PrintK p;
    // Before BeginPrint there is no page and no area, so both read 0.
    EXPECT_EQ(p.PageCount(), 0);
    EXPECT_EQ(p.ContentsWidth(), 0);
    ASSERT_TRUE(beginA4Landscape(p));
    EXPECT_EQ(p.PrintName(), "出荷遅延一覧表");
    EXPECT_EQ(p.ContentsWidth(), 277);
    EXPECT_EQ(p.ContentsHeight(), 185);
    EXPECT_EQ(p.PageCount(), 1);

    // BIZ UDMincho stands in for ＭＳ 明朝: its line is 1 em, as ＭＳ 明朝's
    // is, so 9 pt = 3.175 mm.
    p.SetFont("ＭＳ 明朝", 9, false, false, false, false);
    const double h9 = p.CharHeight();
    // The line height equals the point size in millimetres: 9 × 25.4 / 72 = 3.175.
    EXPECT_NEAR(h9, 9 * 25.4 / 72, 0.01);
    p.SetFont("ＭＳ 明朝", 18, false, false, false, false);
    // 18 pt gives 6.35 mm, twice the 9 pt line.
    EXPECT_NEAR(p.CharHeight(), 2 * h9, 0.01);

    // BeginPrint opens page 1 and three NewPagePrint calls add pages 2 to 4.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(p.NewPagePrint());
    EXPECT_EQ(p.PageCount(), 4);
}

// RXYPrint puts the text's right end at x and prints only when the left end, x minus the width, is
// not left of 0. At x = width the left end is 0 and the text prints. At width - 0.1 the left end
// is -0.1 and at -15 it is about -15 - width, so both answer False without setting an error.
TEST(PrintK, RightAlignedTextThatWouldStartLeftOfTheAreaIsNotPrinted)
{
    PrintK p;
    ASSERT_TRUE(beginA4Landscape(p));
    p.SetFont("ＭＳ 明朝", 9, false, false, false);
    const std::string label = "※※※ 金額合計 ※※※";
    // The width is measured in the same font and size set above, so x = width lands the left end
    // exactly on 0.
    const double width = PrintTextWidthMm(PrintFontSpec{"ＭＳ 明朝", 9}, label);
    ASSERT_GT(width, 20.0);

    EXPECT_TRUE(p.RXYPrint(width, 171, label));       // starts exactly at the area's edge
    EXPECT_FALSE(p.RXYPrint(width - 0.1, 175, label)); // would start 0.1 mm left of it
    EXPECT_FALSE(p.RXYPrint(-15, 179, label));
    EXPECT_FALSE(p.Failed());                          // not printed is no error
    EXPECT_EQ(p.Document()->pages[0].ops.size(), 1u);
    const auto calls = PrintOutput::lastJob().callTexts();
    // A refused call still reaches the recording, answered False, while only the first label
    // reached the page.
    EXPECT_EQ(calls.back(), R"(RXYPrint(-15, 179, "※※※ 金額合計 ※※※") = False)");
}

TEST(PrintK, BeginPrintAnsweringFalseBeginsNoJobAndRaisesNothing)
{
    // Both failure tests start from a cleared runtime error, since that state is shared between
    // tests.
    ClearRuntimeError();
    // The scripted answer is used by the next BeginPrint only. The refused BeginPrint still counts
    // as a job in the recording.
    PrintOutput::setNextBeginPrintAnswer(false);
    PrintK p;
    EXPECT_FALSE(beginA4Landscape(p));
    EXPECT_FALSE(p.Failed());
    EXPECT_EQ(CurrentRuntimeError().number, 0);
    ASSERT_EQ(PrintOutput::jobCount(), 1);
    EXPECT_EQ(PrintOutput::lastJob().callTexts(),
              (Texts{R"(BeginPrint("出荷遅延一覧表", 9, 2, 15, 10, 277, 185, False, False) = False)"}));

    // Without a job every member fails with error 5.
    EXPECT_FALSE(p.XYPrint(0, 0, "x"));
    EXPECT_EQ(p.Error().number, kErrInvalidCall);
    // With no job begun, Cancel answers False.
    EXPECT_FALSE(p.Cancel());

    // The queue is used up: the next job begins.
    p.ClearError();
    PrintK q;
    EXPECT_TRUE(beginA4Landscape(q));
}

TEST(PrintK, ScriptedFailureRaisesItsNumberAndTextAndTheFirstErrorIsKept)
{
    ClearRuntimeError();
    // failCall makes the nth call of the named member fail with the given number and text. Here
    // that is XYPrint's second call and DrawHLine's first, the latter with no text of its own.
    PrintOutput::failCall("XYPrint", 2, 482, "プリンタ エラー");
    PrintOutput::failCall("DrawHLine", 1, kErrDeviceIO);
    PrintK p;
    ASSERT_TRUE(beginA4Landscape(p));
    EXPECT_TRUE(p.XYPrint(0, 0, "a"));
    EXPECT_FALSE(p.XYPrint(0, 10, "b"));
    EXPECT_TRUE(p.Failed());
    EXPECT_EQ(p.Error().number, 482);
    EXPECT_EQ(p.Error().description, "プリンタ エラー");
    // The failure is also raised as the current runtime error, which ShowErrMsg reads below.
    EXPECT_EQ(CurrentRuntimeError().number, 482);
    EXPECT_EQ(CurrentRuntimeError().description, "プリンタ エラー");

    // Members still work; a later failure does not replace the first.
    EXPECT_TRUE(p.XYPrint(0, 20, "c"));
    // DrawHLine fails with 57, but both the object and the runtime error keep 482, the first
    // failure, until ClearError.
    EXPECT_FALSE(p.DrawHLine(0, 170, 277));
    EXPECT_EQ(p.Error().number, 482);
    EXPECT_EQ(CurrentRuntimeError().number, 482);

    const auto calls = PrintOutput::lastJob().callTexts();
    // Index 2 is the failed "b" and index 4 the failed line. A failed XYPrint adds no operation,
    // so page 0 holds only "a" and "c".
    EXPECT_EQ(calls[2], R"(XYPrint(0, 10, "b") = error 482)");
    EXPECT_EQ(calls[4], R"(DrawHLine(0, 170, 277) = error 57)");
    ASSERT_EQ(p.Document()->pages[0].ops.size(), 2u);
    EXPECT_EQ(p.Document()->pages[0].ops[1].text, "c");

    // The box a trapping caller shows reads the first failure.
    ShowErrMsg("印刷ｴﾗｰ", "");
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "印刷ｴﾗｰ");
    // The box text joins the code and the description with CR LF.
    EXPECT_NE(MsgBoxService::shown()[0].text.find("ｴﾗｰｺｰﾄﾞ：482\r\nｴﾗｰ内容：プリンタ エラー"), std::string::npos)
        << MsgBoxService::shown()[0].text;

    // ClearError resets the object's error and the runtime error together.
    p.ClearError();
    EXPECT_FALSE(p.Failed());
    EXPECT_EQ(CurrentRuntimeError().number, 0);
    // The count is taken from the scripting, since this is the object's second DrawHLine and it
    // still fails as the first. With no text given, the description is RuntimeErrorText of the
    // number.
    PrintOutput::failCall("DrawHLine", 1, kErrDeviceIO);
    EXPECT_FALSE(p.DrawHLine(0, 170, 277));
    EXPECT_EQ(p.Error().description, RuntimeErrorText(kErrDeviceIO));
}

TEST(PrintK, BeginPrintCanFailWithAnError)
{
    ClearRuntimeError();
    PrintOutput::failCall("BeginPrint", 1, 482, "プリンタが見つかりません");
    PrintK p;
    EXPECT_FALSE(beginA4Landscape(p));
    EXPECT_EQ(p.Error().number, 482);
    EXPECT_EQ(PrintOutput::lastJob().callTexts(),
              (Texts{R"(BeginPrint("出荷遅延一覧表", 9, 2, 15, 10, 277, 185, False, False) = error 482)"}));
    // Failing with an error opens no page, so PageCount stays 0.
    EXPECT_EQ(p.PageCount(), 0);
}

TEST(PrintK, RefusesAPageSetUpItCannotPrint)
{
    const struct {
        int paper, orientation;
        double width;
    } cases[] = {{99, 2, 277}, {9, 3, 277}, {9, 0, 277}, {9, 2, 0}};
    for (const auto& c : cases) {
        PrintK p;
        EXPECT_FALSE(p.BeginPrint("t", c.paper, c.orientation, 15, 10, c.width, 185, false, false));
        EXPECT_EQ(p.Error().number, kErrInvalidCall) << c.paper << " " << c.orientation;
    }
    PrintK portrait;
    // Orientation 1 gives portrait, with the sheet's sides swapped to 210 × 297.
    ASSERT_TRUE(portrait.BeginPrint("t", 9, 1, 10, 10, 190, 277, false, false));
    EXPECT_FALSE(portrait.Document()->landscape);
    EXPECT_EQ(portrait.Document()->sheetWidth, 210);
    EXPECT_EQ(portrait.Document()->sheetHeight, 297);
}

TEST(PrintK, CancelAnswersTrueAfterTheScriptedNumberOfCallsOrPolls)
{
    // Cancel answers True once three recorded calls precede it. The first Cancel is itself the
    // third call and answers False, and the second answers True, recorded at index 3.
    PrintOutput::setCancelAfterCalls(3);
    {
        PrintK p;
        ASSERT_TRUE(beginA4Landscape(p));   // call 1
        p.XYPrint(0, 30, "line 1");         // call 2
        EXPECT_FALSE(p.Cancel());           // call 3: two calls before it
        EXPECT_TRUE(p.Cancel());
        p.XYPrint(0, 180, "totals");        // a cancelled job still prints and ends
        EXPECT_TRUE(p.EndPrint());
    }
    EXPECT_TRUE(PrintOutput::lastJob().cancelled);
    EXPECT_TRUE(PrintOutput::lastJob().ended);
    EXPECT_EQ(PrintOutput::lastJob().callTexts()[3], "Cancel = True");

    PrintOutput::clear();
    // setCancelAtPoll counts only Cancel polls. The XYPrint between the polls does not count, the
    // second poll answers True, and later polls stay True.
    PrintOutput::setCancelAtPoll(2);
    PrintK p;
    ASSERT_TRUE(beginA4Landscape(p));
    EXPECT_FALSE(p.Cancel());
    p.XYPrint(0, 30, "line 1");
    EXPECT_TRUE(p.Cancel());
    EXPECT_TRUE(p.Cancel());
}

TEST(PrintK, AJobNotEndedIsDroppedAndCallsAfterTheEndFail)
{
    {
        PrintK p;
        ASSERT_TRUE(beginA4Landscape(p));
        p.XYPrint(0, 0, "x");
    }
    // Destroying the object without EndPrint leaves the job recorded as not ended.
    EXPECT_FALSE(PrintOutput::lastJob().ended);

    PrintK p;
    ASSERT_TRUE(beginA4Landscape(p, "second"));
    ASSERT_TRUE(p.EndPrint());
    // After EndPrint, NewPagePrint and a second EndPrint both fail.
    EXPECT_FALSE(p.NewPagePrint());
    EXPECT_EQ(p.Error().number, kErrInvalidCall);
    EXPECT_FALSE(p.EndPrint());
    // A fresh job on the same object.
    p.ClearError();
    EXPECT_TRUE(beginA4Landscape(p, "third"));
    // Three jobs: the dropped one, "second" and "third" on the reused object.
    EXPECT_EQ(PrintOutput::jobCount(), 3);
}

// The stand-ins are the BIZ UD faces: fixed pitch as the programs' faces
// are, and a glyph of their own for every code point, so a PDF's text reads
// back as printed. Noto only follows, for a machine without them.
TEST(PrintFonts, TheProgramsFacesPrintInTheInstalledStandIns)
{
    const struct {
        const char* face;
        std::vector<const char*> standIns; // the first one installed prints
        const char* fallback;
    } cases[] = {
        {"ＭＳ 明朝", {"BIZ UDMincho"}, "Noto Serif CJK JP"},
        {"ＭＳ Ｐ明朝", {"BIZ UDPMincho"}, "Noto Serif CJK JP"},
        {"ＭＳ ゴシック", {"BIZ UDGothic"}, "Noto Sans CJK JP"},
        {"ＭＳ Ｐゴシック", {"BIZ UDPGothic"}, "Noto Sans CJK JP"},
        {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}, "Noto Sans CJK JP"},
        {"どこにもない書体", {"BIZ UDGothic"}, "Noto Sans CJK JP"},
    };
    // Only installed families are checked against what Qt resolves. Where no listed alternative is
    // installed, the case checks the family list alone.
    const QStringList installed = QFontDatabase::families();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        // The list starts with the requested face, lists each alternative and includes the
        // fallback, so Qt takes the first of them it finds.
        const QStringList families = PrintFontFamilies(c.face);
        EXPECT_EQ(families.front(), QString::fromUtf8(c.face));
        EXPECT_TRUE(families.contains(QString::fromUtf8(c.fallback)));
        QString wanted;
        for (const char* s : c.standIns) {
            EXPECT_TRUE(families.contains(QString::fromUtf8(s))) << s;
            if (wanted.isEmpty() && installed.contains(QString::fromUtf8(s)))
                wanted = QString::fromUtf8(s);
        }
        if (wanted.isEmpty())
            continue; // none of the stand-ins on this machine
        // QFontInfo reports the family Qt actually matched, not the one requested.
        const QString resolved = QFontInfo(PrintQFont(PrintFontSpec{c.face, 9})).family();
        EXPECT_EQ(resolved, wanted);
    }

    // Fixed pitch: a half-width character is half an em, a full-width one
    // a whole em, as the print positions were laid out for.
    if (installed.contains(QStringLiteral("BIZ UDMincho"))) {
        const PrintFontSpec mincho{"ＭＳ 明朝", 9};
        const double em = 9 * 25.4 / 72;
        // "1,144.25" has 8 half-width characters: 8 × 3.175 / 2 = 12.7 mm. The three half-width
        // kana give 4.7625 mm and four full-width characters give 12.7 mm.
        EXPECT_NEAR(PrintTextWidthMm(mincho, "1,144.25"), 8 * em / 2, 1e-3);
        EXPECT_NEAR(PrintTextWidthMm(mincho, "ｱｲｳ"), 3 * em / 2, 1e-3);
        EXPECT_NEAR(PrintTextWidthMm(mincho, "出荷遅延"), 4 * em, 1e-3);
    }

    // A bold 明朝 title prints bold: the fixed-pitch face has no bold and is
    // never emboldened, so it takes its proportional sister, which is.
    if (installed.contains(QStringLiteral("BIZ UDPMincho"))) {
        PrintFontSpec title{"ＭＳ 明朝", 16};
        title.bold = true;
        const QFont font = PrintQFont(title);
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("BIZ UDPMincho"));
        QImage plain(200, 40, QImage::Format_Grayscale8), bold(200, 40, QImage::Format_Grayscale8);
        // Draws the same title plain and bold into grey images and counts pixels darker than 128.
        int inked[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            QImage& image = i == 0 ? plain : bold;
            image.fill(Qt::white);
            QPainter p(&image);
            PrintFontSpec spec = title;
            spec.bold = i == 1;
            p.setFont(PrintQFont(spec));
            p.drawText(QPointF(2, 30), QStringLiteral("出荷遅延一覧表"));
            p.end();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked[i] += image.pixelColor(x, y).value() < 128;
        }
        // In integer arithmetic, bold must ink over a tenth more than plain: with 1000 plain
        // pixels it needs more than 1100.
        EXPECT_GT(inked[1], inked[0] * 11 / 10) << "plain " << inked[0] << ", bold " << inked[1];
    }
}

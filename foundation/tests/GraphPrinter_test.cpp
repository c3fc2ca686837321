// The graph printer in test mode: the recording of a small graph page, the
// user scale, and the failures a run must see.
#include "GraphPrinter.h"

#include "bMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Texts = std::vector<std::string>;
}

TEST(GraphPrinter, RecordsEveryCallAndDrawsInMillimetresOfTheSheet)
{
    {
        // The printer lives in a block of its own, so the recorded job is inspected only after the
        // printer is gone.
        GraphPrinter g;
        g.SetJobTitle("月度別出荷グラフ");
        ASSERT_TRUE(g.SetLandscape());
        // On a landscape sheet a scale of 0,0 to 297,210 makes one user unit one millimetre, as
        // areaWidth and areaHeight confirm below.
        ASSERT_TRUE(g.SetScale(0, 0, 297, 210));
        g.SetFont("ＭＳ 明朝", 16, true);
        g.SetCurrentXY(125, 5);
        g.Print("月度別出荷グラフ");
        g.Line(10, 25, 285, 25);
        g.SetDashed(true);
        g.Line(85, 190, 85, 40);
        g.SetDashed(false);
        g.FillBox(25, 40, 169, 48, 0xCCCCCC);
        g.Box(25, 40, 169, 48);
        g.NewPage();
        g.SetCurrentXY(145, 197);
        g.Print(2);
        ASSERT_TRUE(g.EndDoc());
        EXPECT_FALSE(g.Failed());
    }
    ASSERT_EQ(PrintOutput::jobCount(), 1);
    const PrintJob& job = PrintOutput::lastJob();
    EXPECT_EQ(job.kind, PrintJob::Kind::Graph);
    EXPECT_TRUE(job.ended);
    // Each call is recorded as text: booleans become True or False, and colours are written as &H
    // followed by hex digits.
    EXPECT_EQ(job.callTexts(), (Texts{
                                   "SetLandscape()",
                                   "SetScale(0, 0, 297, 210)",
                                   R"(SetFont("ＭＳ 明朝", 16, True))",
                                   "SetCurrentXY(125, 5)",
                                   R"(Print("月度別出荷グラフ"))",
                                   "Line(10, 25, 285, 25)",
                                   "SetDashed(True)",
                                   "Line(85, 190, 85, 40)",
                                   "SetDashed(False)",
                                   "FillBox(25, 40, 169, 48, &HCCCCCC)",
                                   "Box(25, 40, 169, 48)",
                                   "NewPage()",
                                   "SetCurrentXY(145, 197)",
                                   "Print(2)",
                                   "EndDoc()",
                               }));
    // With an argument, callTexts returns only the calls from that page on; page 2 starts after
    // NewPage.
    EXPECT_EQ(job.callTexts(2), (Texts{"SetCurrentXY(145, 197)", "Print(2)", "EndDoc()"}));

    const PrintDocument& doc = job.document;
    EXPECT_EQ(doc.title, "月度別出荷グラフ");
    EXPECT_EQ(doc.placement, AreaPlacement::Printable);
    EXPECT_TRUE(doc.landscape);
    EXPECT_EQ(doc.areaWidth, 297);
    EXPECT_EQ(doc.areaHeight, 210);
    ASSERT_EQ(doc.pages.size(), 2u);
    const auto& ops = doc.pages[0].ops;
    // Only Print, Line, FillBox and Box leave drawing ops. SetFont, SetDashed and SetCurrentXY
    // only change the state that later ops carry, such as the dashed flag of ops[2].
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_EQ(ops[0].text, "月度別出荷グラフ");
    EXPECT_DOUBLE_EQ(ops[0].x1, 125);
    EXPECT_DOUBLE_EQ(ops[0].y1, 5);
    // An op refers to its font by index into doc.fonts.
    EXPECT_EQ(doc.fonts[ops[0].font], (PrintFontSpec{"ＭＳ 明朝", 16, true}));
    EXPECT_FALSE(ops[1].dashed);
    EXPECT_TRUE(ops[2].dashed);
    EXPECT_DOUBLE_EQ(ops[2].y2, 40);
    EXPECT_EQ(ops[3].kind, PrintOp::Kind::FillBox);
    EXPECT_EQ(ops[3].colour, 0xCCCCCCu);
    EXPECT_EQ(ops[4].kind, PrintOp::Kind::Box);
    EXPECT_EQ(doc.pages[1].ops[0].text, "2");
}

TEST(GraphPrinter, UserScaleSpansTheAreaAndPrintMovesToTheNextLine)
{
    GraphPrinter g;
    ASSERT_TRUE(g.SetLandscape());
    // Worked scale: origin 100,50 and extent 2970 by 2100 on 297 by 210 mm, so 10 units make one
    // millimetre. Line x2 = (3070-100)/10 = 297 and y2 = (2150-50)/10 = 210. The text lands at
    // (350-100)/10 = 25 and (250-50)/10 = 20.
    ASSERT_TRUE(g.SetScale(100, 50, 2970, 2100)); // tenths of a millimetre, shifted
    g.SetFont("ＭＳ 明朝", 9, false);
    g.Line(100, 50, 3070, 2150);
    g.SetCurrentXY(350, 250);
    g.Print("A");
    const auto& ops = g.Document()->pages[0].ops;
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_DOUBLE_EQ(ops[0].x1, 0);
    EXPECT_DOUBLE_EQ(ops[0].y1, 0);
    EXPECT_DOUBLE_EQ(ops[0].x2, 297);
    EXPECT_DOUBLE_EQ(ops[0].y2, 210);
    EXPECT_DOUBLE_EQ(ops[1].x1, 25);
    EXPECT_DOUBLE_EQ(ops[1].y1, 20);
    // After Print: the scale's left edge, one line (in user units) lower.
    EXPECT_DOUBLE_EQ(g.CurrentX(), 100);
    // The line height is in millimetres, so it is multiplied by 10 to become user units before
    // being added to the starting y of 250.
    EXPECT_NEAR(g.CurrentY(), 250 + PrintLineHeightMm(PrintFontSpec{"ＭＳ 明朝", 9}) * 10, 1e-9);
    // A scale with zero width is refused with the invalid-call error.
    EXPECT_FALSE(g.SetScale(0, 0, 0, 210));
    EXPECT_EQ(g.Error().number, kErrInvalidCall);
}

TEST(GraphPrinter, OrientationCannotTurnUnderADrawing)
{
    GraphPrinter g;
    ASSERT_TRUE(g.SetLandscape());
    ASSERT_TRUE(g.SetScale(0, 0, 297, 210));
    ASSERT_TRUE(g.Line(0, 0, 10, 10));
    // Once a drawing op exists the orientation is refused, and the document stays landscape. The
    // refused call is still recorded, with its error appended to its text.
    EXPECT_FALSE(g.SetLandscape(false));
    EXPECT_EQ(g.Error().number, kErrInvalidCall);
    EXPECT_TRUE(g.Document()->landscape);
    EXPECT_EQ(PrintOutput::lastJob().callTexts().back(), "SetLandscape(False) = error 5");
}

TEST(GraphPrinter, ScriptedFailureAndStopRequestRaiseTheirErrors)
{
    // The runtime error is cleared first, so the description read below can only come from the
    // scripted SetScale failure.
    ClearRuntimeError();
    PrintOutput::failCall("SetScale", 1, 482, "プリンタ エラー");
    GraphPrinter g;
    EXPECT_TRUE(g.SetLandscape());
    EXPECT_FALSE(g.SetScale(0, 0, 297, 210));
    EXPECT_EQ(g.Error().number, 482);
    EXPECT_EQ(CurrentRuntimeError().description, "プリンタ エラー");
    g.EndDoc();

    // Stopped after two calls: the next call fails with the user interrupt
    // and the document is not sent.
    g.ClearError();
    PrintOutput::clear();
    // The first two calls pass and the third fails with the user interrupt. EndDoc after it still
    // succeeds and marks the job as cancelled rather than ended normally.
    PrintOutput::setCancelAfterCalls(2);
    EXPECT_TRUE(g.SetLandscape());
    EXPECT_TRUE(g.SetScale(0, 0, 297, 210));
    EXPECT_FALSE(g.Line(10, 25, 285, 25));
    EXPECT_EQ(g.Error().number, kErrUserInterrupt);
    EXPECT_EQ(g.Error().description, "ユーザーによる割り込みが発生しました。");
    EXPECT_TRUE(g.EndDoc());
    EXPECT_TRUE(PrintOutput::lastJob().cancelled);
    EXPECT_EQ(PrintOutput::lastJob().callTexts().back(), "EndDoc()");
}

TEST(GraphPrinter, EachDocumentAfterEndDocIsANewJob)
{
    GraphPrinter g;
    // EndDoc with nothing drawn succeeds and records no job.
    EXPECT_TRUE(g.EndDoc()); // nothing to end
    EXPECT_EQ(PrintOutput::jobCount(), 0);
    // Each round ends with EndDoc, so the second round opens a new job whose calls start again
    // from SetLandscape.
    for (int i = 0; i < 2; ++i) {
        g.SetLandscape();
        g.SetScale(0, 0, 297, 210);
        g.Line(0, 0, 1, 1);
        g.EndDoc();
    }
    ASSERT_EQ(PrintOutput::jobCount(), 2);
    EXPECT_TRUE(PrintOutput::job(0).ended);
    EXPECT_EQ(PrintOutput::job(1).callTexts().front(), "SetLandscape()");
}

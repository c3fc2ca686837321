// The report frame: the heading and foot of every page, the page turns and
// the end of a job, and what it shows or hides when the print object fails.
#include "ReportDb.h"

#include "InquiryTestUtil.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

class ReportFrame : public ReportDb {
protected:
    // Heading of a page of the job "出荷遅延一覧表" begun at 09:05:03.
    static Texts Heading(const std::string& time = "09:05:03")
    {
        return {R"(SetFont("ＭＳ 明朝", 16, True, False, False, False))",
                R"(MXYPrint(0, 277, 0, "出荷遅延一覧表"))",
                R"(SetFont("ＭＳ 明朝", 9, False, False, False, False))",
                "RXYPrint(277, 0, \"2026/12/14  " + time + "\") = True"};
    }
    static Texts Foot(int page, const std::string& company = "東和精機株式会社")
    {
        const std::string y = Num(FootY());
        return {R"(SetFont("ＭＳ 明朝", 9, False, False, False, False))",
                "MXYPrint(0, 277, " + y + ", " + std::to_string(page) + ")",
                "RXYPrint(277, " + y + ", \"" + company + "\") = True"};
    }
    static void Append(Texts& to, const Texts& more) { to.insert(to.end(), more.begin(), more.end()); }
};

// Three pages: every page gets the heading with the time the job began
// (the clock moves on meanwhile), n - 1 feet come from the page turns and
// the last from the end; the company name stands trimmed.
TEST_F(ReportFrame, HeadingAndFootOnEveryPageWithTheTimeTheJobBegan)
{
    ASSERT_TRUE(BeginReport("出荷遅延一覧表", 9, 2, false, false));
    EXPECT_EQ(ReportDate, "2026/12/14");
    EXPECT_EQ(ReportTime, "09:05:03");
    ReportPrinter->XYPrint(0, 30, "1頁");
    SetClockForTest(ReportClock(9, 7, 41));
    EXPECT_TRUE(NewReportPage());
    ReportPrinter->XYPrint(0, 30, "2頁");
    SetClockForTest(ReportClock(10, 0, 0));
    EXPECT_TRUE(NewReportPage());
    EXPECT_TRUE(EndReport());
    EXPECT_EQ(ReportPrinter, nullptr);

    Texts expected{R"(BeginPrint("出荷遅延一覧表", 9, 2, 15, 10, 277, 185, False, False) = True)"};
    Append(expected, Heading());
    expected.push_back(R"(XYPrint(0, 30, "1頁"))");
    Append(expected, Foot(1));
    expected.push_back("NewPagePrint()");
    Append(expected, Heading());
    expected.push_back(R"(XYPrint(0, 30, "2頁"))");
    Append(expected, Foot(2));
    expected.push_back("NewPagePrint()");
    Append(expected, Heading());
    Append(expected, Foot(3));
    expected.push_back("EndPrint()");

    ASSERT_EQ(PrintOutput::jobCount(), 1);
    const PrintJob& job = PrintOutput::lastJob();
    EXPECT_EQ(job.callTexts(), expected);
    EXPECT_TRUE(job.ended);
    EXPECT_EQ(job.pageCount(), 3);
    // The foot stands on the bottom text line of the area: 185 mm less the
    // line of the 9 pt font, one em (3.175 mm).
    EXPECT_NEAR(FootY(), 181.825, 0.01);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A second job of the same print request gets a fresh print object and its
// own time; an empty company name leaves the right of the foot blank.
TEST_F(ReportFrame, EachJobHasItsOwnObjectAndTime)
{
    CompanyInfo.CoName = "   ";
    ASSERT_TRUE(BeginReport("出荷遅延一覧表", 9, 2, false, false));
    const PrintK* first = ReportPrinter.get();
    EXPECT_TRUE(EndReport());
    SetClockForTest(ReportClock(9, 6, 0));
    ASSERT_TRUE(BeginReport("出荷遅延一覧表", 9, 2, false, false));
    EXPECT_TRUE(EndReport());

    ASSERT_EQ(PrintOutput::jobCount(), 2);
    EXPECT_NE(first, nullptr);
    Texts second{R"(BeginPrint("出荷遅延一覧表", 9, 2, 15, 10, 277, 185, False, False) = True)"};
    Append(second, Heading("09:06:00"));
    Append(second, Foot(1, ""));
    second.push_back("EndPrint()");
    EXPECT_EQ(PrintOutput::job(1).callTexts(), second);
}

// BeginPrint declining is the user's choice: no box, no job to end.
TEST_F(ReportFrame, DeclinedJobShowsNothing)
{
    PrintOutput::setNextBeginPrintAnswer(false);
    EXPECT_FALSE(BeginReport("出荷遅延一覧表", 9, 2, false, false));
    EXPECT_EQ(ReportPrinter, nullptr);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    ASSERT_EQ(PrintOutput::jobCount(), 1);
    EXPECT_EQ(PrintOutput::lastJob().callTexts(),
              (Texts{R"(BeginPrint("出荷遅延一覧表", 9, 2, 15, 10, 277, 185, False, False) = False)"}));
}

// A job that cannot begin, or whose first heading fails, shows one
// "印刷ｴﾗｰ" box with the error and prints nothing: the begun job is dropped.
TEST_F(ReportFrame, FailureAtTheStartShowsOnePrintErrorBox)
{
    const struct {
        const char* member;
        int number;
        const char* description;
    } cases[] = {
        {"BeginPrint", 75, "パスまたはファイルにアクセスできません。"},
        {"MXYPrint", 482, "プリンタ エラーです。"},
        {"RXYPrint", 482, "プリンタ エラーです。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        PrintOutput::clear();
        MsgBoxService::clear();
        PrintOutput::failCall(c.member, 1, c.number, c.description);
        EXPECT_FALSE(BeginReport("出荷遅延一覧表", 9, 2, false, false));
        EXPECT_EQ(ReportPrinter, nullptr);
        ASSERT_EQ(MsgBoxService::shown().size(), 1u);
        const MsgBoxRecord& box = MsgBoxService::shown()[0];
        EXPECT_EQ(box.title, "印刷ｴﾗｰ");
        EXPECT_EQ(box.icon, MsgIcon::Critical);
        EXPECT_EQ(box.text, "ｴﾗｰｺｰﾄﾞ：" + std::to_string(c.number) + "\r\nｴﾗｰ内容：" + c.description
                                + "\r\n帳票名 ： 出荷遅延一覧表");
        ASSERT_EQ(PrintOutput::jobCount(), 1);
        EXPECT_FALSE(PrintOutput::lastJob().ended);
        EXPECT_EQ(PrintOutput::lastJob().callTexts().back().find("EndPrint"), std::string::npos);
    }
}

// A failing page turn or last foot answers false without a box; an end
// that loses the job (it reached neither paper nor a file) shows one
// "印刷ｴﾗｰ" box naming the report, or the report would pass for printed.
// The object is released at the end all the same, and no error stays
// behind.
TEST_F(ReportFrame, PageTurnFailsSilentlyAnEndThatLosesTheJobTells)
{
    ASSERT_TRUE(BeginReport("出荷遅延一覧表", 9, 2, false, false));
    PrintOutput::failCall("NewPagePrint", 1, 482);
    EXPECT_FALSE(NewReportPage());
    EXPECT_FALSE(ReportPrinter->Failed());
    EXPECT_EQ(CurrentRuntimeError().number, 0);
    EXPECT_TRUE(NewReportPage());
    PrintOutput::failCall("EndPrint", 1, 482, "プリンタ エラーです。");
    EXPECT_FALSE(EndReport());
    EXPECT_EQ(ReportPrinter, nullptr);
    EXPECT_EQ(CurrentRuntimeError().number, 0);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "印刷ｴﾗｰ");
    EXPECT_EQ(MsgBoxService::shown()[0].text,
              "ｴﾗｰｺｰﾄﾞ：482\r\nｴﾗｰ内容：プリンタ エラーです。\r\n帳票名 ： 出荷遅延一覧表");

    // A failing last foot: the job still goes out, silently, and the end
    // answers false.
    MsgBoxService::clear();
    ASSERT_TRUE(BeginReport("出荷遅延一覧表", 9, 2, false, false));
    PrintOutput::failCall("MXYPrint", 1, 482);
    EXPECT_FALSE(EndReport());
    EXPECT_TRUE(PrintOutput::lastJob().ended);
    EXPECT_TRUE(MsgBoxService::shown().empty());

    // Without a job there is nothing to turn or end.
    EXPECT_FALSE(NewReportPage());
    EXPECT_FALSE(EndReport());
}

// The end answers true only for a job that reached a printer or a file:
// the user's closing the preview unprinted is no failure and no box.
TEST_F(ReportFrame, EndTellsWhetherTheJobReachedPaperOrAFile)
{
    for (const PrintDelivery d : {PrintDelivery::Printer, PrintDelivery::File, PrintDelivery::None}) {
        PrintOutput::setNextDelivery(d);
        ASSERT_TRUE(BeginReport("出荷遅延一覧表", 9, 2, false, false));
        EXPECT_EQ(EndReport(), d != PrintDelivery::None);
        EXPECT_EQ(PrintOutput::lastJob().delivery, d);
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

} // namespace

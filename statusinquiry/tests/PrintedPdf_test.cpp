// What the inquiry program's print paths leave for the clerk: PDFs whose
// text reads back as printed, a "印刷ｴﾗｰ" box instead of a report that
// silently is not there, and no "…印刷しました" for a preview closed without
// printing or saving.
#include "ReportDb.h"

#include "InquiryLinks.h"
#include "InquiryTestUtil.h"
#include "PdfTools.h"
#include "PreviewSteps.h"
#include "SC030020.h"
#include "TestInstallation.h"
#include "TempDir.h"
#include "WholeFile.h"
#include "bMonthlyGraphPrint.h"

#include <QLineEdit>
#include <QPrintPreviewDialog>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Texts = std::vector<std::string>;

// The customer C001 青葉電子工業株式会社 with one overdue line of the
// product SP-RL24V-02 (ﾘﾚｰ 24V 2ｸﾞﾁ) in dollars: order PO-260002, key
// K260002, 3 at 381.75 = 1,145.25 (its third decimal a blank), due
// 26/12/01; and 120 of the product
// shipped on 2026/11/20 for the graph. The clock stands at 2026/12/14
// 09:05:03, so the delay list takes the line and the graph's twelve
// months run from 2026/01 to 2026/12.
class PrintedPdf : public ReportDb {
protected:
    void SetUp() override
    {
        ReportDb::SetUp();
        AddCustomer("C001", "青葉電子工業株式会社");
        AddProduct("C001", "H-RL24", "RELAY 24V", "USD", "SP-RL24V-02", "ﾘﾚｰ 24V 2ｸﾞﾁ");
        ReportLine l;
        l.custCD = "C001";
        l.hinCD = "H-RL24";
        l.hinName = "RELAY 24V";
        l.currCD = "USD";
        l.odrNo = "PO-260002";
        l.payKeyNo = "K260002";
        l.limDate = "20261201";
        l.orderIndVal = 3;
        l.gaiTan = 381.75;
        AddLine(l);
        InsertRow("QVSP0010", {{"AccNo", 2001}, {"ShpSubNo", 1}, {"AccSubNo", 1}, {"CustCD", "C001"},
                               {"AccHinCD", "SP-RL24V-02"}, {"ShpDate", "20261120"}, {"ShpVal", 120},
                               {"ShpSts", 3}, {"DenKBN", 2}, {"DpoFlg", 0}});
        CondCustCD = "C001";
        CondCustName = "青葉電子工業株式会社";
        SetProgramId("QV030201");
    }
    void TearDown() override
    {
        SetProgramId("");
        SetWholeFileSinkForTest("");
        ReportDb::TearDown();
    }

    // The texts of `expected` that the PDF's text layer does not give back
    // as printed, every code point of the CJK radical blocks in it, and
    // every control character a glyph of the PDF is named (a copy in a
    // viewer gives that name; pdftotext turns a tab into a word gap).
    static Texts Unreadable(const std::string& pdf, const Texts& expected)
    {
        const std::string text = PdfText(pdf);
        Texts bad;
        for (const std::string& e : expected)
            if (text.find(e) == std::string::npos)
                bad.push_back(e);
        const auto hex = [](char32_t c) { return QString::number(c, 16).toUpper().rightJustified(4, u'0').toStdString(); };
        for (const QChar c : QString::fromStdString(text))
            if (c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF)
                bad.push_back("radical U+" + hex(c.unicode()));
        // U+0000 names the font's missing glyph, which nothing printed.
        for (const char32_t c : PdfGlyphCodePoints(pdf))
            if (c > 0 && c < 0x20)
                bad.push_back("a glyph named U+" + hex(c));
        return bad;
    }

    TempDir dir;
};

} // namespace

// A search or a copy in the PDF finds every code, number, amount and name
// exactly as printed: digits inside a code, kanji with their own code
// points (青, 一, 子 and 工 above all), half-width kana, and blanks as
// blanks, never as tabs.
TEST_F(PrintedPdf, ReportAndGraphReadBackAsPrinted)
{
    SKIP_WITHOUT_PDF_TOOLS();
    ScopedEnv printDir("QV_PRINT_DIR", dir.file("pdf"));

    ASSERT_TRUE(PrintDelayListReport());
    const std::string report = PrintOutput::lastJob().file;
    EXPECT_EQ(Unreadable(report, {"出荷遅延一覧表", "2026/12/14", "09:05:03", "C001", "青葉電子工業株式会社",
                                  "SP-RL24V-02", "ﾘﾚｰ 24V 2ｸﾞﾁ", "PO-260002", "K260002", "381.75", "（USD）", "3",
                                  "1,145.25", "1,145.25 （USD）", "1 確定", "※※※ 金額合計 ※※※", "26/12/01",
                                  "東和精機株式会社"}),
              Texts{});

    ASSERT_TRUE(PrintMonthlyGraphs(false));
    const std::string graph = PrintOutput::lastJob().file;
    EXPECT_EQ(Unreadable(graph, {"月度別出荷グラフ", "（2026/01～2026/12）", "2026/12/14", "得意先 : C001",
                                 "青葉電子工業株式会社", "SP-RL24V-02", "ﾘﾚｰ 24V 2ｸﾞﾁ", "120", "1/1",
                                 "東和精機株式会社"}),
              Texts{});
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A report or graph whose PDF cannot be written (a full disk: the bytes go
// to /dev/full) shows "印刷ｴﾗｰ" with the reason and the file, never
// passes for printed.
TEST_F(PrintedPdf, APdfThatCannotBeWrittenShowsThePrintError)
{
    ScopedEnv printDir("QV_PRINT_DIR", dir.file("pdf"));
    const std::string folder = dir.file("pdf");
    SetWholeFileSinkForTest("/dev/full");

    EXPECT_FALSE(PrintDelayListReport());
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "印刷ｴﾗｰ");
    EXPECT_EQ(MsgBoxService::shown()[0].text, "ｴﾗｰｺｰﾄﾞ：61\r\nｴﾗｰ内容：ディスクの空き容量が足りません。 " + folder +
                                                  "/QV030201_出荷遅延一覧表_20261214-090503_1.pdf\r\n帳票名 ： 出荷遅延一覧表");
    EXPECT_TRUE(PointerRestored());

    MsgBoxService::clear();
    EXPECT_FALSE(PrintMonthlyGraphs(false));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "印刷ｴﾗｰ");
    EXPECT_EQ(MsgBoxService::shown()[0].text, "ｴﾗｰｺｰﾄﾞ：61\r\nｴﾗｰ内容：ディスクの空き容量が足りません。 " + folder +
                                                  "/QV030201_月度別出荷グラフ_20261214-090503_1.pdf\r\n帳票名 ： 月度別出荷グラフ");
    EXPECT_TRUE(PointerRestored());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// On the desktop a list report closed unprinted answers false and tells
// nothing. 得意先合計を印刷 asks, the preview opens; closed with Esc it
// printed nothing, so no box says it did. Saved as a PDF there, it did.
TEST_F(PrintedPdf, NoPrintedBoxForAPreviewClosedUnprinted)
{
    {
        DesktopPrinting desktop;
        desktop.onNextPreview(PressEscape);
        EXPECT_FALSE(PrintDelayListReport());
    }
    EXPECT_EQ(ShownTexts(), Texts{});

    SC030020 screen;
    screen.txtDate[0]->setText("");
    screen.txtAccHinCD->setText("SP-RL24V-02");
    const std::string asked = "26年01月～26年12月の\n月度別出荷グラフを得意先合計を印刷します";
    {
        DesktopPrinting desktop;
        desktop.onNextPreview(PressEscape);
        screen.cmdPrintGraph_Click(1);
    }
    EXPECT_EQ(ShownTexts(), Texts{asked});

    MsgBoxService::clear();
    const std::string saved = dir.file("graph.pdf");
    {
        DesktopPrinting desktop;
        desktop.onNextPreview([&](QPrintPreviewDialog* p) {
            SavePdfFromPreview(p, saved);
            PressEscape(p);
        });
        screen.cmdPrintGraph_Click(1);
    }
    EXPECT_EQ(ShownTexts(), (Texts{asked, "26年01月～26年12月の\n月度別出荷グラフを得意先合計を印刷しました"}));
    EXPECT_TRUE(std::filesystem::exists(saved));
}

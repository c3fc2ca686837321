#include "bQVCPrint.h"

#include "SjisText.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "bStartup.h"


std::unique_ptr<PrintK> ReportPrinter;
std::string ReportDate;
std::string ReportTime;

namespace {

// The area every report prints in: A4 landscape less the margins.
constexpr double kAreaLeft = 15;
constexpr double kAreaTop = 10;
constexpr double kAreaWidth = 277;
constexpr double kAreaHeight = 185;

// Whether the calls since the last check failed; the error is forgotten
// either way, so the next steps start clean.
bool FailedSinceCheck(PrintK& printer)
{
    const bool failed = printer.Failed();
    printer.ClearError();
    return failed;
}

} // namespace

bool BeginReport(const std::string& title, int paperKind, int orientation, bool option1, bool option2)
{
    const std::tm now = CurrentLocalTime();
    ReportDate = FullDateString(now);
    ReportTime = TimeString(now);

    ReportPrinter = std::make_unique<PrintK>();
    ClearRuntimeError();
    if (!ReportPrinter->BeginPrint(title, paperKind, orientation, kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight,
                                   option1, option2)) {
        // Declined without an error: the user chose not to print.
        if (ReportPrinter->Failed())
            ShowErrMsg("印刷ｴﾗｰ", "帳票名 ： " + title);
        ReportPrinter.reset();
        return false;
    }
    PrintReportHeader();
    if (ReportPrinter->Failed()) {
        ShowErrMsg("印刷ｴﾗｰ", "帳票名 ： " + title);
        // Released before EndPrint: the begun job is dropped, nothing of it
        // reaches the preview or a file.
        ReportPrinter.reset();
        return false;
    }
    return true;
}

void PrintReportHeader()
{
    PrintK& p = *ReportPrinter;
    p.SetFont(kReportFontFace, 16, true, false, false, false);
    p.MXYPrint(0, p.ContentsWidth(), 0, p.PrintName());
    p.SetFont(kReportFontFace, 9, false, false, false, false);
    p.RXYPrint(p.ContentsWidth(), 0, ReportDate + "  " + ReportTime);
}

void PrintReportFooter()
{
    PrintK& p = *ReportPrinter;
    p.SetFont(kReportFontFace, 9, false, false, false, false);
    // The bottom text line of the area, worked out in single precision as
    // the print component has always been given it.
    const float y = static_cast<float>(p.ContentsHeight()) - static_cast<float>(p.CharHeight());
    p.MXYPrint(0, p.ContentsWidth(), y, p.PageCount());
    p.RXYPrint(p.ContentsWidth(), y, TrimAsciiBlanks(CompanyInfo.CoName));
}

bool NewReportPage()
{
    if (!ReportPrinter)
        return false;
    PrintReportFooter();
    ReportPrinter->NewPagePrint();
    PrintReportHeader();
    return !FailedSinceCheck(*ReportPrinter);
}

bool EndReport()
{
    if (!ReportPrinter)
        return false;
    PrintReportFooter();
    bool ok = !FailedSinceCheck(*ReportPrinter);
    if (!ReportPrinter->EndPrint()) {
        // The job reached neither paper nor a file: told, or the report
        // would pass for printed.
        ShowReportPrintError(ReportPrinter->PrintName());
        ok = false;
    }
    ok = ok && ReportPrinter->Delivery() != PrintDelivery::None;
    ReportPrinter.reset();
    return ok;
}

void ShowReportPrintError(const std::string& title)
{
    // The print object's own error, whatever a look-up did to the
    // run-time error in between.
    const RuntimeError e = ReportPrinter->Error();
    SetRuntimeError(e.number, e.description);
    ShowErrMsg("印刷ｴﾗｰ", "帳票名 ： " + title);
    ReportPrinter->ClearError();
}

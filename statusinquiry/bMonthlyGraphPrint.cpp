#include "bMonthlyGraphPrint.h"

#include "PickerCommon.h"
#include "SjisText.h"
#include "bDAO.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "bQV030201.h"
#include "bStartup.h"
#include "bValue.h"

#include <QApplication>

#include <cmath>
#include <cstdint>

std::string GraphFirstYM;
std::string GraphLastYM;
double PrintGraphMax = 0;
std::unique_ptr<GraphPrinter> GraphOut;
PrintDelivery GraphDelivery = PrintDelivery::None;

namespace {

const char* const kJobTitle = "月度別出荷グラフ";
const char* const kFace = "ＭＳ 明朝";
const char* const kPrintErrorTitle = "印刷ｴﾗｰ";
constexpr std::uint32_t kBarFill = 0xCCCCCC;
constexpr std::uint32_t kBlack = 0x000000;

// The bar area: the axis at x 25, the scale maximum at x 265.
constexpr double kAxisX = 25;
constexpr double kBarSpan = 240;

// "YYYY/MM/DD  HH:MM:SS" of the run, the same on every page however long
// the job takes.
std::string g_printStamp;

// The hourglass while a run reads and records; it goes before a box of
// the run's own and before the document is handed over (the preview is a
// window of its own).
bool g_waiting = false;
void PointerWait()
{
    if (!g_waiting && qApp) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_waiting = true;
    }
}
void PointerBack()
{
    if (g_waiting) {
        QApplication::restoreOverrideCursor();
        g_waiting = false;
    }
}
struct WaitPointer {
    WaitPointer() { PointerWait(); }
    ~WaitPointer() { PointerBack(); }
};

// Set by NewGraphPage: the next drawing starts a new sheet. As the system
// printer does, a page is begun only when something is drawn on it, so a
// run that stops between two pages leaves no blank sheet at the end.
bool g_pagePending = false;

// Stops at the printer's first failure, as a page must: nothing more of a
// page is drawn after a call failed.
class Pen {
public:
    explicit Pen(GraphPrinter* g) : g_(g), ok_(g != nullptr) {}
    bool ok() const { return ok_; }
    void font(double size, bool bold)
    {
        if (ready())
            ok_ = g_->SetFont(kFace, size, bold);
    }
    void text(double x, double y, const std::string& s)
    {
        if (ready())
            ok_ = g_->SetCurrentXY(x, y) && g_->Print(s);
    }
    void line(double x1, double y1, double x2, double y2)
    {
        if (ready())
            ok_ = g_->Line(x1, y1, x2, y2);
    }
    void dashed(bool on)
    {
        if (ready())
            ok_ = g_->SetDashed(on);
    }
    void box(double x1, double y1, double x2, double y2)
    {
        if (ready())
            ok_ = g_->Box(x1, y1, x2, y2);
    }
    void fill(double x1, double y1, double x2, double y2, std::uint32_t colour)
    {
        if (ready())
            ok_ = g_->FillBox(x1, y1, x2, y2, colour);
    }

private:
    bool ready()
    {
        if (ok_ && g_pagePending) {
            g_pagePending = false;
            ok_ = g_->NewPage();
        }
        return ok_;
    }

    GraphPrinter* g_;
    bool ok_;
};

// A label centred by eye on x: 1.5 units a character to its left.
double LabelX(double x, const std::string& label)
{
    return x - 1.5 * static_cast<double>(Utf8CharCount(label));
}

// The customer a page sums and how its header names it. Per customer: the
// code alone, named by its live row or not at all. Total: a code of a live
// customer alone, any other code a prefix.
struct PageCustomer {
    std::string name;
    bool exact = false;
};
bool ReadPageCustomer(const std::string& custCD, bool perCustomer, PageCustomer& out)
{
    bool failed = false;
    out.name = GetCustName(custCD, &failed);
    if (failed)
        return false;
    out.exact = perCustomer || !TrimAsciiBlanks(out.name).empty();
    return true;
}

// The customers and products that get a page, in page order.
std::string PageSelectionSql(bool perCustomer)
{
    const MonthWindow first = MonthWindowOf(GraphFirstYM, CompanyInfo.CloseDay);
    const MonthWindow last = MonthWindowOf(GraphLastYM, CompanyInfo.CloseDay);
    std::string where = " From QVSP0010 Where ShpDate >= '" + first.From + "' And ShpDate < '" + last.To +
                        "' And " + kGraphCountedLines + " And ";
    // A picked product is that product; a code typed by hand a prefix.
    if (TrimAsciiBlanks(CondHinName).empty())
        where += PickPrefixCondition("AccHinCD", CondAccHinCD);
    else
        where += "AccHinCD = '" + SqlQuote(CondAccHinCD) + "'";
    if (perCustomer)
        return "Select Distinct CustCD, AccHinCD" + where + " Order By CustCD, AccHinCD";
    where += " And " + GraphCustomerCondition(CondCustCD, !TrimAsciiBlanks(CondCustName).empty());
    return "Select Distinct AccHinCD" + where + " Order By AccHinCD";
}

// Ends the document. One that could not be handed over is told: the
// graph would otherwise pass for printed.
bool FinishDocument()
{
    if (EndGraphPrint())
        return true;
    ShowErrMsg(kPrintErrorTitle, std::string("帳票名 ： ") + kJobTitle);
    return false;
}

// Ends a run that stopped on a page: the pages so far are handed over.
bool StopRun(RecordsetPtr& rs)
{
    PointerBack();
    FinishDocument();
    RsClose(rs);
    return false;
}

}  // namespace

std::string GraphPaperPeriod(const std::string& firstYM, const std::string& lastYM)
{
    auto ym = [](const std::string& m) { return m.substr(0, 4) + "/" + m.substr(4, 2); };
    return "（" + ym(firstYM) + "～" + ym(lastYM) + "）";
}

std::string GraphQuestionPeriod(const std::string& firstYM, const std::string& lastYM)
{
    auto ym = [](const std::string& m) { return m.substr(2, 2) + "年" + m.substr(4, 2) + "月"; };
    return ym(firstYM) + "～" + ym(lastYM);
}

bool BeginGraphPrint()
{
    const std::tm now = CurrentLocalTime();
    g_printStamp = FullDateString(now) + "  " + TimeString(now);

    ClearRuntimeError();
    g_pagePending = false;
    GraphOut = std::make_unique<GraphPrinter>();
    GraphOut->SetJobTitle(kJobTitle);
    if (GraphOut->SetLandscape() && GraphOut->SetScale(0, 0, 297, 210))
        return true;
    PointerBack();
    ShowErrMsg(kPrintErrorTitle, std::string("帳票名 ： ") + kJobTitle);
    // Released unended: nothing of the job is handed over.
    GraphOut.reset();
    return false;
}

bool NewGraphPage()
{
    if (!GraphOut)
        return false;
    g_pagePending = true;
    return true;
}

bool EndGraphPrint()
{
    GraphDelivery = PrintDelivery::None;
    if (!GraphOut)
        return true;
    g_pagePending = false;   // a page begun but never drawn on is no sheet
    // What failed on the pages was the run's to tell; from here on the
    // error is the hand-over's.
    GraphOut->ClearError();
    const bool ended = GraphOut->EndDoc();
    GraphDelivery = GraphOut->Delivery();
    GraphOut.reset();
    return ended;
}

bool PrintGraphPageFrame(const std::string& custCD, const std::string& accHinCD, const std::string& pageText,
                         bool perCustomer)
{
    PageCustomer customer;
    if (!ReadPageCustomer(custCD, perCustomer, customer))
        return false;
    GraphProduct product;
    bool found = false;
    if (!ReadGraphProduct(accHinCD, custCD, customer.exact, product, found))
        return false;
    if (!found) {
        PointerBack();
        ShowMsg(13);
        return false;
    }

    Pen pen(GraphOut.get());
    pen.font(16, true);
    pen.text(125, 5, kJobTitle);
    pen.font(11, false);
    pen.text(127, 11, GraphPaperPeriod(GraphFirstYM, GraphLastYM));
    pen.font(9, false);
    pen.text(5, 15, "得意先 : ");
    if (customer.exact) {
        pen.text(20, 15, custCD);
        pen.text(20, 20, customer.name);
    } else {
        pen.text(20, 15, "すべての得意先");
    }
    pen.text(120, 15, "商品名：");
    pen.text(135, 15, product.AccHinCD);
    pen.text(135, 20, product.Name);
    pen.text(258, 6, g_printStamp);

    pen.line(10, 25, 285, 25);                     // header rule
    pen.line(kAxisX, 190, kAxisX, 30);             // vertical axis
    pen.line(kAxisX, 190, 275, 190);               // horizontal axis
    pen.dashed(true);                              // a quarter, three quarters
    pen.line(85, 190, 85, 40);
    pen.line(205, 190, 205, 40);
    pen.dashed(false);                             // half, all
    pen.line(145, 190, 145, 40);
    pen.line(265, 190, 265, 40);

    pen.font(10, false);
    for (int k = 0; k < kGraphMonths; ++k) {
        const std::string label = GraphMonthLabel(AddMonthsYM(GraphFirstYM, k), k);
        pen.text(LabelX(21, label), 43 + 12.5 * k, label);
    }
    pen.text(267, 192, "（" + product.Unit + "）");
    pen.text(250, 197, CompanyInfo.CoName);
    pen.text(145, 197, pageText);
    return pen.ok();
}

bool PrintGraphBars(const std::string& custCD, const std::string& accHinCD, bool perCustomer)
{
    // A per-customer page is its code alone; no look-up can change that.
    bool exact = true;
    if (!perCustomer) {
        PageCustomer customer;
        if (!ReadPageCustomer(custCD, perCustomer, customer))
            return false;
        exact = customer.exact;
    }
    MonthlyQuantities quantities{};
    if (!LoadMonthlyQuantities(accHinCD, custCD, exact, GraphFirstYM, CompanyInfo.CloseDay, quantities))
        return false;
    // A page of nothing but zeros still gets a scale (10), so no bar
    // divides by 0.
    PrintGraphMax = GraphScale(LargestQuantity(quantities));

    Pen pen(GraphOut.get());
    pen.font(10, false);
    for (int i = 0; i <= 4; ++i) {
        const std::string label = FormatThousands(PrintGraphMax * i / 4);
        pen.text(LabelX(kAxisX + 60 * i, label), 192, label);
    }
    if (!pen.ok())
        return false;
    for (int k = 0; k < kGraphMonths; ++k)
        if (!PrintGraphBar(quantities[static_cast<std::size_t>(k)], k))
            return false;
    pen.line(kAxisX, 190, kAxisX, 30);
    return pen.ok();
}

bool PrintGraphBar(double q, int k)
{
    // nearbyint: the current rounding mode, halves to the even number.
    const double y = std::nearbyint(40 + 12.5 * k);
    const double w = q > 0 && PrintGraphMax > 0 ? std::nearbyint(q / PrintGraphMax * kBarSpan) : 0;
    Pen pen(GraphOut.get());
    pen.fill(kAxisX, y, kAxisX + w, y + 8, kBarFill);
    pen.box(kAxisX, y, kAxisX + w, y + 8);
    if (q > 0) {
        pen.fill(kAxisX + w, y + 1, kAxisX + 1 + w, y + 9, kBlack);
        pen.fill(kAxisX, y + 8, kAxisX + 1 + w, y + 9, kBlack);
    }
    pen.text(w + 31, y + 3, FormatThousands(q));
    return pen.ok();
}

bool PrintMonthlyGraphPages(bool perCustomer)
{
    WaitPointer pointer;
    GraphFirstYM = FirstGraphMonth(CondShpDate.From, CompanyInfo.CloseDay);
    GraphLastYM = AddMonthsYM(GraphFirstYM, kGraphMonths - 1);

    RecordsetPtr rs = DBOpenRecordset(PageSelectionSql(perCustomer), true);
    if (!rs)
        return false;
    if (RsEOF(rs)) {
        RsClose(rs);
        PointerBack();
        ShowMsg(13);
        return false;
    }
    const double pages = RsRecordCount(rs);
    if (pages < 0) {
        RsClose(rs);
        return false;
    }
    if (!BeginGraphPrint()) {
        RsClose(rs);
        return false;
    }

    std::string ofPages = "/";
    ofPages += FormatThousands(pages);
    double page = 0;
    while (!RsEOF(rs)) {
        ++page;
        const std::string custCD = perCustomer ? rs->Field("CustCD").toString() : CondCustCD;
        const std::string accHinCD = rs->Field("AccHinCD").toString();
        if (!PrintGraphPageFrame(custCD, accHinCD, FormatThousands(page) + ofPages, perCustomer) ||
            !PrintGraphBars(custCD, accHinCD, perCustomer) || !RsMoveNext(rs))
            return StopRun(rs);
        // A sheet that cannot be started fails the next page's first
        // call, so no graph is drawn over another.
        if (!RsEOF(rs))
            NewGraphPage();
    }

    PointerBack();
    const bool handedOver = FinishDocument();
    RsClose(rs);
    return handedOver && GraphDelivery != PrintDelivery::None;
}

/*
 * Prints the three list reports (delay, schedule, shipped) from the condition record. Each report
 * is a ListReport subclass that supplies its title, SQL, column bindings, page header,
 * per-customer reset, line and totals. RunListReport opens the query, begins the report job and
 * walks the rows grouped by CustCD, starting a page every 14 lines and at each new customer. It
 * calls printTotals between customers and once at the end. The SQL is BuildReportWhere, a
 * per-report status condition and BuildReportOrderBy. The delay and shipped lists total amounts
 * per currency in the two shared vectors.
 */
#include "bQV030201Reports.h"

#include "PickerCommon.h"
#include "SC030310Rules.h"
#include "SjisText.h"
#include "bCustRule.h"
#include "bDAO.h"
#include "bDate.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "bQV030201.h"
#include "bQVCPrint.h"
#include "bValue.h"

#include <QString>

#include <optional>


// Parallel vectors: index i holds a currency code and the amount summed for it. Elsewhere slot
// numbers are i + 1, and 0 means not found. Both are emptied at each customer's first line.
std::vector<std::string> ReportCurrencies;
std::vector<double> ReportCurrencyTotals;

namespace {

constexpr int kLinesPerPage = 14;
// A slot's place on the page is (slot - 1) % 6, its column place / 3 and its row place % 3. For
// example, slot 5 gives place 4, column 1, row 1.
constexpr int kTotalSlotsPerPage = 6;   // two columns of three below the rule

// ---- selection ---------------------------------------------------------------

// Lines still to ship on an instruction (2), a substitute slip (15) or
// waiting for their instruction (0).
constexpr const char* kOpenLineCondition =
    " And QVSP0010.DpoFlg = 0"
    " And (QVSP0010.DenKBN = 2 Or QVSP0010.DenKBN = 15 Or QVSP0010.DenKBN = 0)"
    " And QVSP0010.ShpSts = 1";

// The line, its order and order line, and the order's product row.
constexpr const char* kLineWithProduct =
    " From ((QVSP0010 Inner Join QVAC0010 On QVSP0010.AccNo = QVAC0010.AccNo)"
    " Inner Join QVAC0020 On QVSP0010.AccNo = QVAC0020.AccNo And QVSP0010.AccSubNo = QVAC0020.AccSubNo)"
    " Inner Join QVMT0020 On QVAC0010.CustCD = QVMT0020.CustCD And QVAC0010.HinCD = QVMT0020.HinCD"
    " And QVAC0010.HinName = QVMT0020.HinName And QVAC0010.CurrCD = QVMT0020.CurrCD";

// ---- reading rows ----------------------------------------------------------------

// The values are read in place: a report reads a dozen of each of
// thousands of lines.
std::string Text(const Recordset& rs, int column)
{
    // A null field reads as "", so a line without a customer code groups under "".
    const Variant& v = rs.FieldValue(column);
    return v.isNull() ? std::string() : v.toString();
}

double Number(const Recordset& rs, int column) { return rs.FieldValue(column).toDouble(); }

std::int16_t Int16(const Recordset& rs, int column)
{
    // Narrowed by a plain cast. Only the small flag codes AnsLimUmu, DenKBN and ShpKBN are read
    // this way.
    return static_cast<std::int16_t>(rs.FieldValue(column).toInt64());
}

// ---- value forms --------------------------------------------------------------------

std::string QuantityText(double q) { return FormatBySpec(q, "9.3", 1, true); }
// Each value kind has one format. AmountText also formats the currency totals, so line amounts and
// totals line up.
std::string PriceText(double p) { return FormatBySpec(p, "11.5", 1, true); }
std::string AmountText(double a) { return FormatBySpec(a, "12.3", 1, true); }

// The code, a space, then its text from TanKindText.
std::string TanKindLabel(const std::string& tanKBN) { return tanKBN + " " + TanKindText(tanKBN); }

// "YYYY年MM月DD日" of a typed bound; "" for an empty one.
std::string HeadingDate(const std::string& bound)
{
    if (bound.empty())
        return {};
    // When DateBoxValue does not give eight characters, the heading shows AddCentury of the typed
    // bound instead of the 年月日 form.
    const std::string ymd = DateBoxValue(bound);
    if (ymd.size() != 8)
        return AddCentury(bound);
    // For example, "20080401" becomes "2008年04月01日".
    return ymd.substr(0, 4) + "年" + ymd.substr(4, 2) + "月" + ymd.substr(6, 2) + "日";
}

// The slot of the line's currency, a new one for a currency not met yet.
std::size_t CurrencySlotOf(const std::string& currCD)
{
    // FindCurrencyIndex answers a 1-based slot or 0. For example, with "USD" held, a line in "EUR"
    // gets 0, is appended as slot 2 and comes back as index 1. Because matching ignores case,
    // "usd" shares the slot of "USD", and the label shows the code met first.
    std::int16_t slot = FindCurrencyIndex(currCD);
    if (slot == 0) {
        ReportCurrencies.push_back(currCD);
        ReportCurrencyTotals.push_back(0);
        slot = ReportCurrencyCount();
    }
    return static_cast<std::size_t>(slot - 1);
}

void ResetCurrencies()
{
    // Called at each customer's start, so every total belongs to one customer.
    ReportCurrencies.clear();
    ReportCurrencyTotals.clear();
}

// ---- page heading ---------------------------------------------------------------------

struct ColumnTitle {
    // Positions in report units. Row y 16 is the first title row and y 21 the second, both inside
    // the box drawn from y 15.
    double x, y;
    const char* text;
};

// The array size is a template parameter, so each report passes its own title table without a
// count.
template <std::size_t N>
bool PrintListPageHeader(const std::string& custCD, const ColumnTitle (&titles)[N])
{
    if (!ReportPrinter)
        return false;
    PrintK& p = *ReportPrinter;
    p.SetFont(kReportFontFace, 9, false, false, false);
    p.RXYPrint(25, 5, "得意先ｺｰﾄﾞ :");
    p.XYPrint(25, 5, custCD);
    p.RXYPrint(25, 10, "得意先名   :");
    // The name is read again for every page header.
    p.XYPrint(25, 10, GetCustName(custCD));

    const char* label = nullptr;
    const DateRange* range = nullptr;
    // Only a known CondDateKind gets a date line. The dates shown are that tab's range alone,
    // although the query applies all three ranges.
    switch (CondDateKind) {
    case DateKindShip: label = "出荷日 :"; range = &CondShpDate; break;
    case DateKindLimit: label = "納　期 :"; range = &CondLimDate; break;
    case DateKindOrder: label = "受注日 :"; range = &CondAccDate; break;
    default: break;
    }
    if (label) {
        p.RXYPrint(120, 10, label);
        // With one bound empty, its side of "～" stays blank. With both empty, only the label
        // prints.
        if (!range->From.empty() || !range->To.empty())
            p.XYPrint(120, 10, HeadingDate(range->From) + "～" + HeadingDate(range->To));
    }

    // A box behind the title rows, and a rule at y 170 under which the totals print.
    p.DrawBox(0, 15, p.ContentsWidth(), 10);
    p.DrawHLine(0, 170, p.ContentsWidth());
    for (const ColumnTitle& t : titles)
        p.XYPrint(t.x, t.y, t.text);

    // The result reflects any failure pending on the printer, not only the header's. ClearError
    // then resets it, so a failure here is not seen by the run's later Failed checks.
    const bool ok = !p.Failed();
    p.ClearError();
    return ok;
}

const ColumnTitle kDelayTitles[] = {
    {4, 16, "商品"},     {52, 16, "注文№"},      {52, 21, "納品キーNo"}, {91, 16, "製造№"},
    {140, 16, "単価"},   {150, 16, "通貨"},       {140, 21, "単価区分"},  {169, 16, "出荷遅延数"},
    {214, 16, "金額"},   {242, 16, "注文日"},     {262, 16, "納期"},
};

const ColumnTitle kScheduleTitles[] = {
    {4, 16, "商品"},         {47, 16, "出荷予定数"}, {80, 16, "単位"},       {92, 16, "受注№"},
    {110, 16, "注文№"},      {110, 21, "納品キー№"}, {150, 16, "納入№"},     {170, 16, "納入先ｺｰﾄﾞ"},
    {170, 21, "納入先名"},   {210, 16, "納期"},      {230, 16, "回答納期"},  {247, 16, "出荷予定日"},
    {268, 16, "納期"},       {268, 21, "更新"},
};

// 単価区分 stands at y 20, a millimetre above the second title row, as the
// form has always had it.
const ColumnTitle kShippedTitles[] = {
    {4, 16, "商品"},        {40, 16, "出荷№"},      {62, 16, "受注№"},    {62, 21, "出荷区分"},
    {85, 16, "注文№"},      {85, 21, "納品キー№"},  {135, 16, "単価"},     {153, 16, "（通貨）"},
    {135, 20, "単価区分"},  {177, 16, "数量"},       {210, 16, "金額"},     {228, 16, "出荷日"},
    {245, 16, "納期"},      {262, 16, "回答納期"},
};

// ---- the run --------------------------------------------------------------------------

// What one report adds to the shared run.
class ListReport {
public:
    virtual ~ListReport() = default;
    // The title names the job, and appears in message 13 and in the print-error box.
    virtual const char* title() const = 0;
    // Rows must come with CustCD first in the sort, because grouping compares consecutive codes.
    // Each report appends BuildReportOrderBy.
    virtual std::string sql() const = 0;
    // Finds the columns the lines read in the opened query.
    virtual void bindColumns(const Recordset& rs) = 0;
    // Called for the first page and after every NewReportPage.
    virtual void pageHeader(const std::string& custCD) = 0;
    // A customer's first line comes: totals and per-customer values reset.
    virtual void startCustomer(const std::string& custCD) = 0;
    // y is the top of the line's two rows; the second row is at y + 5.
    virtual void printLine(const Recordset& rs, double y) = 0;
    // The totals of the customer just printed; `last` after the report's
    // last customer (or a stop).
    virtual void printTotals(const std::string& custCD, bool last) = 0;
};

// Delay and shipped lists: amount totals per currency, in slots of six a
// page; a seventh and further currency go on a new page of the customer.
void PrintCurrencyTotals(const std::string& custCD, bool (*pageHeader)(const std::string&))
{
    // A new page starts at slots 7, 13, 19 and on, each with the customer's header. With eight
    // currencies, slots 1 to 6 fill the current page and slots 7 and 8 take places 0 and 1 of a
    // new one. The loop stops at the first failure, and the caller reads Failed afterwards.
    const std::int16_t count = ReportCurrencyCount();
    for (std::int16_t n = 1; n <= count; ++n) {
        if (n > kTotalSlotsPerPage && (n - 1) % kTotalSlotsPerPage == 0) {
            NewReportPage();
            pageHeader(custCD);
        }
        PrintAmountTotal(ReportCurrencyTotals[static_cast<std::size_t>(n - 1)],
                         ReportCurrencies[static_cast<std::size_t>(n - 1)], n);
        if (ReportPrinter->Failed())
            return;
    }
}

bool RunListReport(ListReport& report)
{
    const std::string title = report.title();
    // The pointer stays busy until released below, or when this object goes out of scope.
    PickBusyPointer busy;
    RecordsetPtr rs = DBOpenRecordset(report.sql(), true);
    // An absent recordset (the database layer has shown why) counts as no row.
    if (RsEOF(rs)) {
        busy.release();
        // The run returns false without beginning a job, so nothing is printed.
        ShowMsg(13, "\r\n\r\n帳票名 ： " + title);
        RsClose(rs);
        return false;
    }
    // When the job cannot begin, this returns without a box of its own.
    if (!BeginReport(title, 9, 2, false, false)) {
        RsClose(rs);
        return false;
    }
    // Column indexes are looked up once for the whole query, before any line reads them.
    report.bindColumns(*rs);
    const int custColumn = rs->FieldIndex("CustCD");

    // The first customer's reset and header come before the loop, so the loop calls NewReportPage
    // only for later pages.
    std::string current = Text(*rs, custColumn);
    report.startCustomer(current);
    int line = 0;
    report.pageHeader(current);
    bool failed = false;
    while (!RsEOF(rs)) {
        // Cancel is checked before each line and after each move. A cancel leaves failed false, so
        // the current customer's totals still print and the job is ended and handed over.
        if (ReportPrinter->Cancel())
            break;
        const std::string cust = Text(*rs, custColumn);
        // On a new customer, the old one's totals print first. Setting line to kLinesPerPage
        // forces a new page, so every customer starts on a fresh sheet.
        if (cust != current) {
            report.printTotals(current, false);
            if ((failed = ReportPrinter->Failed()))
                break;
            current = cust;
            report.startCustomer(current);
            line = kLinesPerPage;
        }
        if (line >= kLinesPerPage) {
            NewReportPage();
            report.pageHeader(cust);
            line = 0;
        }
        report.printLine(*rs, 30 + 10.0 * line);
        if ((failed = ReportPrinter->Failed()))
            break;
        // A move that fails ends the loop as the end of the data would; the totals still print.
        if (!RsMoveNext(rs))
            break;
        ++line;
        if (ReportPrinter->Cancel())
            break;
    }
    // The last customer's totals are skipped only after a printer failure.
    if (!failed) {
        report.printTotals(current, true);
        failed = ReportPrinter->Failed();
    }
    // The busy pointer goes before a box and before the job ends: on the
    // desktop the end of the job opens the preview, which the user reads
    // with the ordinary pointer.
    busy.release();
    // The document is still ended after the box, so the pages so far are handed over.
    if (failed)
        ShowReportPrintError(title);
    const bool delivered = EndReport();
    RsClose(rs);
    // True only when the job was delivered and no failure was seen. A cancelled run is not counted
    // as failed here.
    return delivered && !failed;
}

// ---- 出荷遅延一覧表 --------------------------------------------------------------------------

class DelayList : public ListReport {
public:
    const char* title() const override { return kDelayListTitle; }
    std::string sql() const override { return DelayListSql(); }
    void bindColumns(const Recordset& rs) override
    {
        // Aggregate initialisation: the order of these lookups must match the field order of c_.
        // Change both together.
        c_ = {rs.FieldIndex("CurrCD"),   rs.FieldIndex("ShpVal"),     rs.FieldIndex("AnsVal"),
              rs.FieldIndex("AnsLimUmu"), rs.FieldIndex("IndVal"),    rs.FieldIndex("Tan"),
              rs.FieldIndex("GaiTan"),   rs.FieldIndex("AccHinCD"),   rs.FieldIndex("AccHinName"),
              rs.FieldIndex("OdrNo"),    rs.FieldIndex("PayKeyNo"),   rs.FieldIndex("MFactNo"),
              rs.FieldIndex("TanKBN"),   rs.FieldIndex("OdrDate"),    rs.FieldIndex("LimDate"),
              rs.FieldIndex("DenKBN")};
    }
    void pageHeader(const std::string& custCD) override { PrintDelayListPageHeader(custCD); }
    void startCustomer(const std::string& custCD) override
    {
        // Currency totals restart, and the customer's rounding kind is read once as decimal text
        // for RoundByKind.
        ResetCurrencies();
        frcKBN_ = std::to_string(GetReportFrcKBN(custCD));
    }
    void printLine(const Recordset& rs, double y) override
    {
        // The slot's stored code is used for the yen test and the label. It may differ in case
        // from this line's code.
        const std::size_t slot = CurrencySlotOf(Text(rs, c_.currCD));
        const std::string& currency = ReportCurrencies[slot];
        const bool yen = IsBlankSpaces(currency);
        // Takes the shipped quantity, else the answered one when AnsLimUmu is 3, else the
        // instructed one.
        const double q = PickReportQuantity(Number(rs, c_.shpVal), Number(rs, c_.ansVal), Number(rs, c_.indVal),
                                            Int16(rs, c_.ansLimUmu));
        const double price = yen ? Number(rs, c_.tan) : Number(rs, c_.gaiTan);
        // Yen lines price with Tan and round the product by the customer's kind. Foreign lines
        // price with GaiTan and keep the product unrounded.
        const double amount = yen ? RoundByKind(q * price, frcKBN_) : q * price;
        // The total adds the same amount the line prints.
        ReportCurrencyTotals[slot] += amount;

        PrintK& p = *ReportPrinter;
        p.XYPrint(0, y, rs.FieldValue(c_.accHinCD));
        p.XYPrint(0, y + 5, rs.FieldValue(c_.accHinName));
        p.XYPrint(52, y, rs.FieldValue(c_.odrNo));
        p.XYPrint(52, y + 5, rs.FieldValue(c_.payKeyNo));
        p.XYPrint(91, y, rs.FieldValue(c_.mFactNo));
        p.RXYPrint(157, y, PriceText(price));
        p.XYPrint(158, y, ReportCurrencyLabel(currency));
        p.XYPrint(140, y + 5, TanKindLabel(Text(rs, c_.tanKBN)));
        p.RXYPrint(192, y, QuantityText(q));
        p.RXYPrint(230, y, AmountText(amount));
        p.XYPrint(240, y, DateShowForm(Text(rs, c_.odrDate)));
        p.XYPrint(260, y, DateShowForm(Text(rs, c_.limDate)));
        // DenKBN 0 is a line still waiting for its instruction. It is marked under the due date.
        if (Int16(rs, c_.denKBN) == 0)
            p.XYPrint(260, y + 5, "指示待ち");
    }
    // The last flag makes no difference to currency totals.
    void printTotals(const std::string& custCD, bool) override
    {
        PrintCurrencyTotals(custCD, PrintDelayListPageHeader);
    }

private:
    // Column indexes, zero until bindColumns fills them.
    struct {
        int currCD, shpVal, ansVal, ansLimUmu, indVal, tan, gaiTan, accHinCD, accHinName, odrNo, payKeyNo,
            mFactNo, tanKBN, odrDate, limDate, denKBN;
    } c_{};
    std::string frcKBN_;
};

// ---- 出荷予定一覧表 --------------------------------------------------------------------------

class ScheduleList : public ListReport {
public:
    const char* title() const override { return kScheduleListTitle; }
    std::string sql() const override { return ScheduleListSql(); }
    void bindColumns(const Recordset& rs) override
    {
        // The order line's IndVal is selected under the alias QVAC0020_IndVal in ScheduleListSql,
        // and is looked up by that alias.
        c_ = {rs.FieldIndex("CustCD"),    rs.FieldIndex("AccNo"),     rs.FieldIndex("ShpVal"),
              rs.FieldIndex("AnsVal"),    rs.FieldIndex("QVAC0020_IndVal"), rs.FieldIndex("AnsLimUmu"),
              rs.FieldIndex("Unit"),      rs.FieldIndex("OdrNo"),     rs.FieldIndex("PayKeyNo"),
              rs.FieldIndex("PayNo"),     rs.FieldIndex("PayDstCD"),  rs.FieldIndex("DstAreaName"),
              rs.FieldIndex("LimDate"),   rs.FieldIndex("AnsLimDate"), rs.FieldIndex("ShpDate"),
              rs.FieldIndex("DenKBN"),    rs.FieldIndex("AnsMark")};
    }
    void pageHeader(const std::string& custCD) override { PrintScheduleListPageHeader(custCD); }
    // One quantity total per customer, across currencies.
    void startCustomer(const std::string&) override { total_ = 0; }
    void printLine(const Recordset& rs, double y) override
    {
        const std::int16_t ansLimUmu = Int16(rs, c_.ansLimUmu);
        const double q =
            PickReportQuantity(Number(rs, c_.shpVal), Number(rs, c_.ansVal), Number(rs, c_.indVal), ansLimUmu);
        // The total adds the quantity the line prints.
        total_ += q;
        // The lines of one order, and of one destination, mostly follow one
        // another: their product and destination name are read once.
        const double accNo = Number(rs, c_.accNo);
        if (!product_.read || product_.accNo != accNo)
            product_ = {true, accNo, GetOrderAccHinCD(accNo), GetOrderAccHinName(accNo)};
        const std::string custCD = Text(rs, c_.custCD);
        const std::string payDstCD = Text(rs, c_.payDstCD);
        // Keyed by customer and destination code together, so equal destination codes of two
        // customers are read separately.
        if (!destination_.read || destination_.custCD != custCD || destination_.payDstCD != payDstCD)
            destination_ = {true, custCD, payDstCD, GetPayDstName(custCD, payDstCD)};
        const std::string& dstName = destination_.name;

        PrintK& p = *ReportPrinter;
        p.XYPrint(0, y, product_.code);
        p.XYPrint(0, y + 5, product_.name);
        p.RXYPrint(75, y, QuantityText(q));
        p.XYPrint(80, y, rs.FieldValue(c_.unit));
        p.RXYPrint(102, y, rs.FieldValue(c_.accNo));
        p.XYPrint(110, y, rs.FieldValue(c_.odrNo));
        p.XYPrint(110, y + 5, rs.FieldValue(c_.payKeyNo));
        p.XYPrint(150, y, rs.FieldValue(c_.payNo));
        p.XYPrint(170, y, rs.FieldValue(c_.payDstCD));
        // A blank looked-up name falls back to the line's DstAreaName.
        p.XYPrint(170, y + 5, IsBlankSpaces(dstName) ? rs.FieldValue(c_.dstAreaName) : Variant(dstName));
        p.XYPrint(210, y, DateShowForm(Text(rs, c_.limDate)));
        // The answered due date shows under the same AnsLimUmu 3 that lets PickReportQuantity take
        // AnsVal.
        if (ansLimUmu == 3)
            p.XYPrint(230, y, DateShowForm(Text(rs, c_.ansLimDate)));
        p.XYPrint(250, y, DateShowForm(Text(rs, c_.shpDate)));
        if (Int16(rs, c_.denKBN) == 0)
            p.XYPrint(250, y + 5, "指示待ち");
        // "有" goes under the 納期/更新 title at x 268.
        if (Text(rs, c_.ansMark) == "2")
            p.XYPrint(268, y, "有");
    }
    void printTotals(const std::string&, bool last) override
    {
        // The last customer's label stands 3 mm further left, as the
        // report has always printed it.
        PrintK& p = *ReportPrinter;
        // The label and the total print at y 172, just below the rule.
        p.RXYPrint(last ? 40 : 43, 172, "※※※※ 数量合計 ※※※");
        p.RXYPrint(75, 172, QuantityText(total_));
    }

private:
    struct {
        int custCD, accNo, shpVal, ansVal, indVal, ansLimUmu, unit, odrNo, payKeyNo, payNo, payDstCD, dstAreaName,
            limDate, ansLimDate, shpDate, denKBN, ansMark;
    } c_{};
    double total_ = 0;
    // The product code and name of the last order read, with read false until the first line.
    struct {
        bool read = false;
        double accNo = 0;
        std::string code, name;
    } product_;
    struct {
        bool read = false;
        std::string custCD, payDstCD, name;
    } destination_;
};

// ---- 出荷一覧表 ------------------------------------------------------------------------------

class ShippedList : public ListReport {
public:
    const char* title() const override { return kShippedListTitle; }
    std::string sql() const override { return ShippedListSql(); }
    void bindColumns(const Recordset& rs) override
    {
        // Aggregate initialisation: keep these lookups in the field order of c_.
        c_ = {rs.FieldIndex("CurrCD"),   rs.FieldIndex("ShpVal"),   rs.FieldIndex("Tan"),
              rs.FieldIndex("ShpKin"),   rs.FieldIndex("GaiTan"),   rs.FieldIndex("GaiKin"),
              rs.FieldIndex("AccHinCD"), rs.FieldIndex("AccHinName"), rs.FieldIndex("ShpNo"),
              rs.FieldIndex("AccNo"),    rs.FieldIndex("ShpKBN"),   rs.FieldIndex("OdrNo"),
              rs.FieldIndex("PayKeyNo"), rs.FieldIndex("TanKBN"),   rs.FieldIndex("ShpDate"),
              rs.FieldIndex("LimDate"),  rs.FieldIndex("AnsLimUmu"), rs.FieldIndex("AnsLimDate")};
    }
    void pageHeader(const std::string& custCD) override { PrintShippedListPageHeader(custCD); }
    // Only the currency totals restart; no rounding kind is read, because the amounts come from
    // the line.
    void startCustomer(const std::string&) override { ResetCurrencies(); }
    void printLine(const Recordset& rs, double y) override
    {
        const std::size_t slot = CurrencySlotOf(Text(rs, c_.currCD));
        const std::string& currency = ReportCurrencies[slot];
        const bool yen = IsBlankSpaces(currency);
        const double price = yen ? Number(rs, c_.tan) : Number(rs, c_.gaiTan);
        // The stored amount is taken as it stands: ShpKin for yen, GaiKin for other currencies,
        // with nothing recomputed.
        const double amount = yen ? Number(rs, c_.shpKin) : Number(rs, c_.gaiKin);
        ReportCurrencyTotals[slot] += amount;
        const std::int16_t shpKBN = Int16(rs, c_.shpKBN);

        PrintK& p = *ReportPrinter;
        p.XYPrint(0, y, rs.FieldValue(c_.accHinCD));
        p.XYPrint(0, y + 5, rs.FieldValue(c_.accHinName));
        p.RXYPrint(50, y, rs.FieldValue(c_.shpNo));
        p.RXYPrint(72, y, rs.FieldValue(c_.accNo));
        // The shipment kind's number in spec "2.0" with a colon, and its name beside it.
        p.XYPrint(55, y + 5, FormatBySpec(shpKBN, "2.0", 1, true) + ":");
        p.XYPrint(63, y + 5, GetShpKBNName(shpKBN));
        p.XYPrint(81, y, rs.FieldValue(c_.odrNo));
        p.XYPrint(81, y + 5, rs.FieldValue(c_.payKeyNo));
        p.RXYPrint(152, y, PriceText(price));
        p.XYPrint(153, y, ReportCurrencyLabel(currency));
        p.XYPrint(135, y + 5, TanKindLabel(Text(rs, c_.tanKBN)));
        // The shipped quantity alone is printed; PickReportQuantity is not used here.
        p.RXYPrint(190, y, QuantityText(Number(rs, c_.shpVal)));
        p.RXYPrint(225, y, AmountText(amount));
        p.XYPrint(228, y, DateShowForm(Text(rs, c_.shpDate)));
        p.XYPrint(245, y, DateShowForm(Text(rs, c_.limDate)));
        if (Int16(rs, c_.ansLimUmu) == 3)
            p.XYPrint(262, y, DateShowForm(Text(rs, c_.ansLimDate)));
    }
    void printTotals(const std::string& custCD, bool) override
    {
        PrintCurrencyTotals(custCD, PrintShippedListPageHeader);
    }

private:
    struct {
        int currCD, shpVal, tan, shpKin, gaiTan, gaiKin, accHinCD, accHinName, shpNo, accNo, shpKBN, odrNo,
            payKeyNo, tanKBN, shpDate, limDate, ansLimUmu, ansLimDate;
    } c_{};
};

} // namespace

bool PrintDelayListReport()
{
    // A fresh report object per run, so the caches and totals start empty.
    DelayList report;
    return RunListReport(report);
}

bool PrintScheduleListReport()
{
    ScheduleList report;
    return RunListReport(report);
}

bool PrintShippedListReport()
{
    ShippedList report;
    return RunListReport(report);
}

// ---- selection ----------------------------------------------------------------------------------

std::string BuildReportWhere()
{
    // The joins are repeated as conditions because ScheduleListSql joins its three tables with
    // commas. For the other two lists they restate the Inner Joins.
    std::string sql = " Where QVAC0010.AccNo = QVSP0010.AccNo And QVAC0020.AccNo = QVSP0010.AccNo"
                      " And QVAC0020.AccSubNo = QVSP0010.AccSubNo";
    // A code of blanks is a given condition (it matches every code).
    if (!CondCustCD.empty())
        sql += " And " + PickPrefixCondition("QVSP0010.CustCD", Utf8Left(CondCustCD, 12));
    // The product code is cut to 25 characters and matched as a prefix of kCondProductColumn.
    if (!CondAccHinCD.empty())
        sql += " And " + PickPrefixCondition(kCondProductColumn, Utf8Left(CondAccHinCD, 25));
    // All three ranges apply at once, whichever tab is selected.
    sql += DateRangeCondition("QVSP0010.ShpDate", CondShpDate);
    sql += DateRangeCondition("QVSP0010.LimDate", CondLimDate);
    sql += DateRangeCondition("QVAC0010.AccDate", CondAccDate);
    // Order and delivery-key numbers are skipped when they are all blanks, not only when they are
    // empty.
    if (!IsBlankSpaces(CondOdrNo))
        sql += " And " + PickPrefixCondition("QVSP0010.OdrNo", CondOdrNo);
    if (!IsBlankSpaces(CondPayKeyNo))
        sql += " And " + PickPrefixCondition("QVSP0010.PayKeyNo", CondPayKeyNo);
    return sql;
}

std::string BuildReportOrderBy()
{
    // CustCD leads for the grouping in RunListReport. The rest fixes the order of lines within a
    // customer.
    return " Order By QVSP0010.CustCD, QVSP0010.HinCD, QVSP0010.OdrNo, QVSP0010.LimDate, QVSP0010.AccNo,"
           " QVSP0010.ShpSts, QVSP0010.DenKBN, QVSP0010.AccSubNo, QVSP0010.ShpSubNo";
}

std::string BuildDelayCondition()
{
    // Open lines due before today, with at least 1 still remaining on the order. Today goes
    // through DateBoxValue like a typed bound.
    return std::string(kOpenLineCondition) + " And QVSP0010.LimDate < '" + DateBoxValue(TodayString()) + "'" +
           " And QVAC0010.ZanVal >= 1";
}

std::string BuildScheduleCondition()
{
    // With a remainder of 0.5, a line appears on the schedule list but not on the delay list,
    // which needs at least 1.
    return std::string(kOpenLineCondition) + " And QVAC0010.ZanVal > 0";
}

std::string BuildShippedCondition()
{
    // Shipped lines have status 3 and up, and take slip kind 14 where the open lines take 0.
    return " And QVSP0010.DpoFlg = 0"
           " And (QVSP0010.DenKBN = 2 Or QVSP0010.DenKBN = 15 Or QVSP0010.DenKBN = 14)"
           " And QVSP0010.ShpSts >= 3";
}

std::string DelayListSql()
{
    return "Select QVSP0010.CustCD, QVSP0010.OdrNo, QVSP0010.PayKeyNo, QVSP0010.CurrCD, QVSP0010.ShpVal,"
           " QVSP0010.AnsVal, QVSP0010.AnsLimUmu, QVSP0010.Tan, QVSP0010.GaiTan, QVSP0010.MFactNo,"
           " QVSP0010.LimDate, QVSP0010.DenKBN, QVSP0010.AccNo, QVSP0010.AccSubNo, QVSP0010.ShpSubNo,"
           " QVAC0010.TanKBN, QVAC0010.OdrDate, QVAC0020.IndVal, QVMT0020.AccHinCD, QVMT0020.AccHinName" +
           std::string(kLineWithProduct) + BuildReportWhere() + BuildDelayCondition() + BuildReportOrderBy();
}

std::string ScheduleListSql()
{
    // There is no product-master join here. The schedule list reads each order's product by AccNo
    // in printLine instead.
    return "Select QVSP0010.*, QVAC0010.OdrDate, QVAC0020.IndVal As QVAC0020_IndVal"
           " From QVAC0010, QVAC0020, QVSP0010" +
           BuildReportWhere() + BuildScheduleCondition() + BuildReportOrderBy();
}

std::string ShippedListSql()
{
    return "Select QVSP0010.CustCD, QVSP0010.OdrNo, QVSP0010.PayKeyNo, QVSP0010.CurrCD, QVSP0010.ShpVal,"
           " QVSP0010.AnsVal, QVSP0010.AnsLimUmu, QVSP0010.Tan, QVSP0010.ShpKin, QVSP0010.GaiTan,"
           " QVSP0010.GaiKin, QVSP0010.AnsLimDate, QVSP0010.MFactNo, QVSP0010.LimDate, QVSP0010.DenKBN,"
           " QVSP0010.ShpNo, QVSP0010.AccNo, QVSP0010.AccSubNo, QVSP0010.ShpSubNo, QVSP0010.ShpKBN,"
           " QVSP0010.ShpDate, QVAC0010.TanKBN, QVAC0010.OdrDate, QVAC0020.IndVal, QVMT0020.AccHinCD,"
           " QVMT0020.AccHinName" +
           std::string(kLineWithProduct) + BuildReportWhere() + BuildShippedCondition() + BuildReportOrderBy();
}

// ---- page headings ----------------------------------------------------------------------------------

bool PrintDelayListPageHeader(const std::string& custCD) { return PrintListPageHeader(custCD, kDelayTitles); }
bool PrintScheduleListPageHeader(const std::string& custCD)
{
    return PrintListPageHeader(custCD, kScheduleTitles);
}
bool PrintShippedListPageHeader(const std::string& custCD) { return PrintListPageHeader(custCD, kShippedTitles); }

// ---- values -------------------------------------------------------------------------------------------

double PickReportQuantity(double shpVal, double ansVal, double indVal, std::int16_t ansLimUmu)
{
    // For example, shpVal 0, ansLimUmu 3 and ansVal 25 give 25. With ansVal 0 they fall through to
    // indVal, say 40. Any nonzero shpVal wins, including a negative one.
    if (shpVal != 0)
        return shpVal;
    if (ansLimUmu == 3 && ansVal != 0)
        return ansVal;
    return indVal;
}

std::int16_t GetReportFrcKBN(const std::string& custCD)
{
    return GetCustFrcKBN(custCD, nullptr, 2);
}

std::int16_t FindCurrencyIndex(const std::string& currCD)
{
    // Every line of a report asks: the code as it stands is compared first,
    // without the texts a comparison regardless of case needs.
    std::optional<QString> code;
    // The exact comparison comes first. The QString of the code is built once, the first time it
    // is needed.
    for (std::size_t i = 0; i < ReportCurrencies.size(); ++i) {
        if (ReportCurrencies[i] == currCD)
            return static_cast<std::int16_t>(i + 1);
        if (!code)
            code = QString::fromStdString(currCD);
        if (QString::fromStdString(ReportCurrencies[i]).compare(*code, Qt::CaseInsensitive) == 0)
            return static_cast<std::int16_t>(i + 1);
    }
    // 0 means not held; the slots found are 1-based.
    return 0;
}

std::string ReportCurrencyLabel(const std::string& currCD)
{
    // A code of blanks is yen, on the lines and in the totals alike.
    if (IsBlankSpaces(currCD))
        return "（円 ）";
    // Cut to 3 characters and padded with spaces to 3, so "US" prints "（US ）".
    std::string code = Utf8Left(currCD, 3);
    for (int n = Utf8CharCount(code); n < 3; ++n)
        code += ' ';
    return "（" + code + "）";
}

void PrintAmountTotal(double amount, const std::string& currCD, std::int16_t slot)
{
    // No printer, or a slot below 1, prints nothing.
    if (!ReportPrinter || slot < 1)
        return;
    const int place = (slot - 1) % kTotalSlotsPerPage;
    const int column = place / 3, row = place % 3;
    PrintK& p = *ReportPrinter;
    // The amount is skipped when the label failed. For example, slot 2 gives place 1, column 0,
    // row 1: the label is at x 185, y 175, and the amount at x 226.
    if (!p.RXYPrint(185 - 100 * column, 171 + 4 * row, "※※※ 金額合計 ※※※"))
        return;
    p.RXYPrint(226 - 100 * column, 171 + 4 * row, AmountText(amount) + ReportCurrencyLabel(currCD));
}

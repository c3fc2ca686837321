/*
 * Looks up customer, destination and order values in the master and order tables, each look-up
 * reading the first value its query returns. A failed query shows only by setting the optional
 * `failed` flag, which is never cleared here. The look-up then gives the same empty text, 0 or
 * caller's default as for no row, so a caller that must tell the two apart passes the flag.
 * Arrival dates are the shipment date moved by the destination's needed days.
 */
#include "bLookup.h"

#include "LeadingNumber.h"
#include "SjisText.h"
#include "bDate.h"
#include "bDbRow.h"
#include "bPlovan.h"
#include "bRecords.h"
#include "bValue.h"

#include <optional>

namespace {

void MarkFailed(bool* failed)
{
    if (failed)
        *failed = true;
}

// The first column of the first row, or nullopt for no row or a failed
// query (`failed` set). A Null value comes back as a Null Variant.
std::optional<Variant> FirstValue(const std::string& sql, bool* failed)
{
    const OneRow one = ReadOneRow(sql);
    if (one.failed())
        MarkFailed(failed);
    // No row gives nullopt, which callers turn into their default. A row whose value is Null gives
    // a Null Variant, kept apart from no row.
    if (!one.row)
        return std::nullopt;
    return one.Field(0);
}

// A stored number or numeric text; nullopt also for no row.
std::optional<double> AsNumber(const std::optional<Variant>& v)
{
    return v ? VariantNumber(*v) : std::nullopt;
}

std::optional<std::int16_t> AsInt16(const std::optional<Variant>& v)
{
    return v ? VariantInt16(*v) : std::nullopt;
}

std::string TrimmedText(const std::optional<Variant>& v)
{
    return v ? NzTrim(*v) : std::string();
}

// The live destination row of the customer's company code and the
// destination code, joined through the live customer row.
std::string DestinationColumn(const char* column, const std::string& custCD,
                              const std::string& payDstCD, bool* failed)
{
    // The destination belongs to the company whose code is the first six characters of the
    // customer's VANCD. Both rows must be live, and the first row returned is taken.
    const std::string sql =
        std::string("Select QVMT0050.") + column +
        " From QVMT0040 Inner Join QVMT0050 On QVMT0050.CustCoCD = Left(QVMT0040.VANCD, 6)"
        " Where QVMT0040.CustCD = " + SqlText(custCD) + " And QVMT0040.DpoFlg = 0"
        " And QVMT0050.PayDstCD = " + SqlText(payDstCD) + " And QVMT0050.DpoFlg = 0"
        // A customer without a company code has no destinations.
        " And QVMT0050.CustCoCD <> ''";
    return TrimmedText(FirstValue(sql, failed));
}

// The date's first eight characters plus the days; the date unchanged when
// they are no calendar date.
std::string PlusDaysOrSame(const std::string& ymd, int days)
{
    const std::string arrival = AddDaysYmd(Utf8Left(ymd, 8), days);
    // An empty result means the first eight characters were no date, so the whole input comes back
    // unchanged, any characters after the eighth included.
    return arrival.empty() ? ymd : arrival;
}

} // namespace

std::string GetPayDstName(const std::string& custCD, const std::string& payDstCD, bool* failed)
{
    return DestinationColumn("PayDstName", custCD, payDstCD, failed);
}

std::string GetKanPayDstName(const std::string& custCD, const std::string& payDstCD, bool* failed)
{
    return DestinationColumn("KanPayDstName", custCD, payDstCD, failed);
}

std::int16_t GetPayNeedDays(const std::string& custCD, const std::string& payDstCD, bool* failed)
{
    // The customer row is read whatever its DpoFlg, while the destination row must be live.
    const std::string vanCD = DBLookup("VANCD", "QVMT0040", "CustCD = " + SqlText(custCD), failed);
    const std::string companyCD = Utf8Left(vanCD, 6);
    // A customer without a company code gets 0 days, and no destination query is run.
    if (SqlQuote(companyCD).empty())
        return 0;
    const std::string sql = "Select PayNeedDays From QVMT0050 Where CustCoCD = " + SqlText(companyCD) +
                            " And PayDstCD = " + SqlText(payDstCD) + " And DpoFlg = 0";
    return AsInt16(FirstValue(sql, failed)).value_or(0);
}

std::string GetOrderPayDstCD(double accNo, bool* failed)
{
    return DBLookup("PayDstCD", "QVAC0010", "AccNo = " + DecimalText(accNo), failed);
}

std::string AddDeliveryDays(const std::string& shipYmd, const std::string& custCD, const std::string& payDstCD,
                            bool* failed)
{
    const int days = GetPayNeedDays(custCD, payDstCD, failed);
    // 0 days, whether stored, missing or unreadable, returns the date exactly as given rather than
    // through PlusDaysOrSame.
    return days == 0 ? shipYmd : PlusDaysOrSame(shipYmd, days);
}

std::string AddPayNeedDays(const std::string& shipYmd, const std::string& custCD, const std::string& payDstCD,
                           bool* failed)
{
    const std::string sql =
        "Select QVMT0050.PayNeedDays From QVMT0040 Inner Join QVMT0050"
        " On QVMT0050.CustCoCD = Left(QVMT0040.VANCD, 6)"
        " Where QVMT0040.CustCD = " + SqlText(custCD) + " And QVMT0040.DpoFlg = 0"
        " And QVMT0050.PayDstCD = " + SqlText(payDstCD) + " And QVMT0050.DpoFlg = 0";
    const std::optional<Variant> days = FirstValue(sql, failed);
    // No live customer and destination pair leaves the date as given. A found row always goes
    // through PlusDaysOrSame, with an unreadable day count taken as 0.
    if (!days)
        return shipYmd;
    return PlusDaysOrSame(shipYmd, AsInt16(days).value_or(0));
}

std::string GetCustName(const std::string& custCD, bool* failed)
{
    return TrimmedText(FirstValue(
        "Select CustName From QVMT0040 Where CustCD = " + SqlText(custCD) + " And DpoFlg = 0", failed));
}

RecordsetPtr OpenOrderProduct(double accNo, bool* failed)
{
    RecordsetPtr order = DBOpenRecordset(
        "Select CustCD, HinCD, HinName, CurrCD From QVAC0010 Where AccNo = " + DecimalText(accNo), true);
    if (!order) {
        MarkFailed(failed);
        return nullptr;
    }
    // No order row gives nullptr without marking failure (unless the close fails), so nullptr
    // alone does not tell a missing order from a failed query.
    if (RsEOF(order)) {
        if (!RsClose(order))
            MarkFailed(failed);
        return nullptr;
    }
    // SqlQuote drops the trailing blanks of each key part.
    const std::string sql = "Select * From QVMT0020 Where CustCD = " + SqlText(NzRTrim(order->Field("CustCD"))) +
                            " And HinCD = " + SqlText(NzRTrim(order->Field("HinCD"))) +
                            " And HinName = " + SqlText(NzRTrim(order->Field("HinName"))) +
                            " And CurrCD = " + SqlText(NzRTrim(order->Field("CurrCD"))) +
                            " And DpoFlg = 0";
    // The order recordset is closed before the product query opens. The caller receives, and must
    // close, only the product recordset.
    if (!RsClose(order))
        MarkFailed(failed);
    RecordsetPtr product = DBOpenRecordset(sql, true);
    if (!product)
        MarkFailed(failed);
    return product;
}

namespace {

std::string OrderProductColumn(double accNo, const char* column, bool* failed)
{
    // OpenOrderProduct reads the order first and gives nothing without it.
    RecordsetPtr product = OpenOrderProduct(accNo, failed);
    if (!product)
        return {};
    // A product query without a row gives an empty text; the recordset is closed either way.
    const std::string value = RsEOF(product) ? std::string() : NzTrim(product->Field(column));
    if (!RsClose(product))
        MarkFailed(failed);
    return value;
}

} // namespace

std::string GetOrderAccHinCD(double accNo, bool* failed)
{
    return OrderProductColumn(accNo, "AccHinCD", failed);
}

std::string GetOrderAccHinName(double accNo, bool* failed)
{
    return OrderProductColumn(accNo, "AccHinName", failed);
}

std::int16_t GetCustKBN(const std::string& custCD, bool* failed)
{
    // No DpoFlg condition: a customer row of any flag counts. No row or an unreadable value gives
    // 0.
    return AsInt16(FirstValue("Select CustKBN From QVMT0040 Where CustCD = " + SqlText(custCD), failed))
        .value_or(0);
}

bool IsShipmentSalesCustomer(const std::string& custCD, bool* failed)
{
    const std::optional<double> salKBN =
        AsNumber(FirstValue("Select SalKBN From QVMT0040 Where CustCD = " + SqlText(custCD), failed));
    // Only a SalKBN that reads as exactly 1 gives false. No row, Null, or a value that is no
    // number gives true.
    return !salKBN || *salKBN != 1;
}

std::int16_t GetCustFrcKBN(const std::string& custCD, bool* failed, std::int16_t whenMissing)
{
    // Read-only: the look-up only reads, whatever recordset kind it asks for.
    return AsInt16(FirstValue("Select FrcKBN From QVMT0040 Where CustCD = " + SqlText(custCD) +
                                  " And DpoFlg = 0",
                              failed))
        .value_or(whenMissing);
}

bool GetCustRsv3Part(const std::string& custCD, int part, std::string& out, bool* failed)
{
    const std::optional<Variant> rsv3 =
        FirstValue("Select RSV3 From QVMT0040 Where CustCD = " + SqlText(custCD), failed);
    // Null and no row both count as not found for Rsv3Part. The result is true in every case, so a
    // failed query shows only in `failed`.
    const bool found = rsv3 && !rsv3->isNull();
    out = Rsv3Part(found, found ? rsv3->toString() : std::string(), part);
    return true;
}

double ShortShipmentAllowance(const std::string& custCD, double accVal)
{
    std::string part;
    GetCustRsv3Part(custCD, 8, part);
    // Part 8's leading number is raised to at least 100, so a part below 100 gives 0. accVal 50
    // with part 120 gives Round4(50 - 60) = -10.
    double p = LeadingNumber(part);
    if (p < 100)
        p = 100;
    return Round4(accVal - accVal * p / 100);
}

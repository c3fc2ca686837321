#include "bLookup.h"

#include "SjisText.h"
#include "bPlovan.h"
#include "bRecords.h"
#include "bValue.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

void MarkFailed(bool* failed)
{
    if (failed)
        *failed = true;
}

std::string Quoted(const std::string& text)
{
    return "'" + SqlQuote(text) + "'";
}

// The first column of the first row, or nullopt for no row or a failed
// query (`failed` set). A Null value comes back as a Null Variant.
std::optional<Variant> FirstValue(const std::string& sql, bool* failed)
{
    RecordsetPtr rs = DBOpenRecordset(sql, true);
    if (!rs) {
        MarkFailed(failed);
        return std::nullopt;
    }
    std::optional<Variant> value;
    if (!RsEOF(rs))
        value = rs->Field(0);
    if (!RsClose(rs))
        MarkFailed(failed);
    return value;
}

// A stored number or numeric text as a 16-bit whole number, rounded half to
// even; nullopt for Null, a text that is no number, or a value outside the
// 16-bit range.
std::optional<std::int16_t> AsInt16(const std::optional<Variant>& v)
{
    if (!v || v->isNull())
        return std::nullopt;
    double d = 0;
    if (v->isNumber())
        d = v->toDouble();
    else if (!ParseNumberText(v->toString(), d))
        return std::nullopt;
    const double r = std::nearbyint(d);
    if (!(r >= std::numeric_limits<std::int16_t>::min() && r <= std::numeric_limits<std::int16_t>::max()))
        return std::nullopt;
    return static_cast<std::int16_t>(r);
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
    const std::string sql =
        std::string("Select QVMT0050.") + column +
        " From QVMT0040 Inner Join QVMT0050 On QVMT0050.CustCoCD = Left(QVMT0040.VANCD, 6)"
        " Where QVMT0040.CustCD = " + Quoted(custCD) + " And QVMT0040.DpoFlg = 0"
        " And QVMT0050.PayDstCD = " + Quoted(payDstCD) + " And QVMT0050.DpoFlg = 0"
        // A customer without a company code has no destinations.
        " And QVMT0050.CustCoCD <> ''";
    return TrimmedText(FirstValue(sql, failed));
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
    const std::string vanCD = DBLookup("VANCD", "QVMT0040", "CustCD = " + Quoted(custCD), failed);
    const std::string companyCD = Utf8Left(vanCD, 6);
    if (SqlQuote(companyCD).empty())
        return 0;
    const std::string sql = "Select PayNeedDays From QVMT0050 Where CustCoCD = " + Quoted(companyCD) +
                            " And PayDstCD = " + Quoted(payDstCD) + " And DpoFlg = 0";
    return AsInt16(FirstValue(sql, failed)).value_or(0);
}

std::string GetCustName(const std::string& custCD, bool* failed)
{
    return TrimmedText(FirstValue(
        "Select CustName From QVMT0040 Where CustCD = " + Quoted(custCD) + " And DpoFlg = 0", failed));
}

RecordsetPtr OpenOrderProduct(double accNo, bool* failed)
{
    RecordsetPtr order = DBOpenRecordset(
        "Select CustCD, HinCD, HinName, CurrCD From QVAC0010 Where AccNo = " + DecimalText(accNo), true);
    if (!order) {
        MarkFailed(failed);
        return nullptr;
    }
    if (RsEOF(order)) {
        if (!RsClose(order))
            MarkFailed(failed);
        return nullptr;
    }
    // SqlQuote drops the trailing blanks of each key part.
    const std::string sql = "Select * From QVMT0020 Where CustCD = " + Quoted(NzRTrim(order->Field("CustCD"))) +
                            " And HinCD = " + Quoted(NzRTrim(order->Field("HinCD"))) +
                            " And HinName = " + Quoted(NzRTrim(order->Field("HinName"))) +
                            " And CurrCD = " + Quoted(NzRTrim(order->Field("CurrCD"))) +
                            " And DpoFlg = 0";
    if (!RsClose(order))
        MarkFailed(failed);
    RecordsetPtr product = DBOpenRecordset(sql, true);
    if (!product)
        MarkFailed(failed);
    return product;
}

std::int16_t GetCustKBN(const std::string& custCD, bool* failed)
{
    return AsInt16(FirstValue("Select CustKBN From QVMT0040 Where CustCD = " + Quoted(custCD), failed))
        .value_or(0);
}

bool IsShipmentSalesCustomer(const std::string& custCD, bool* failed)
{
    const std::optional<Variant> salKBN =
        FirstValue("Select SalKBN From QVMT0040 Where CustCD = " + Quoted(custCD), failed);
    if (!salKBN || salKBN->isNull())
        return true;
    double value = 0;
    if (salKBN->isNumber())
        value = salKBN->toDouble();
    else if (!ParseNumberText(salKBN->toString(), value))
        return true;
    return value != 1;
}

std::int16_t GetCustFrcKBN(const std::string& custCD, bool* failed)
{
    // Read-only: the look-up only reads, whatever recordset kind it asks for.
    return AsInt16(FirstValue("Select FrcKBN From QVMT0040 Where CustCD = " + Quoted(custCD) +
                                  " And DpoFlg = 0",
                              failed))
        .value_or(0);
}

bool GetCustRsv3Part(const std::string& custCD, int part, std::string& out, bool* failed)
{
    const std::optional<Variant> rsv3 =
        FirstValue("Select RSV3 From QVMT0040 Where CustCD = " + Quoted(custCD), failed);
    const bool found = rsv3 && !rsv3->isNull();
    out = Rsv3Part(found, found ? rsv3->toString() : std::string(), part);
    return true;
}

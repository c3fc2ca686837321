// The record procedures that read or write the database: the unit price of
// an order line, the one-value look-up and the shipment slip counter.
#include "LeadingNumber.h"
#include "bDAO.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "bRecords.h"

#include <cmath>

namespace {

void MarkFailed(bool* failed)
{
    if (failed)
        *failed = true;
}

bool IsBlank(const Variant& v)
{
    return NzTrim(v).empty();
}

double AsNumber(const Variant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

std::string NumberSql(double value)
{
    return Variant(value).toString();
}

// Opens a query read-only; nullptr (with `failed` set) after an error.
RecordsetPtr OpenReadOnly(const std::string& sql, bool* failed)
{
    RecordsetPtr rs = DBOpenRecordset(sql, true);
    if (!rs)
        MarkFailed(failed);
    return rs;
}

void Close(RecordsetPtr& rs, bool* failed)
{
    if (!RsClose(rs))
        MarkFailed(failed);
}

} // namespace

std::string DBLookup(const std::string& column, const std::string& table,
                     const std::string& condition, bool* failed)
{
    RecordsetPtr rs = OpenReadOnly(DBLookupSql(column, table, condition), failed);
    if (!rs)
        return "";
    std::string value;
    if (!RsEOF(rs)) {
        const Variant v = rs->Field(0);
        value = v.isNull() ? std::string() : v.toString();
    }
    Close(rs, failed);
    return value;
}

std::int16_t GetCustTankaSaiyoKBN(const std::string& custCD, bool* failed)
{
    const double kind =
        std::nearbyint(LeadingNumber(DBLookup("TankaSaiyoKBN", "QVMT0040", "CustCD = '" + SqlQuote(custCD) + "'",
                                              failed)));
    return kind > 32767 ? 32767 : kind < -32768 ? -32768 : static_cast<std::int16_t>(kind);
}

double GetUnitPrice(double accNo, std::int16_t accSubNo, std::optional<std::int16_t> shpSubNo,
                    bool* failed)
{
    const std::string accKey = "AccNo = " + NumberSql(accNo);
    const std::string lineKey =
        accKey + " And AccSubNo = " + std::to_string(accSubNo) +
        (shpSubNo ? " And ShpSubNo = " + std::to_string(*shpSubNo) : std::string());

    RecordsetPtr order = OpenReadOnly("Select * From QVAC0010 Where " + accKey, failed);
    if (!order)
        return 0;
    if (RsEOF(order)) {
        Close(order, failed);
        return 0;
    }
    const bool orderInYen = IsBlank(order->Field("CurrCD"));

    const std::int16_t kind = GetCustTankaSaiyoKBN(order->Field("CustCD").toString(), failed);

    double price = 0;
    if (kind == 0) {
        // The line's own price.
        if (!shpSubNo) {
            price = orderInYen ? AsNumber(order->Field("AccTan")) : AsNumber(order->Field("GaiTan"));
        } else {
            RecordsetPtr line = OpenReadOnly(
                "Select Tan, GaiTan, CurrCD From QVSP0010 Where " + lineKey, failed);
            if (line && !RsEOF(line)) {
                price = IsBlank(line->Field("CurrCD")) ? AsNumber(line->Field("Tan"))
                                                       : AsNumber(line->Field("GaiTan"));
            }
            Close(line, failed);
        }
        Close(order, failed);
        return price;
    }

    // The product master's price; the product's delete flag is not tested.
    RecordsetPtr product = OpenReadOnly(
        "Select AccTan, SwichTan, SwichDay From QVMT0020 Where CustCD = '" +
            SqlQuote(order->Field("CustCD").toString()) + "' And HinCD = '" +
            SqlQuote(order->Field("HinCD").toString()) + "' And HinName = '" +
            SqlQuote(order->Field("HinName").toString()) + "' And CurrCD = '" +
            SqlQuote(order->Field("CurrCD").toString()) + "'",
        failed);
    if (!product || RsEOF(product)) {
        Close(product, failed);
        Close(order, failed);
        return 0;
    }

    std::string referenceDate =
        DBLookup("LimDate", "QVAC0020",
                 accKey + " And AccSubNo = " + std::to_string(accSubNo), failed);

    bool decided = false;
    if (shpSubNo) {
        RecordsetPtr line = OpenReadOnly(
            "Select Tan, GaiTan, ShpSts, ArvExpDate From QVSP0010 Where " + lineKey, failed);
        if (!line || RsEOF(line)) {
            // No such line: no price can be told.
            decided = true;
        } else if (AsNumber(line->Field("ShpSts")) != 1) {
            // A line that is no longer unshipped keeps the price it was
            // shipped with.
            price = orderInYen ? AsNumber(line->Field("Tan")) : AsNumber(line->Field("GaiTan"));
            decided = true;
        } else if (!IsBlank(line->Field("ArvExpDate"))) {
            referenceDate = NzTrim(line->Field("ArvExpDate"));
        }
        Close(line, failed);
    }
    if (!decided) {
        const Variant swichDay = product->Field("SwichDay");
        price = MasterUnitPrice(AsNumber(product->Field("AccTan")),
                                AsNumber(product->Field("SwichTan")),
                                swichDay.isNull() ? std::string() : swichDay.toString(),
                                referenceDate);
    }
    Close(product, failed);
    Close(order, failed);
    return price;
}

double NextShipSlipNo()
{
    // One statement advances the counter, so no other program can read the
    // same value in between; the caller's transaction holds the write lock
    // from its begin until the line is registered, so the read-back below
    // sees our own number and a rollback returns it.
    if (!DBExecute("Update QVMT0010 Set ShpDenNo = "
                   "CASE WHEN ShpDenNo >= 99999999 THEN 1 ELSE COALESCE(ShpDenNo, 0) + 1 END")) {
        ShowMsg(15, "");
        return 0;
    }
    RecordsetPtr rs = DBOpenRecordset("Select QVMT0010.SHPDENNO From QVMT0010", true);
    if (!rs || RsEOF(rs)) {
        RsClose(rs);
        ShowMsg(13, "");
        return 0;
    }
    const double number = AsNumber(rs->Field(0));
    RsClose(rs);
    return number;
}

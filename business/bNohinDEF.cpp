/*
 * This file forms and packs the "999G" delivery-information record. PackNohinData writes each
 * member in record order into a 2000-byte image. Texts go through SetFixedBytes, numbers are
 * zero-padded by a width spec, and dates become six bytes. The other functions form single members
 * for BuildNohinData: the package count, the order date, the remark extract and remark members,
 * the customer name and the currency rule. The package count divides decimal digit strings as
 * 128-bit integers, so values that are exact in decimal are not blurred by binary rounding.
 */
#include "bNohinDEF.h"

#include "SjisText.h"
#include "bEIAJDEF.h"
#include "bShipment.h"
#include "bUniCode.h"
#include "bValue.h"

#include <cmath>

// The program-wide record and its image; the image starts as 2000 spaces.
NohinDataRecord NohinData;
std::string NohinDataBuffer(kNohinDataLength, ' ');

namespace {

// Digits of |value| as an integer scaled by 10^scale; false when it would
// not fit.
bool scaledDigits(double value, int scale, __int128& out)
{
    // The value's decimal text with the point removed, padded with zeros to `scale` places. For
    // example, 0.035 at scale 3 becomes 35. The sign is dropped, and more than 36 digits is
    // refused. The one caller passes a scale at least as large as the value's own decimals, so the
    // padding count is not negative.
    const std::string text = DecimalText(std::fabs(value));
    const auto p = text.find('.');
    std::string digits = p == std::string::npos ? text : text.substr(0, p) + text.substr(p + 1);
    const int decimals = p == std::string::npos ? 0 : static_cast<int>(text.size() - p - 1);
    digits.append(static_cast<std::size_t>(scale - decimals), '0');
    if (digits.size() > 36)
        return false;
    out = 0;
    for (char c : digits)
        out = out * 10 + (c - '0');
    return true;
}

int decimalsOf(double value)
{
    const std::string text = DecimalText(value);
    const auto p = text.find('.');
    return p == std::string::npos ? 0 : static_cast<int>(text.size() - p - 1);
}

// These are the lead-byte ranges of Shift-JIS double-byte characters.
bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

void InitNohinData(NohinDataRecord& record)
{
    record = NohinDataRecord{};
}

void PackNohinData(const NohinDataRecord& r, std::string& buffer)
{
    // Each member starts where the previous one ended, and the widths add up to 2000. Changing one
    // width therefore shifts every member after it.
    buffer.assign(kNohinDataLength, ' ');
    std::size_t at = 0;
    auto text = [&](const std::string& value, std::size_t width) {
        SetFixedBytes(value, buffer, at, width);
        at += width;
    };
    auto number = [&](double value, const char* spec, std::size_t width) {
        text(ZeroPadBySpec(value, spec), width);
    };
    auto date = [&](const std::string& value) { text(EdiDateField(value), 6); };

    number(r.ShpNo, "10.0", 10);
    text(r.InfoKindCode, 4);
    text(r.ReceiverCode, 12);
    text(r.CustName, 30);
    text(r.CoCD, 12);
    text(r.CoName, 30);
    text(r.OdrNo, 23);
    text(r.Unit, 3);
    number(r.AccVal, "9.3", 12);
    text(r.KobaiTanto, 7);
    text(r.HinName, 30);
    text(r.AccHinCD, 25);
    text(r.HinCD, 25);
    text(r.KensaKBN, 3);
    date(r.LimDate);
    number(r.IndVal, "9.3", 12);
    number(r.ShpVal, "9.3", 12);
    number(r.PackageCount, "3.0", 3);
    number(r.Inzu, "9.3", 12);
    date(r.ShpDate);
    date(r.ArvExpDate);
    text(r.PayKeyNo, 23);
    text(r.DstAreaName, 20);
    text(r.OdrBarCD, 23);
    text(r.OdrBiko, 50);
    text(r.AccBarCD, 23);
    text(r.SupplierRemark, 25);
    number(r.Tan, "10.3", 13);
    number(r.AccKin, "10.0", 10);
    text(r.PricePrintKBN, 1);
    text(r.KanKobaiTanto, 14);
    text(r.KanHinName, 60);
    text(r.KanDstAreaName, 40);
    text(r.KanOdrBiko, 100);
    text(r.KanSupplierRemark, 50);
    text(r.CurrCD, 3);
    number(r.GaiTan, "11.5", 16);
    number(r.GaiKin, "12.3", 15);
    number(r.GaiTax, "12.3", 15);
    number(r.GaiTotalKin, "12.3", 15);
    text(r.CustSecCD, 8);
    text(r.MFactNo, 19);
    // OdrDate already holds "YYMMDD", so it is packed as plain text rather than through date().
    text(r.OdrDate, 6);
    text(r.SuppliesKBN, 1);
    text(r.F019, 20);
    text(r.SpecUmu, 1);
    text(r.FreeUse, 100);
    text(r.Biko, 30);
    text(r.F183, 120);
    text(r.CustSecName, 20);
    text(r.F261, 40);
    text(r.KanBiko, 60);
    text(r.F278, 240);
    text(r.F279, 40);
    text(r.F173, 30);
    text(r.PayDstCD, 8);
    text(r.ConsKBN, 1);
    text(r.TaxKBN, 1);
    text(r.ReservedText, 456);
}

std::pair<double, double> PackageCountFor(double shpVal, double inzu)
{
    if (inzu == 0)
        return {1, shpVal};
    // Both values are scaled to the larger decimal count. For 0.035 at 0.005 the scale is 3,
    // giving 35 / 5 = 7 with no remainder, so the result is 7 packages.
    const int scale = std::max(decimalsOf(shpVal), decimalsOf(inzu));
    __int128 a = 0, b = 0;
    double packages = 0;
    if (scaledDigits(shpVal, scale, a) && scaledDigits(inzu, scale, b) && b != 0) {
        const bool negative = (shpVal < 0) != (inzu < 0);
        const double whole = static_cast<double>(a / b);
        // Any remainder adds one package: 10 at 3 gives 3 + 1 = 4.
        packages = (negative ? -whole : whole) + (a % b != 0 ? 1 : 0);
    } else {
        // This path runs when the digits overflow 36 places; here binary division decides, with
        // the same rounding up.
        const double q = shpVal / inzu;
        packages = std::trunc(q) + (q != std::trunc(q) ? 1 : 0);
    }
    return {packages, inzu};
}

std::string OrderDateField(const std::string& date)
{
    // Otherwise the first two characters are dropped, so "YYYYMMDD" becomes "YYMMDD".
    if (TrimAsciiBlanks(date).size() < 2)
        return {};
    return Utf8Mid(date, 3);
}

bool RemarkExtractConfigured(double formVRemark, double formVRStart, double formVRLen)
{
    return formVRemark != 0 && formVRStart != 0 && formVRLen != 0;
}

std::string RemarkExtractBytes(const std::string& value, int start, int length)
{
    if (length <= 0)
        return {};
    if (start < 1)
        start = 1;
    const std::string sjis = ToSjis(value);
    const std::size_t from = static_cast<std::size_t>(start - 1);
    // Bytes are taken from the range [from, to) of the Shift-JIS form. For example, "A", a
    // two-byte X and "B" with start 3 and length 2 give from 2 and to 4. X at bytes 1 to 2 is cut
    // and leaves one space, and "B" is kept, so the result is " B".
    const std::size_t to = from + static_cast<std::size_t>(length); // one past the last byte
    std::string out;
    std::size_t i = 0;
    while (i < sjis.size() && i < to) {
        const std::size_t len =
            isLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
        const std::size_t end = i + len;
        if (end > from) {
            if (i >= from && end <= to)
                out.append(sjis, i, len);
            else
                out.append(std::min(end, to) - std::max(i, from), ' ');
        }
        i = end;
    }
    return FromSjis(out);
}

std::pair<std::string, std::string> NohinRemarkMembers(int formKanjiPrintKBN, bool extractConfigured,
                                                       const std::string& extract,
                                                       const std::string& accBiko,
                                                       const std::string& kanAccBiko)
{
    const std::string blankWide = ToWideField("", 50);
    // In the kana form an extract is kept only if it has at most 25 characters, each one byte in
    // Shift-JIS; otherwise member 27 is empty. The full-width member is always blank in this form.
    if (formKanjiPrintKBN == 0) {
        if (!extractConfigured)
            return {accBiko, blankWide};
        const bool fits = Utf8CharCount(extract) <= 25 && SjisByteLen(extract) == Utf8CharCount(extract);
        return {fits ? extract : std::string(), blankWide};
    }
    if (!extractConfigured)
        return {accBiko, ToWideField(kanAccBiko, 50)};
    // In the kanji form the extract fills both members: its first 25 characters and its 50-wide
    // full-width form.
    return {Utf8Left(extract, 25), ToWideField(extract, 50)};
}

std::string NohinCustName(int formKanjiPrintKBN, const std::string& custKana, const std::string& custName)
{
    return formKanjiPrintKBN == 0 ? custKana : custName;
}

void ApplyNohinCurrencyRule(NohinDataRecord& record, const std::string& orderCurrCD)
{
    // A blank order currency means yen.
    if (IsBlankText(orderCurrCD)) {
        record.GaiTan = 0;
        record.GaiKin = 0;
        record.GaiTax = 0;
        record.GaiTotalKin = 0;
    } else {
        record.Tan = 0;
        record.AccKin = 0;
    }
}

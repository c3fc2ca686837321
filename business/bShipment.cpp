/*
 * Forms members of the shipment-information record from values already read, with no database
 * access. It covers the blank and single-byte tests, the choice of remarks, the vendor code, the
 * split delivery count, the slip number, the address split and the currency rule.
 * BuildShipmentInfo calls these while filling ShipmentInfo and applies ApplyShipmentCurrencyRule
 * last.
 */
#include "bShipment.h"

#include "SjisText.h"
#include "bValue.h"

#include <cmath>
#include <cstdio>

namespace {

// The UTF-8 bytes of the ideographic space, compared as one three-byte unit.
const std::string kWideSpace = "\xE3\x80\x80"; // U+3000

} // namespace

bool IsBlankText(const std::string& text)
{
    std::size_t i = 0;
    // Empty text counts as blank; any character other than a half-width or full-width space,
    // wherever it stands, makes the text not blank.
    while (i < text.size()) {
        if (text[i] == ' ')
            ++i;
        else if (text.compare(i, kWideSpace.size(), kWideSpace) == 0)
            i += kWideSpace.size();
        else
            return false;
    }
    return true;
}

bool IsAllSingleByte(const std::string& text)
{
    // Each double-byte Shift-JIS character adds one extra byte, so the byte length equals the
    // character count only when there is none.
    return SjisByteLen(text) == Utf8CharCount(text);
}

std::pair<std::string, std::string> ChooseShipmentRemarks(int procKind, long accBikoKBN,
                                                          const ShipmentRemarkSources& s)
{
    if (procKind == 3)
        return {s.lineAccBiko, s.lineKanAccBiko};
    // Example: 25 gives kana digit 5 (the line's kana remark) and kanji digit 2 (the product
    // remark).
    const long kanaDigit = accBikoKBN % 10;
    const long kanjiDigit = accBikoKBN / 10;
    std::string kana;
    switch (kanaDigit) {
    case 1: kana = s.productAccHinCD; break;
    case 2: kana = s.productHinBiko; break;
    case 3: kana = s.custBiko; break;
    case 4: kana = s.orderAccBiko; break;
    case 5: kana = s.lineAccBiko; break;
    default: kana = s.lineAccHinCD; break;
    }
    std::string kanji;
    switch (kanjiDigit) {
    case 2: kanji = s.productHinBiko; break;
    case 3: kanji = s.custBiko; break;
    case 4: kanji = s.ediKanAccBiko; break;
    case 5: kanji = s.lineKanAccBiko; break;
    // Unlike the kana digit, a kanji digit of 1 takes the line's product code, not the product
    // master's.
    default: kanji = s.lineAccHinCD; break; // 1 included
    }
    return {kana, kanji};
}

std::string SingleByteOrEmpty(const std::string& text)
{
    return IsAllSingleByte(text) ? text : std::string();
}

std::string VendorCodeFor(const std::string& rsv3, const std::string& vdrCD, const std::string& coCD)
{
    // Twelve characters from index 60 of RSV3, trimmed of ASCII blanks.
    const std::string fromSettings = TrimAsciiBlanks(Utf8Mid(rsv3, 60, 12));
    if (!IsBlankText(fromSettings))
        return fromSettings;
    if (!IsBlankText(vdrCD))
        return vdrCD;
    return coCD;
}

std::int16_t BunoCountFor(const std::string& bunoKBN, std::int16_t bunoCount)
{
    double kind = 0;
    // A kind that does not parse counts as 0, so the count is kept.
    if (!ParseNumberText(bunoKBN, kind))
        kind = 0;
    return kind == 1 ? 0 : bunoCount;
}

std::string ShpNoField(double shpNo)
{
    char buf[40];
    // Rounded to the nearest whole number and padded to ten digits: 1234.6 gives "0000001235";
    // longer numbers are not cut.
    std::snprintf(buf, sizeof buf, "%010lld", static_cast<long long>(std::llround(shpNo)));
    return buf;
}

std::pair<std::string, std::string> AddressMembers(const std::string& text, int wideWidth)
{
    // A single-byte text still yields a full-width member: ToWideField of empty text at the given
    // width.
    if (IsAllSingleByte(text))
        return {text, ToWideField("", wideWidth)};
    return {std::string(), ToWideField(text, wideWidth)};
}

std::string WideWithFallback(const std::string& primary, const std::string& fallback, int width)
{
    const std::string wide = ToWideField(primary, width);
    return IsBlankText(wide) ? ToWideField(fallback, width) : wide;
}

void ApplyShipmentCurrencyRule(ShipmentInfoRecord& record)
{
    // A blank currency code means yen, so the foreign price and amount are cleared; otherwise the
    // yen ones are.
    if (IsBlankText(record.CurrCD)) {
        record.GaiTan = 0;
        // GaiKin is text and gets "0", not an empty string.
        record.GaiKin = std::string(1, '0');
    } else {
        record.Tan = 0;
        record.ShpKin = 0;
    }
}

/*
 * String rules for customer data that need no database: fixed character slices of the RSV3
 * settings text, adding and removing the '+' suffix of a delivery key, and code-to-text lookups
 * for payment terms, unit-price kind and shipment kind.
 */
#include "bCustRule.h"

#include "SjisText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A whole number with at least `digits` digits, zero-padded on the left,
// a minus sign in front of the padding when negative.
std::string ZeroPadded(long long value, int digits)
{
    char buf[32];
    // The sign is written separately because the padding is applied to the absolute value: -7 with
    // 3 digits gives "-007".
    std::snprintf(buf, sizeof buf, "%0*lld", digits, std::llabs(value));
    std::string text = value < 0 ? "-" : "";
    text += buf;
    return text;
}

} // namespace

Rsv3PartPlace Rsv3PartPlaceOf(int part)
{
    // The parts lie back to back: part 2 spans characters 3 to 10, and part 8 spans characters 57
    // to 59.
    static constexpr Rsv3PartPlace places[8] = {
        {1, 2}, {3, 8}, {11, 8}, {19, 8}, {27, 8}, {35, 8}, {43, 14}, {57, 3}};
    if (part < 1 || part > 8)
        return {};
    return places[part - 1];
}

std::string Rsv3Part(bool customerFound, const std::string& rsv3, int part)
{
    const Rsv3PartPlace place = Rsv3PartPlaceOf(part);
    if (place.length == 0)
        return "";
    if (!customerFound || rsv3.empty())
        return std::string(static_cast<std::size_t>(place.length), ' ');
    // A start past the end of RSV3 gives ""; a start inside a short RSV3 gives the shorter tail.
    if (Utf8CharCount(rsv3) < place.first)
        return "";
    return Utf8Mid(rsv3, place.first, place.length);
}

bool AppendPayKeySuffix(std::string& payKeyNo, std::int16_t& payKeySubNo, double shpNo,
                        std::int16_t custKind)
{
    payKeyNo = RTrimAsciiBlanks(payKeyNo);
    if (custKind == 9) {
        // Customers of kind 9 tell the deliveries of one key apart by the
        // slip number, so the sub number goes back to 0.
        payKeyNo += '+';
        // The slip number is rounded to the nearest whole number, so 123.6 gives "+00124".
        payKeyNo += ZeroPadded(std::llround(shpNo), 5);
        payKeySubNo = 0;
    } else {
        const std::string sub = ZeroPadded(payKeySubNo, 3);
        payKeyNo += '+';
        // Only the last three characters are kept, so 12 gives "+012", 1234 gives "+234" and -5
        // gives "+005".
        payKeyNo.append(sub, sub.size() - 3);
    }
    return true;
}

bool StripPayKeySuffix(std::string& payKeyNo, std::int16_t, double, std::int16_t)
{
    const std::size_t plus = payKeyNo.find('+');
    // A leading '+' is kept: "+012" stays as it is, while "AB+012" becomes "AB".
    if (plus != std::string::npos && plus >= 1)
        payKeyNo.erase(plus);
    return true;
}

std::string PayMethodKindText(const std::string& code)
{
    if (code == "1")
        return "基本契約通り";
    if (code == "2")
        return "別途協議による";
    if (code == "3")
        return "現行の『支払方法等について』による";
    if (code == "4")
        return "その他交付書面による";
    return "";
}

std::string TanKindText(const std::string& code)
{
    static const char* const texts[] = {
        "確定", "変更", "未定", "別途算定方法", "未定(試作品等)", "未定(修理委託)", "未定(仕様未定)"};
    const std::string c = RTrimAsciiBlanks(code);
    // Only a single digit from 1 to 7 indexes the table; "3 " trims to "3" and gives texts[2].
    if (c.size() == 1 && c[0] >= '1' && c[0] <= '7')
        return texts[c[0] - '1'];
    return "";
}

std::string GetShpKBNName(std::int16_t shpKBN)
{
    switch (shpKBN) {
    case 1: return "売上";
    case 2: return "取消";
    case 3: return "返品";
    case 4: return "不良品";
    case 9: return "その他";
    default: return "";
    }
}

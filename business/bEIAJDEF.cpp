/*
 * Builds the fixed-width shipment-information image. PackShipmentInfo writes each field of a
 * ShipmentInfoRecord at a running byte offset through SetFixedBytes, zero-pads numbers by spec and
 * cuts dates to six characters, then returns whether GaiKin is numeric. ToWideField prepares the
 * full-width fields: wideOf converts single-byte characters, and a half-width kana joins with a
 * following voiced or semi-voiced mark. The program-wide ShipmentInfo and ShipmentInfoBuffer are
 * the record and image filled for one message before the next.
 */
#include "bEIAJDEF.h"

#include "SjisText.h"
#include "bDate.h"
#include "bUniCode.h"
#include "bValue.h"

ShipmentInfoRecord ShipmentInfo;
std::string ShipmentInfoBuffer(kShipmentInfoLength, ' ');

namespace {


// Full-width forms of the half-width katakana U+FF61 to U+FF9F.
constexpr char16_t kWideKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, // ｡｢｣､･ｦｧｨ
    0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, // ｩｪｫｬｭｮｯｰ
    0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, // ｱｲｳｴｵｶｷｸ
    0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, // ｹｺｻｼｽｾｿﾀ
    0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, // ﾁﾂﾃﾄﾅﾆﾇﾈ
    0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, // ﾉﾊﾋﾌﾍﾎﾏﾐ
    0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9, 0x30EA, // ﾑﾒﾓﾔﾕﾖﾗﾘ
    0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,         // ﾙﾚﾛﾜﾝﾞﾟ
};

bool takesVoicedMark(char32_t wide)
{
    return (wide >= 0x30AB && wide <= 0x30C8 && wide != 0x30C3) // カ to ト
        || (wide >= 0x30CF && wide <= 0x30DB)                   // ハ to ホ
        || wide == 0x30A6;                                      // ウ
}

bool takesSemiVoicedMark(char32_t wide)
{
    return wide >= 0x30CF && wide <= 0x30DB;
}

// Every base that takes a mark is followed by its voiced form in the code
// table (the voiced form +1, the semi-voiced +2), except ウ -> ヴ.
char32_t voiced(char32_t wide) { return wide == 0x30A6 ? 0x30F4 : wide + 1; }

char32_t wideOf(char32_t c)
{
    // Space, control characters and DEL all become the full-width space U+3000, so each still
    // fills one character of the field.
    if (c == 0x20 || c < 0x20 || c == 0x7F)
        return 0x3000;
    // The rest of printable ASCII maps by a fixed offset: 'A' (0x41) becomes U+FF21.
    if (c < 0x7F)
        return c + 0xFEE0;
    // The single-byte yen sign and overline of the Shift-JIS set.
    if (c == 0x00A5)
        return 0xFFE5;
    if (c == 0x203E)
        return 0xFFE3;
    // Half-width katakana index kWideKana from U+FF61; any other character passes through
    // unchanged.
    if (c >= 0xFF61 && c <= 0xFF9F)
        return kWideKana[c - 0xFF61];
    return c;
}

} // namespace

void InitShipmentInfo(ShipmentInfoRecord& record)
{
    // Value-initialising a fresh record resets every member to its default, GaiKin to "0".
    record = ShipmentInfoRecord{};
}

std::string ReplaceBackslashWithYen(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // A byte-wise scan is enough, because the byte 0x5C never occurs inside a multi-byte UTF-8
    // sequence.
    for (char c : text) {
        if (c == '\\')
            out += "￥";
        else
            out += c;
    }
    return out;
}

std::string ToWideField(const std::string& text, int width)
{
    const std::string source = ReplaceBackslashWithYen(text) + std::string(width > 0 ? width : 0, ' ');
    // Each full-width character fills two bytes, so width 7 keeps 3 characters, the same as width
    // 6.
    const int keep = width / 2;
    std::string out;
    int count = 0;
    std::size_t i = 0;
    while (i < source.size() && count < keep) {
        const char32_t raw = Utf8Next(source, i);
        char32_t wide = wideOf(raw);
        // Looks ahead only after a half-width kana. j is a copy, so an unmatched mark is left for
        // the next round, where it becomes a full-width mark of its own.
        if (raw >= 0xFF61 && raw <= 0xFF9F && i < source.size()) {
            std::size_t j = i;
            const char32_t next = Utf8Next(source, j);
            if ((next == 0xFF9E && takesVoicedMark(wide))
                || (next == 0xFF9F && takesSemiVoicedMark(wide))) {
                // ｶ followed by ﾞ gives カ+1, which is ガ, and consumes both characters; ﾊ followed
                // by ﾟ gives ハ+2, which is パ.
                wide = next == 0xFF9E ? voiced(wide) : wide + 2;
                i = j;
            }
        }
        Utf8Append(out, wide);
        ++count;
    }
    return out;
}

std::string EdiDateField(const std::string& date)
{
    const std::string padded = "000000" + DropCentury(date);
    const int n = Utf8CharCount(padded);
    // Keeps the last six characters: a six-character DropCentury result makes padded twelve
    // characters long, so the field runs from character 7.
    return Utf8Mid(padded, n - 5);
}

bool PackShipmentInfo(const ShipmentInfoRecord& r, std::string& buffer)
{
    // Starts from an all-blank image of the record length. `at` carries the offset from one field
    // to the next, so fields must be written in layout order, and moving a call shifts every later
    // field.
    buffer.assign(kShipmentInfoLength, ' ');
    std::size_t at = 0;
    auto text = [&](const std::string& value, std::size_t width) {
        SetFixedBytes(value, buffer, at, width);
        at += width;
    };
    auto number = [&](const NumberArg& value, const char* spec, std::size_t width) {
        text(ZeroPadBySpec(value, spec), width);
    };
    auto date = [&](const std::string& value) { text(EdiDateField(value), 6); };

    number(r.DataSeqNo, "5.0", 5);
    text(r.InfoKindCode, 4);
    date(r.CreateDate);
    text(r.ReceiverCode, 12);
    text(r.VendorCode, 12);
    text(r.CustSecCD, 8);
    text(r.OdrNo, 23);
    text(r.MFactNo, 19);
    text(r.ProcKind, 1);
    text(r.CockKBN, 1);
    text(r.Unit, 3);
    number(r.Tan, "10.3", 13);
    number(r.AccVal, "9.3", 12);
    text(r.KobaiTanto, 7);
    text(r.Hansu, 3);
    text(r.HinName, 30);
    text(r.AccHinCD, 25);
    text(r.HinCD, 25);
    text(r.PayDstCD, 8);
    date(r.LimDate);
    text(r.PayNo, 8);
    number(r.ShpVal, "9.3", 12);
    number(r.ShpKin, "10.0", 10);
    date(r.ShpDate);
    date(r.ArvExpDate);
    text(r.BunoKBN, 1);
    number(r.BunoCount, "3.0", 3);
    text(r.ShpNo, 10);
    text(r.SpareText, 7);
    text(r.Biko, 30);
    text(r.PayDstPostCD, 8);
    text(r.PayDstAddress, 100);
    text(r.PayDstAtena, 100);
    text(r.PayKeyNo, 23);
    text(r.DstAreaName, 20);
    text(r.AccBarCD, 23);
    text(r.SupplierRemark, 25);
    text(r.StratKBN, 1);
    text(r.CountryCD, 3);
    // The five spare items take 25 bytes each, 125 bytes in a row.
    for (const auto& item : r.SpareItems)
        text(item, 25);
    text(r.CustSecName, 20);
    text(r.KanKobaiTanto, 14);
    text(r.KanHinName, 60);
    text(r.KanBiko, 60);
    text(r.KanPayDstAddress, 100);
    text(r.KanPayDstAtena, 100);
    text(r.KanDstAreaName, 40);
    text(r.KanSupplierRemark, 50);
    text(r.F279, 40);
    text(r.CurrCD, 3);
    number(r.GaiTan, "11.5", 16);
    number(r.GaiKin, "12.3", 15);
    text(r.F302, 15);
    text(r.F303, 12);
    text(r.F304, 12);
    text(r.F305, 12);
    text(r.F306, 6);
    text(r.F307, 6);
    text(r.F308, 11);
    text(r.F309, 60);
    text(r.F310, 40);
    text(r.F311, 2);

    // GaiKin has already been written through ZeroPadBySpec whatever it holds; this parse only
    // decides the return value.
    double unused = 0;
    return ParseNumberText(r.GaiKin, unused);
}

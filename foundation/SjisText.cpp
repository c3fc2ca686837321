/*
 * Converts text between UTF-8 and code page 932 one character at a time, so a character that
 * cannot be converted becomes a replacement (the full-width question mark one way, U+FFFD the
 * other) instead of failing the whole text. ASCII bytes are copied without a conversion. Each
 * direction has one iconv descriptor, opened on first use and shared under a mutex. The other
 * helpers count, cut and trim UTF-8 text by code point or by byte without converting it.
 */
#include "SjisText.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <stdexcept>

// The lead byte gives the length and its payload bits, and each continuation byte shifts in six
// more: 0xE3 0x81 0x82 gives 0x03, then 0xC1, then 0x3042. An invalid lead or continuation byte
// moves i on by one only, so decoding resumes at the next byte. A sequence cut off by the end of
// the text moves i to the end.
char32_t Utf8Next(const std::string& s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = 1;
    char32_t c = b0;
    if (b0 >= 0xF0 && b0 < 0xF8) { len = 4; c = b0 & 0x07; }
    else if (b0 >= 0xE0) { len = 3; c = b0 & 0x0F; }
    else if (b0 >= 0xC0) { len = 2; c = b0 & 0x1F; }
    else if (b0 >= 0x80) { ++i; return 0xFFFD; }
    if (i + len > s.size()) { i = s.size(); return 0xFFFD; }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        c = (c << 6) | (b & 0x3F);
    }
    i += len;
    return c;
}

void Utf8Append(std::string& out, char32_t c)
{
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// Holds one iconv descriptor; the constructor throws when the pair of encodings is not available,
// so the first call of toCp932 or fromCp932 can throw.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    // Converts the whole input; returns false when a sequence could not be converted.
    bool convert(const char* in, std::size_t inLen, std::string& out)
    {
        std::lock_guard<std::mutex> lock(m_);
        // Resets the shift state before each text, since the same descriptor serves every caller
        // in turn.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[64];
        auto* src = const_cast<char*>(in);
        std::size_t left = inLen;
        // Converts through a 64-byte buffer, appending each filled part: E2BIG only means the
        // buffer is full, so the loop goes on, while any other error stops with false.
        while (left > 0) {
            char* dst = buf;
            std::size_t room = sizeof buf;
            const std::size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buf, dst - buf);
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t cd_;
    std::mutex m_;
};

Converter& toCp932()
{
    static Converter c("CP932", "UTF-8");
    return c;
}

Converter& fromCp932()
{
    static Converter c("UTF-8", "CP932");
    return c;
}

const std::string kReplacementSjis = "\x81\x48"; // full-width "？"

} // namespace

bool IsSingleByteChar(char32_t c)
{
    // The code page writes the yen sign and the overline in the places of
    // "\\" and "~", one byte each.
    return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || c == 0x00A5 || c == 0x203E;
}

std::string ToSjis(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += utf8[i++];
            continue;
        }
        // Each code point goes to iconv alone, so a failure replaces only that character; a
        // decoding error, a failed conversion and an empty result all give kReplacementSjis.
        const std::size_t start = i;
        const char32_t c = Utf8Next(utf8, i);
        std::string piece;
        if (c == 0xFFFD || !toCp932().convert(utf8.data() + start, i - start, piece) || piece.empty())
            out += kReplacementSjis;
        else
            out += piece;
    }
    return out;
}

std::string FromSjis(const std::string& sjis)
{
    std::string out;
    out.reserve(sjis.size() * 3 / 2);
    std::size_t i = 0;
    while (i < sjis.size()) {
        const auto b = static_cast<unsigned char>(sjis[i]);
        if (b < 0x80) {
            out += sjis[i++];
            continue;
        }
        // Bytes 0x81-0x9F and 0xE0-0xFC lead a double-byte character and take the next byte with
        // them; any other high byte is converted alone. A lead byte that is the last byte gives
        // U+FFFD, and i then passes the end, which ends the loop.
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        const std::size_t len = lead ? 2 : 1;
        std::string piece;
        if (i + len > sjis.size() || !fromCp932().convert(sjis.data() + i, len, piece) || piece.empty())
            Utf8Append(out, 0xFFFD);
        else
            out += piece;
        i += len;
    }
    return out;
}

// Counts without converting, so a character with no CP932 form still counts the two bytes of the
// replacement it will be written as; for example "aｱあ" counts 1 + 1 + 2 = 4.
int SjisByteLen(const std::string& utf8)
{
    int n = 0;
    std::size_t i = 0;
    while (i < utf8.size())
        n += IsSingleByteChar(Utf8Next(utf8, i)) ? 1 : 2;
    return n;
}

int Utf8CharCount(const std::string& utf8)
{
    int n = 0;
    for (unsigned char b : utf8)
        if ((b & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string Utf8Left(const std::string& utf8, int n)
{
    return Utf8Mid(utf8, 1, n);
}

std::string Utf8Mid(const std::string& utf8, int start, int n)
{
    if (start < 1)
        start = 1;
    std::size_t i = 0;
    int pos = 1;
    while (i < utf8.size() && pos < start) {
        Utf8Next(utf8, i);
        ++pos;
    }
    const std::size_t from = i;
    if (n < 0)
        return utf8.substr(from);
    int taken = 0;
    while (i < utf8.size() && taken < n) {
        Utf8Next(utf8, i);
        ++taken;
    }
    return utf8.substr(from, i - from);
}

std::string TrimAsciiBlanks(const std::string& text)
{
    const auto b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    const auto e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

std::string RTrimAsciiBlanks(const std::string& text)
{
    const auto e = text.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : text.substr(0, e + 1);
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string BlankControlBytes(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

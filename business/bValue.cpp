#include "bValue.h"

#include "LeadingNumber.h"
#include "SjisText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// A decimal number as digit texts: the digits of a text value are kept as
// written, those of a double are its 15-significant-digit form.
struct Decimal {
    bool negative = false;
    std::string intDigits = "0"; // no leading zeros, "0" when none
    std::string fracDigits;      // as written (trailing zeros kept for texts)
    bool hasPoint = false;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

double parsePlain(const std::string& s)
{
    double d = 0;
    std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    return d;
}

// Strict reading of a numeric text into its digits.
bool parseDecimal(const std::string& text, Decimal& out)
{
    const std::string t = TrimAsciiBlanks(text);
    std::size_t i = 0;
    Decimal d;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        d.negative = t[i++] == '-';
    std::string intDigits;
    bool anyDigit = false;
    for (; i < t.size() && (isDigit(t[i]) || (t[i] == ',' && anyDigit)); ++i) {
        if (t[i] != ',') {
            intDigits += t[i];
            anyDigit = true;
        }
    }
    if (i < t.size() && t[i] == '.') {
        d.hasPoint = true;
        for (++i; i < t.size() && isDigit(t[i]); ++i) {
            d.fracDigits += t[i];
            anyDigit = true;
        }
    }
    if (!anyDigit || i != t.size())
        return false;
    const auto nz = intDigits.find_first_not_of('0');
    d.intDigits = nz == std::string::npos ? "0" : intDigits.substr(nz);
    if (d.intDigits == "0" && d.fracDigits.find_first_not_of('0') == std::string::npos)
        d.negative = false;
    out = d;
    return true;
}

// The 15 significant digits of a finite, non-zero double, trailing zeros
// dropped (at least one digit stays), and the power of ten of the first:
// the value is 0.d1d2... x 10^(exponent + 1). Read off the C++ library's
// scientific form in place; the list loads and reports take it for
// thousands of values, where the strings of a text form cost more than
// the conversion.
struct SignificantDigits {
    bool negative = false;
    char digits[16] = {};
    int count = 0;
    int exponent = 0;
};

SignificantDigits significantDigits(double value)
{
    SignificantDigits s;
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    // "[-]d.dddddddddddddde[+-]XX[X]": the digits and the exponent stand at
    // fixed places.
    const char* p = buf;
    s.negative = *p == '-';
    if (s.negative)
        ++p;
    s.digits[0] = p[0];
    std::copy_n(p + 2, 14, s.digits + 1);
    s.count = 15;
    p += 16; // 'e'
    const bool negativeExponent = p[1] == '-';
    for (p += 2; p < res.ptr; ++p)
        s.exponent = s.exponent * 10 + (*p - '0');
    if (negativeExponent)
        s.exponent = -s.exponent;
    while (s.count > 1 && s.digits[s.count - 1] == '0')
        --s.count;
    return s;
}

// The value's digits: its 15 significant digits laid out about the point
// (DecimalText writes them).
Decimal decimalOfDouble(double v)
{
    Decimal d;
    if (v == 0 || std::isnan(v) || std::isinf(v))
        return d;
    const SignificantDigits s = significantDigits(v);
    d.negative = s.negative;
    const int pointAt = s.exponent + 1; // number of integer digits
    if (pointAt <= 0) {
        d.hasPoint = true;
        d.fracDigits.assign(static_cast<std::size_t>(-pointAt), '0');
        d.fracDigits.append(s.digits, static_cast<std::size_t>(s.count));
    } else if (pointAt >= s.count) {
        d.intDigits.assign(s.digits, static_cast<std::size_t>(s.count));
        d.intDigits.append(static_cast<std::size_t>(pointAt - s.count), '0');
    } else {
        d.hasPoint = true;
        d.intDigits.assign(s.digits, static_cast<std::size_t>(pointAt));
        d.fracDigits.assign(s.digits + pointAt, static_cast<std::size_t>(s.count - pointAt));
    }
    return d;
}

// The value's digits; a text that is not a number counts as 0.
Decimal decimalOf(const NumberArg& v)
{
    if (!v.isText())
        return decimalOfDouble(v.number());
    Decimal d;
    parseDecimal(v.text(), d);
    return d;
}

double numberOf(const NumberArg& v)
{
    if (!v.isText())
        return v.number();
    double d = 0;
    ParseNumberText(v.text(), d);
    return d;
}

std::string textForm(const NumberArg& v)
{
    return v.isText() ? v.text() : DecimalText(v.number());
}

// A digit count of a spec: the leading number of its side, the fraction
// dropped, held within 0 to 99 (a double carries at most 17 digits).
int specDigits(std::string_view side)
{
    // The specs written in the code ("9.3", "11.4") read without the
    // general reading of a leading number.
    if (!side.empty() && side.size() <= 2 && isDigit(side[0]) && (side.size() == 1 || isDigit(side[1])))
        return side.size() == 1 ? side[0] - '0' : (side[0] - '0') * 10 + (side[1] - '0');
    const double d = std::trunc(LeadingNumber(std::string(side)));
    return d < 0 ? 0 : d > 99 ? 99 : static_cast<int>(d);
}

// Splits a spec "N.M"; false when it carries no digit rule.
bool splitSpec(const std::string& spec, int& n, int& m)
{
    const auto p = spec.find('.');
    if (p == std::string::npos || p == 0 || p + 1 == spec.size())
        return false;
    const std::string_view all(spec);
    n = specDigits(all.substr(0, p));
    m = specDigits(all.substr(p + 1));
    return true;
}

// Appends the digits, grouped by "," in threes when asked.
void appendDigits(std::string& out, const std::string& digits, bool grouped)
{
    if (!grouped) {
        out += digits;
        return;
    }
    const int len = static_cast<int>(digits.size());
    for (int i = 0; i < len; ++i) {
        if (i > 0 && (len - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
}

std::string groupThousands(const std::string& digits)
{
    std::string out;
    appendDigits(out, digits, true);
    return out;
}

std::string lastChars(const std::string& s, std::size_t n)
{
    return s.size() > n ? s.substr(s.size() - n) : s;
}

double powerOfTen(int m)
{
    double p = 1;
    for (int i = 0; i < m; ++i)
        p *= 10;
    return p;
}

// Rounds a digit text half away from zero to `places` decimals.
Decimal roundHalfUp(Decimal d, std::size_t places)
{
    if (d.fracDigits.size() <= places)
        return d;
    const bool up = d.fracDigits[places] >= '5';
    std::string all = d.intDigits + d.fracDigits.substr(0, places);
    if (up) {
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[i] == '9') {
                all[i] = '0';
            } else {
                ++all[i];
                break;
            }
        }
        if (i < 0)
            all.insert(all.begin(), '1');
    }
    d.fracDigits = all.substr(all.size() - places);
    d.intDigits = all.substr(0, all.size() - places);
    const auto nz = d.intDigits.find_first_not_of('0');
    d.intDigits = nz == std::string::npos ? "0" : d.intDigits.substr(nz);
    return d;
}

} // namespace

NumberArg::NumberArg(const Variant& v) : isText_(v.isText())
{
    if (isText_)
        text_ = v.toString();
    else
        number_ = v.toDouble();
}

std::string DecimalText(double value)
{
    const Decimal d = decimalOfDouble(value);
    std::string out;
    if (d.negative)
        out += '-';
    out += d.intDigits;
    if (d.hasPoint) {
        out += '.';
        out += d.fracDigits;
    }
    return out;
}

bool ParseNumberText(const std::string& text, double& value)
{
    Decimal d;
    if (!parseDecimal(text, d))
        return false;
    const std::string plain = (d.negative ? "-" : "") + d.intDigits + "." + d.fracDigits + "0";
    value = parsePlain(plain);
    return true;
}

double RoundByKind(double value, const std::string& kind)
{
    if (value == 0)
        return 0;
    const Decimal d = decimalOfDouble(std::fabs(value));
    double whole = parsePlain(d.intDigits);
    if (kind == "0") {
        // truncate
    } else if (kind == "1") {
        if (d.fracDigits.find_first_not_of('0') != std::string::npos)
            whole += 1;
    } else if (!d.fracDigits.empty() && d.fracDigits[0] > '4') {
        whole += 1;
    }
    return value < 0 ? -whole : whole;
}

namespace {

// RoundToSpec of a number with the spec's digits n and m.
double roundToDigits(double number, const std::string& kind, int n, int m)
{
    const double scaled = RoundByKind(number * powerOfTen(m), kind);
    const std::string text = DecimalText(scaled);
    const std::string_view kept = std::string_view(text).substr(
        text.size() > static_cast<std::size_t>(n + m) ? text.size() - static_cast<std::size_t>(n + m) : 0);
    if (kept.empty() || kept == "-")
        return 0;
    // The quotient is read from its decimal digits, so it is the double
    // nearest to the exact decimal, not the result of a binary division.
    char buf[256]; // at most 99 + 99 digits, "e-" and two more
    char* end = std::copy_n(kept.data(), std::min(kept.size(), sizeof buf - 8), buf);
    *end++ = 'e';
    *end++ = '-';
    end = std::to_chars(end, buf + sizeof buf, m).ptr;
    double d = 0;
    std::from_chars(buf, end, d, std::chars_format::general);
    return d;
}

} // namespace

double RoundToSpec(const NumberArg& value, const std::string& kind, const std::string& spec)
{
    const auto p = spec.find('.');
    if (p == std::string::npos || p == 0)
        return numberOf(value);
    if (p + 1 == spec.size())
        return parsePlain(DecimalText(numberOf(value)));
    int n = 0, m = 0;
    splitSpec(spec, n, m);
    return roundToDigits(numberOf(value), kind, n, m);
}

double Round4(double value)
{
    // RoundToSpec(value, "2", "11.4"), without reading the spec each time.
    static const std::string kHalfUp = "2";
    return roundToDigits(value, kHalfUp, 11, 4);
}

std::string FormatPlainNumber(const NumberArg& value)
{
    const std::string s = textForm(value);
    std::size_t places = 0;
    const auto p = s.find('.');
    if (p != std::string::npos && LeadingNumber(s.substr(p + 1)) != 0)
        places = s.size() - p - 1;

    double number = 0;
    if (!value.isText())
        number = value.number();
    else if (!ParseNumberText(s, number))
        number = LeadingNumber(s);

    Decimal d = roundHalfUp(decimalOfDouble(number), places);
    while (!d.fracDigits.empty() && d.fracDigits.back() == '0')
        d.fracDigits.pop_back();
    std::string out = d.intDigits;
    if (!d.fracDigits.empty())
        out += "." + d.fracDigits;
    if (d.negative && out != "0")
        out = "-" + out;
    return out;
}

std::string FormatThousands(const NumberArg& value)
{
    const Decimal d = roundHalfUp(decimalOf(value), 0);
    const std::string whole = groupThousands(d.intDigits);
    return d.negative && whole != "0" ? "-" + whole : whole;
}

std::string FormatBySpec(const NumberArg& value, const std::string& spec, int form, bool separators)
{
    int n = 0, m = 0;
    if (!splitSpec(spec, n, m))
        return textForm(value);
    const Decimal d = decimalOf(value);
    const auto places = static_cast<std::size_t>(m);
    if (form == 1) {
        // Written in one text: the reports format a few numbers a line.
        std::string out;
        if (d.negative)
            out += '-';
        appendDigits(out, d.intDigits, separators);
        if (m == 0)
            return out;
        if (d.hasPoint) {
            out += '.';
            const std::size_t shown = std::min(places, d.fracDigits.size());
            out.append(d.fracDigits, 0, shown);
            out.append(places - shown, ' ');
        } else {
            out.append(places + 1, ' ');
        }
        return out;
    }
    std::string whole = separators ? groupThousands(d.intDigits) : d.intDigits;
    if (d.negative)
        whole = "-" + whole;
    std::string frac = d.fracDigits.substr(0, places);
    frac.resize(places, ' ');
    int width = n;
    if (separators)
        width = n + n / 3 - (n % 3 == 0 ? 1 : 0);
    if (width < 0)
        width = 0;
    std::string out = lastChars(std::string(static_cast<std::size_t>(width), ' ') + whole,
                                static_cast<std::size_t>(width));
    if (m != 0 && d.hasPoint)
        out += "." + frac;
    return out;
}

std::string ZeroPadBySpec(const NumberArg& value, const std::string& spec)
{
    int n = 0, m = 0;
    if (!splitSpec(spec, n, m))
        return textForm(value);
    const Decimal d = decimalOf(value);
    std::string whole = d.intDigits;
    if (static_cast<int>(whole.size()) < n)
        whole.insert(0, static_cast<std::size_t>(n) - whole.size(), '0');
    whole = lastChars(whole, static_cast<std::size_t>(n));
    std::string frac = d.fracDigits.substr(0, static_cast<std::size_t>(m));
    frac.resize(static_cast<std::size_t>(m), '0');
    return whole + frac;
}

bool IsNumberForSpec(const std::string& text, const std::string& spec)
{
    int n = 0, m = 0;
    if (spec.empty() || spec.front() == '.' || !splitSpec(spec, n, m))
        return false;
    std::string t = TrimAsciiBlanks(text);
    if (t.find(',') != std::string::npos) {
        // Only a well-formed number may have its separators dropped, or
        // "12,a" would pass as 12.
        double unused = 0;
        if (!ParseNumberText(t, unused))
            return false;
        t = FormatPlainNumber(t);
    }
    if (!t.empty() && (t.front() == '.' || t.back() == '.'))
        return false;
    const auto p = t.find('.');
    const std::size_t intLen = p == std::string::npos ? t.size() : p;
    const std::size_t fracLen = p == std::string::npos ? 0 : t.size() - p - 1;
    if (intLen > static_cast<std::size_t>(n) || fracLen > static_cast<std::size_t>(m))
        return false;
    // A second point would make "1.2.3" pass as a number.
    if (p != std::string::npos && t.find('.', p + 1) != std::string::npos)
        return false;
    for (char c : t)
        if (!isDigit(c) && c != '.')
            return false;
    return true;
}

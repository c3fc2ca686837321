/*
 * Converts date texts between the stored digit forms and the slashed edit forms, checks and shifts
 * "YYYYMMDD" dates, and finds the month of account for a closing day. The helpers count and cut by
 * characters rather than bytes, with 1-based positions, so mid(s, 3) starts at the third
 * character. Date parts are read with LeadingNumber and rounded halves to even, except in
 * GetCloseYM, which takes a part only when strictWhole accepts all of it.
 */
#include "bDate.h"

#include "LeadingNumber.h"
#include "SjisText.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// Characters are counted as characters, not bytes: a field may hold
// full-width digits typed by the user.
int len(const std::string& s) { return Utf8CharCount(s); }
std::string left(const std::string& s, int n) { return Utf8Left(s, n); }
std::string mid(const std::string& s, int start, int n = -1) { return Utf8Mid(s, start, n); }
std::string right(const std::string& s, int n)
{
    const int l = len(s);
    // The last n characters, or the whole text when it is no longer than n: for "2405" and n 2, l
    // is 4 and mid(s, 3) gives "05".
    return n >= l ? s : mid(s, l - n + 1);
}

std::string digitsOnly(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9')
            out += c;
    return out;
}

// Leading number rounded to a whole number, halves to even.
double leadingWhole(const std::string& s) { return std::nearbyint(LeadingNumber(s)); }

// A text that must be a whole number as it stands (blanks around it
// allowed); a fraction is rounded, halves to even.
std::optional<long long> strictWhole(const std::string& s)
{
    const std::string t = TrimAsciiBlanks(s);
    if (t.empty())
        return std::nullopt;
    std::size_t i = 0;
    // Only a sign, digits and at most one dot pass, so "12a" gives nullopt where LeadingNumber
    // alone would read 12.
    if (t[i] == '+' || t[i] == '-')
        ++i;
    bool digits = false, dot = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(t[i])))
            digits = true;
        else if (t[i] == '.' && !dot)
            dot = true;
        else
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    bool ok = true;
    const double d = std::nearbyint(LeadingNumber(t, &ok));
    // Values above 1e15 are refused, so the cast below always fits a long long.
    if (!ok || std::fabs(d) > 1e15)
        return std::nullopt;
    return static_cast<long long>(d);
}

} // namespace

std::string DateAddSlash(const std::string& text, int mode)
{
    std::string s = text;
    int n = len(s);
    switch (mode) {
    case DateModeYYMM:
        if (n != 3 && n != 4)
            return text;
        break;
    case DateModeYYMMDD:
        if (n != 5 && n != 6)
            return text;
        break;
    case DateModeYYYYMM:
        if (n != 5 && n != 6)
            return text;
        // Drops the two century digits, so the YY forms below serve both modes: "202405" becomes
        // "2405" and then "24/05".
        s = mid(s, 3);
        break;
    case DateModeYYYYMMDD:
        if (n != 7 && n != 8)
            return text;
        s = mid(s, 3);
        break;
    default:
        return text;
    }
    n = len(s);
    switch (n) {
    // A one-digit last part gets its zero: "24051" (five characters) becomes "24/05/01".
    case 3: return left(s, 2) + "/0" + right(s, 1);
    case 4: return left(s, 2) + "/" + right(s, 2);
    case 5: return left(s, 2) + "/" + mid(s, 3, 2) + "/0" + right(s, 1);
    case 6: return left(s, 2) + "/" + mid(s, 3, 2) + "/" + right(s, 2);
    default: return text;
    }
}

std::string DateDelSlash(const std::string& text, int mode)
{
    const int n = len(text);
    switch (mode) {
    case DateModeYYMM:
        // "24/05" becomes "2405"; the slash is simply skipped, not checked.
        return n == 5 ? left(text, 2) + right(text, 2) : text;
    case DateModeYYMMDD: {
        if (n != 8)
            return text;
        const std::string d = digitsOnly(text);
        // Eight characters without slashes ("20240501") are eight digits, and the century is cut
        // to give "240501"; "24/05/01" gives six digits as they are.
        return d.size() == 8 ? d.substr(2) : d;
    }
    case DateModeYYYYMM:
        // "24/05" gives "2405", and then "202405" through AddCentury.
        return n == 5 ? AddCentury(digitsOnly(text)) : text;
    case DateModeYYYYMMDD:
        return n == 8 ? AddCentury(digitsOnly(text)) : text;
    default:
        return text;
    }
}

std::string DateDigits6(const std::string& text)
{
    if (len(text) != 8)
        return text;
    // Takes characters 1-2, 4-5 and 7-8, whatever the separators are: "24/05/01" gives "240501".
    return mid(text, 1, 2) + mid(text, 4, 2) + mid(text, 7, 2);
}

std::string AddCentury(const std::string& text)
{
    const std::string t = TrimAsciiBlanks(text);
    if (len(t) < 2)
        return {};
    // "51" and above give 19xx and "50" gives 20xx, so "500101" becomes "20500101".
    return (LeadingNumber(left(t, 2)) > 50 ? "19" : "20") + t;
}

std::string DropCentury(const std::string& text)
{
    if (len(TrimAsciiBlanks(text)) < 2)
        return {};
    // The length is checked on the trimmed text, but the untrimmed text is cut.
    return mid(text, 3);
}

bool IsDate8(const std::string& text)
{
    if (len(text) != 8)
        return false;
    const double year = leadingWhole(mid(text, 1, 4));
    const double month = leadingWhole(mid(text, 5, 2));
    const double day = leadingWhole(mid(text, 7, 2));
    if (year < 1900 || year > 3000 || month < 1 || month > 12)
        return false;
    const long y = static_cast<long>(year);
    const int m = static_cast<int>(month);
    int last = 31;
    if (m == 4 || m == 6 || m == 9 || m == 11)
        last = 30;
    else if (m == 2)
        last = ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0) ? 29 : 28;
    return day >= 1 && day <= last;
}

std::string AddDaysYmd(const std::string& ymd, int days)
{
    if (!IsDate8(ymd))
        return {};
    using namespace std::chrono;
    const year_month_day d{year{static_cast<int>(leadingWhole(mid(ymd, 1, 4)))},
                           month{static_cast<unsigned>(leadingWhole(mid(ymd, 5, 2)))},
                           day{static_cast<unsigned>(leadingWhole(mid(ymd, 7, 2)))}};
    // Counting through sys_days carries over the ends of months and years: "20240228" plus 2 gives
    // "20240301".
    const year_month_day r{sys_days{d} + std::chrono::days{days}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", int(r.year()), unsigned(r.month()), unsigned(r.day()));
    return buf;
}

std::string GetCloseYM(const std::string& date, int closeDay)
{
    const std::string own = left(date, 6);
    if (closeDay == 0)
        return own;
    const auto day = strictWhole(mid(date, 7, 2));
    if (!day)
        return own;
    // For "20240525" with closing day 20, day 25 falls in the next month, "202406"; with closing
    // day 31 or more, no day is after it.
    if (*day <= closeDay)
        return own;
    if (mid(date, 5, 2) == "12") {
        const auto year = strictWhole(mid(date, 1, 4));
        // December moves to January of the next year: "20241225" with closing day 20 gives
        // "202501".
        return year ? std::to_string(*year + 1) + "01" : own;
    }
    const auto month = strictWhole(mid(date, 5, 2));
    if (!month)
        return own;
    char mm[32];
    // The next month padded to two digits: month 5 gives "06".
    std::snprintf(mm, sizeof mm, "%02lld", *month + 1);
    return mid(date, 1, 4) + mm;
}

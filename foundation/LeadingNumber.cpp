/*
 * Reads the number a text starts with by copying its sign, digits, point and exponent into a
 * cleaned string, dropping blanks wherever they stand, and then handing that string to strtod.
 */
#include "LeadingNumber.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

double LeadingNumber(const std::string& text, bool* ok)
{
    if (ok)
        *ok = true;
    // Collect the characters of the number, skipping the ignored blanks, then
    // let strtod convert the cleaned form.
    std::string clean;
    std::size_t i = 0;
    const auto skip = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
            ++i;
    };
    const auto digits = [&] {
        bool any = false;
        for (skip(); i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); skip()) {
            clean += text[i++];
            any = true;
        }
        return any;
    };
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        clean += text[i++];
    // Digits on either side of the point are enough, so ".5" and "5." both read; a lone sign or
    // point returns 0 with ok still true.
    bool mantissa = digits();
    skip();
    if (i < text.size() && text[i] == '.') {
        clean += text[i++];
        mantissa = digits() || mantissa;
    }
    if (!mantissa)
        return 0.0;
    skip();
    // A "d" or "D" exponent marker is accepted too and written into the cleaned string as "e",
    // since strtod only knows "e".
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        const std::size_t mark = i;
        const std::size_t cleanMark = clean.size();
        ++i;
        clean += 'e';
        skip();
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            clean += text[i++];
        // An exponent without digits is rolled back: for "1e+x" the cleaned string shrinks to "1"
        // and the result is 1.
        if (!digits()) {
            i = mark;
            clean.resize(cleanMark);
        }
    }
    const double d = std::strtod(clean.c_str(), nullptr);
    // Overflow such as "1e999" gives infinity from strtod; it is reported through ok and read as
    // 0.
    if (!std::isfinite(d)) {
        if (ok)
            *ok = false;
        return 0.0;
    }
    return d;
}

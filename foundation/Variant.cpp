#include "Variant.h"

#include "LeadingNumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string shortestDecimal(double d)
{
    if (std::isnan(d) || std::isinf(d))
        return "0";
    // Whole numbers (most positions and counts) without the C library's
    // floating-point formatting, which costs a print job's recording more
    // than the rest of a call. -0 becomes 0.
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<long long>(d));
    // 15 significant digits, as the engine prints a double, then trailing
    // zeros dropped; std::chars_format::fixed never writes an exponent.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    if (s.find_first_of("eE") != std::string::npos) {
        double r = std::strtod(s.c_str(), nullptr);
        res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed);
        s.assign(buf, res.ptr);
    }
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s;
}

} // namespace

std::string Variant::toString() const
{
    if (isNull())
        return {};
    if (isInteger())
        return std::to_string(std::get<std::int64_t>(v_));
    if (isDouble())
        return shortestDecimal(std::get<double>(v_));
    return std::get<std::string>(v_);
}

double Variant::toDouble() const
{
    if (isInteger())
        return static_cast<double>(std::get<std::int64_t>(v_));
    if (isDouble())
        return std::get<double>(v_);
    if (isText())
        return LeadingNumber(std::get<std::string>(v_));
    return 0.0;
}

std::int64_t Variant::toInt64() const
{
    if (isInteger())
        return std::get<std::int64_t>(v_);
    return static_cast<std::int64_t>(std::llround(toDouble()));
}

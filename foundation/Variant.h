// A database column value: Null, an integer, a floating number or a text.
// Text is UTF-8 in memory; Shift-JIS appears only at the file and byte-count
// boundaries (SjisText.h).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

class Variant {
public:
    Variant() = default;                       // Null
    Variant(std::nullptr_t) {}
    Variant(int v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(long v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(double v) : v_(v) {}
    Variant(const char* s) : v_(std::string(s)) {}
    Variant(std::string s) : v_(std::move(s)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isDouble() const { return std::holds_alternative<double>(v_); }
    bool isNumber() const { return isInteger() || isDouble(); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }

    // Text form as a Jet program would see it: integers plainly, doubles in
    // their shortest round-trip decimal form without exponent, Null as "".
    std::string toString() const;
    // Numeric value; a text is read as its leading number (LeadingNumber.h).
    double toDouble() const;
    std::int64_t toInt64() const;

    const std::variant<std::monostate, std::int64_t, double, std::string>& raw() const { return v_; }
    bool operator==(const Variant& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, std::int64_t, double, std::string> v_;
};

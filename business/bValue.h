// Number rules shared by the screens, the sales booking and the EDI record
// packers. Every rule is driven by a digit spec "N.M": N integer digits and
// M decimal places.
//
// A value is either a number or a numeric text. A number stands for its
// decimal form of at most 15 significant digits (so the double product
// 1.005 * 1000 is 1005, not 1004.999...); a text is taken as it is written.
// Number texts always use "." as the decimal point, whatever the locale,
// and are never written with an exponent.
#pragma once

#include "Variant.h"

#include <cstdint>
#include <string>
#include <type_traits>

// A number or a numeric text, as the rules below accept either.
class NumberArg {
public:
    template <class T>
        requires std::is_arithmetic_v<T>
    NumberArg(T v) : isText_(false), number_(static_cast<double>(v)) {}
    NumberArg(const std::string& s) : isText_(true), text_(s) {}
    NumberArg(const char* s) : isText_(true), text_(s) {}
    // A database value: a text stays a text, Null counts as 0.
    NumberArg(const Variant& v);

    bool isText() const { return isText_; }
    double number() const { return number_; }
    const std::string& text() const { return text_; }

private:
    bool isText_;
    double number_ = 0;
    std::string text_;
};

// Decimal text of a number: at most 15 significant digits, no exponent, no
// trailing zero decimals, "0" for zero (never "-0").
std::string DecimalText(double value);

// Reads a numeric text: blanks around it, an optional sign, digits with
// optional "," separators, an optional "." and decimals. Anything else
// (an exponent included) is not a number. Returns false and leaves
// `value` alone when the text is not a number.
bool ParseNumberText(const std::string& text, double& value);

// Rounds to a whole number by the rounding kind: "0" truncates, "1" rounds
// up, any other text (" 1", "3", "") rounds half up. The rule acts on the
// magnitude; the sign goes back afterwards.
double RoundByKind(double value, const std::string& kind);

// Quantities and amounts the runs compute for database rows: rounded half
// up to four decimal places on the value's decimal form (RoundToSpec with
// kind "2" and spec "11.4").
double Round4(double value);

// Rounds to M decimals by the rounding kind and keeps the last N + M digits
// (digits beyond them are cut off the front, a minus sign counting as one).
// A spec without "." or starting with "." returns the value unchanged.
double RoundToSpec(const NumberArg& value, const std::string& kind, const std::string& spec);

// Plain text of a number: no thousands separators, no trailing zero
// decimals, at least one integer digit ("1,234.50" -> "1234.5", ".5" ->
// "0.5"). A text that is not a number gives the number it begins with, or 0.
std::string FormatPlainNumber(const NumberArg& value);

// Whole-number display text, the "#,##0" of counts, quantities and scale
// labels: rounded half away from zero to a whole number, the digits grouped
// by "," in threes ("1234.5" -> "1,235", -1234567 -> "-1,234,567"); a value
// that rounds to zero is "0", never "-0". A text that is not a number counts
// as 0.
std::string FormatThousands(const NumberArg& value);

// Display text. form 1 is the left form (decimal places of a value without
// decimals shown as spaces), any other value the fixed form (integer part
// right-aligned in N digits, or N digits and their separators).
// Decimals beyond M are cut off, not rounded.
std::string FormatBySpec(const NumberArg& value, const std::string& spec, int form, bool separators);

// EDI numeric field: exactly N + M digits, no point, no sign; digits beyond
// N are lost in front, decimals beyond M are cut off.
std::string ZeroPadBySpec(const NumberArg& value, const std::string& spec);

// True when the text is an unsigned number that fits the spec. An empty or
// all-blank text passes; "," separators are allowed.
bool IsNumberForSpec(const std::string& text, const std::string& spec);

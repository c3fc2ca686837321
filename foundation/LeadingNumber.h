// Reading the number a text starts with, the way typed and stored texts are
// read throughout the system: blanks, tabs and line feeds are ignored
// wherever they stand, reading stops at the first character that cannot
// continue a decimal number, and a text without one reads as 0.
// "12abc" -> 12, " 1 2" -> 12, "1,000" -> 1, "-.5e1x" -> -5, "" -> 0.
#pragma once

#include <string>

// The leading number; `ok` (when given) is set false when the number does
// not fit a double (it then reads as 0).
double LeadingNumber(const std::string& text, bool* ok = nullptr);

// Dates as the system stores them ("YYYYMMDD", months "YYYYMM") and as
// users type and see them ("YY/MM/DD", "YY/MM"). Texts only; nothing here
// throws. A two-digit year above 50 is 19xx, any other 20xx; stored years run
// from 1900 to 3000.
#pragma once

#include <string>

// What a date field stands for (stored form -> edit form):
// 0 "YYMM" -> "YY/MM", 1 "YYMMDD" -> "YY/MM/DD",
// 2 "YYYYMM" -> "YY/MM", 3 "YYYYMMDD" -> "YY/MM/DD".
enum DateEditMode : int {
    DateModeYYMM = 0,
    DateModeYYMMDD = 1,
    DateModeYYYYMM = 2,
    DateModeYYYYMMDD = 3,
};

// Stored or typed digits to the edit form; a one-digit last part gets its
// zero ("245" -> "24/05"). Texts of another length come back unchanged.
std::string DateAddSlash(const std::string& text, int mode);
// Edit form back to the stored form; texts of another length come back
// unchanged.
std::string DateDelSlash(const std::string& text, int mode);
// "YY/MM/DD" (or "HH:MM:SS") to "YYMMDD"; other lengths unchanged.
std::string DateDigits6(const std::string& text);
// Puts the century in front of a text that begins with a two-digit year;
// "" when the trimmed text is shorter than two characters.
std::string AddCentury(const std::string& text);
// Drops the first two characters; "" when the trimmed text is shorter than two.
std::string DropCentury(const std::string& text);
// True for a valid "YYYYMMDD" date of the years 1900 to 3000.
bool IsDate8(const std::string& text);
// A "YYYYMMDD" date plus a number of calendar days (back for a negative
// number), as "YYYYMMDD"; "" when the date is not valid (IsDate8).
std::string AddDaysYmd(const std::string& ymd, int days);
// Month of account ("YYYYMM") of a "YYYYMMDD" date for a closing day: a day
// after the closing day belongs to the next month; closing day 0 (and 31 or
// more) means month end. A date whose day, year or month does not read as a
// whole number gives its first six characters.
std::string GetCloseYM(const std::string& date, int closeDay);

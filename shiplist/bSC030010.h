// Search conditions of the search screen SC030010, kept for the whole run.
//
// The screens take no parameters: the search screen shows these when it
// opens and stores its fields back into them when it is left; Main copies
// them into the list's variables (bSC030111.h) before every new search.
#pragma once

#include "bSortKey.h"

#include <cstdint>
#include <string>

extern std::string SrchCustCD;      // customer-code condition as typed or picked
extern std::string SrchCustName;    // customer name shown beside it
extern std::string SrchDateKind;    // "SHPDATE", "LIMDATE" or "ACCDATE"
extern std::string SrchFromDate;    // "YY/MM/DD" as the box shows it, "" for none
extern std::string SrchToDate;
extern std::string SrchAccHinCD;    // product-code condition
extern std::string SrchAccHinName;  // shown beside the product code only; not a condition
extern std::string SrchOdrNo;
extern std::string SrchMFactNo;
extern std::string SrchPayKeyNo;
// Element i: the key that sorts at position i + 1; always a permutation.
extern SortKeyOrder SrchSortKeys;
// How the search screen was left: 1 with 一 覧 (show the list), 0 with 戻　る.
extern std::int16_t GoToList;
// The entry program sets 0 once before its first search: the search screen
// keeps its full layout. No other value is used.
extern std::int16_t SrchUnshippedMode;

// The three date kinds of the search screen.
inline constexpr const char* kDateKindShip = "SHPDATE";
inline constexpr const char* kDateKindLimit = "LIMDATE";
inline constexpr const char* kDateKindOrder = "ACCDATE";

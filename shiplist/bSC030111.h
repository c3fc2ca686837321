// The list's copy of the search conditions, the list's state, and the line
// the list hands to the detail screen.
//
// Main writes the conditions (PassConditionsToList), ListFirstShow and
// ListSQL; the list writes DetailRequested and, all at once when it opens
// the detail screen, the Line variables. LineAccHinCD and LinePayKeyNo have
// two uses: the product-code and delivery-key conditions of the search
// until the list builds its query, and the handed line's values after it
// opens the detail screen.
#pragma once

#include "bSortKey.h"

#include <cstdint>
#include <string>

extern std::string ListCustCD;
extern std::string ListCustName;
extern std::string ListDateKind;
extern std::string ListFromDate;     // "YY/MM/DD" or ""
extern std::string ListToDate;
extern std::string ListOdrNo;
extern std::string ListMFactNo;
extern SortKeyOrder ListSortKeys;
// The list's query of the current search; "" makes the list build it anew.
extern std::string ListSQL;
// True (-1) while the list is shown for the first time after a search,
// False (0) when it is shown again after the detail screen.
extern std::int16_t ListFirstShow;
// How the list was left: 1 to open the detail screen, 0 back to the search.
extern std::int16_t DetailRequested;
// The entry list: 0 lists the rows still to ship; Main sets it before every
// showing of the list.
extern std::int16_t ListShippedMode;
// The entry detail screen sets it True (-1) only after its update has been
// committed and the Line variables hold the new values; the entry list then
// rebuilds its active row from them.
extern std::int16_t DetailUpdated;

extern std::string LineAccHinCD;     // column 3, or the product-code condition
extern std::string LinePayKeyNo;     // column 2, or the delivery-key condition
extern std::string LinePayDstCD;     // column 20
extern std::string LineLimDate;      // column 4
extern double LineIndVal;            // column 5
extern double LineZanVal;            // column 6
extern std::string LineShpDate;      // column 7; the detail screen writes back its edit
extern std::string LineArvExpDate;   // column 8, likewise
extern double LineShpVal;            // column 9, likewise
extern double LineAccNo;             // column 10; 0 after the list's 戻　る
extern double LineAccSubNo;          // column 11
extern double LineShpSubNo;          // column 12; 0 after the list's 戻　る

inline constexpr std::int16_t VbTrue = -1;
inline constexpr std::int16_t VbFalse = 0;

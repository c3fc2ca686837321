/*
 * Defines the search screen's kept conditions; the sort order starts as product code, order,
 * manufacturing number, limit date, ship date.
 */
#include "bSC030010.h"

std::string SrchCustCD;
std::string SrchCustName;
std::string SrchDateKind;
std::string SrchFromDate;
std::string SrchToDate;
std::string SrchAccHinCD;
std::string SrchAccHinName;
std::string SrchOdrNo;
std::string SrchMFactNo;
std::string SrchPayKeyNo;
SortKeyOrder SrchSortKeys = {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};
std::int16_t GoToList = 0;
std::int16_t SrchUnshippedMode = 0;

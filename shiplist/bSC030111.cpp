/*
 * Defines the list's search conditions, its query and flags, and the line handed to the detail
 * screen; each starts empty or 0, and the sort order starts as the search screen's does.
 */
#include "bSC030111.h"

std::string ListCustCD;
std::string ListCustName;
std::string ListDateKind;
std::string ListFromDate;
std::string ListToDate;
std::string ListOdrNo;
std::string ListMFactNo;
SortKeyOrder ListSortKeys = {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};
std::string ListSQL;
std::int16_t ListFirstShow = 0;
std::int16_t DetailRequested = 0;
std::int16_t ListShippedMode = 0;
std::int16_t DetailUpdated = 0;

std::string LineAccHinCD;
std::string LinePayKeyNo;
std::string LinePayDstCD;
std::string LineLimDate;
double LineIndVal = 0;
double LineZanVal = 0;
std::string LineShpDate;
std::string LineArvExpDate;
double LineShpVal = 0;
double LineAccNo = 0;
double LineAccSubNo = 0;
double LineShpSubNo = 0;

/*
 * Sets the search conditions' start values and copies the search screen's conditions into the
 * list's variables, where the list's query reads them.
 */
#include "bSearchConditions.h"

#include "bSC030010.h"
#include "bSC030111.h"

void ResetSearchConditions()
{
    SrchCustCD.clear();
    SrchCustName.clear();
    SrchFromDate.clear();
    SrchToDate.clear();
    SrchAccHinCD.clear();
    SrchOdrNo.clear();
    SrchMFactNo.clear();
    SrchPayKeyNo.clear();
    SrchDateKind = kDateKindShip;
}

void PassConditionsToList()
{
    ListCustCD = SrchCustCD;
    ListCustName = SrchCustName;
    ListDateKind = SrchDateKind;
    ListFromDate = SrchFromDate;
    ListToDate = SrchToDate;
    LineAccHinCD = SrchAccHinCD;
    ListOdrNo = SrchOdrNo;
    ListMFactNo = SrchMFactNo;
    LinePayKeyNo = SrchPayKeyNo;
    // Copies element by element; both are SortKeyOrder, so their sizes match.
    for (std::size_t i = 0; i < ListSortKeys.size(); ++i)
        ListSortKeys[i] = SrchSortKeys[i];
}

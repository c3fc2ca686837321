// The search conditions' start values and their copy into the list's
// variables, shared by the change, entry and re-creation programs.
#pragma once

// Customer, dates, product, order, manufacturing and delivery-key
// conditions emptied, date kind "SHPDATE"; the product name and the sort
// order stay.
void ResetSearchConditions();
// The Srch conditions and sort order into the List variables, the product
// and delivery-key conditions into LineAccHinCD and LinePayKeyNo, unchanged.
void PassConditionsToList();

/*
 * Defines the detail screen's inputs; it starts view-only with no grid.
 */
#include "bSC030310.h"

double DtlAccNo = 0;
std::int16_t DtlAccSubNo = 0;
std::int16_t DtlShpSubNo = 0;
std::int16_t EntryMode = 0;
GridControl* DetailListGrid = nullptr;

/*
 * Keeps the pending edit list and its count in file-local storage that both accessors hand out.
 */
#include "PendingEditLink.h"

namespace {
std::vector<ShipmentRec> gEdits;
std::int16_t gCount = 0;
}  // namespace

std::vector<ShipmentRec>& PendingEditList() { return gEdits; }
std::int16_t& PendingEditCount() { return gCount; }

void ClearPendingEdits()
{
    gCount = 0;
    gEdits.clear();
}

// Where the change list keeps the pending detail edits it seeds and drops.
#pragma once

#include "bRecords.h"

#include <cstdint>
#include <vector>

std::vector<ShipmentRec>& PendingEditList();
std::int16_t& PendingEditCount();
// Drops every pending edit.
void ClearPendingEdits();

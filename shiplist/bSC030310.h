// What Main hands to the detail screen SC030310, and what the list tells it.
#pragma once

#include <cstdint>

class GridControl;

// The handed line's keys, copied by Main when it shows the detail screen;
// with them the detail screen finds the line's pending edit.
extern double DtlAccNo;
extern std::int16_t DtlAccSubNo;
extern std::int16_t DtlShpSubNo;

// EntryModeKind: 1 the line may be edited (a 変更 row), 0 view only.
inline constexpr std::int16_t EntryModeView = 0;
inline constexpr std::int16_t EntryModeEdit = 1;
extern std::int16_t EntryMode;

// The list's grid whose active row the detail screen's 更新 updates
// (columns 7 to 9); nullptr until the list opens a detail screen.
extern GridControl* DetailListGrid;

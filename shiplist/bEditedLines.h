// Pending detail edits of the change program: the values the user stored
// with the detail screen's 更新 for lines set to 変更, kept in memory until
// the confirm run ships those lines again. Nothing here touches the
// database.
//
// Entries are numbered from 1, in the order they were appended; one entry
// per line key (AccNo, ShpSubNo, AccSubNo), because every writer finds the
// key before it appends.
#pragma once

#include "bRecords.h"

#include <cstdint>
#include <vector>

// The entries; EditedLines[i - 1] is entry i.
extern std::vector<ShipmentRec> EditedLines;

// Number of entries.
int EditedLineCount();

// Index (1-based) of the first entry with that key; 0 when there is none.
int FindEditedLine(double accNo, std::int16_t shpSubNo, std::int16_t accSubNo);

// Index of the entry with that key, after appending a blank entry (texts
// empty, numbers 0) holding only the key when there was none. Entries
// already there keep their places and contents.
int FindOrAppendEditedLine(double accNo, std::int16_t shpSubNo, std::int16_t accSubNo);

// Entry `index` (1 to EditedLineCount()).
ShipmentRec& EditedLine(int index);

// Drops every pending edit: called whenever the list reads its rows and
// when the list is left with 戻る.
void ClearEditedLines();

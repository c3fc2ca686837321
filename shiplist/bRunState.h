// What the list programs' write runs share besides the row transaction
// (bRowRun.h): the update stamps every row they write carries, the counters
// of the EDI records a run wrote, and the count line of their result boxes.
// The change program's confirm run, the entry program's registration and
// its detail screen's update take the stamps; the confirm run and the
// re-creation count into the two counters.
#pragma once

#include <cstdint>
#include <string>

// Stamps of UpdPGName, UpdDate ("YYYYMMDD") and UpdTime ("HHMMSS"), taken
// when a run starts (and by the confirm run again at the start of each
// re-shipment).
extern std::string StampPGName;
extern std::string StampDate;
extern std::string StampTime;

// Counters of one run: the shipment-information and delivery-information
// records written.
extern std::int16_t ShpInfCount;
extern std::int16_t NohinInfCount;

// Takes the three stamps: the program's identifier, today and now.
void TakeStamps();

// One count line of a run's result text: the label, a tab, "： ", the count
// right-aligned in three characters (a wider count shown whole) and " 件".
std::string ResultCountLine(const std::string& label, int count);

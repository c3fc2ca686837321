/*
 * Holds the run-wide stamps and counters, fills the three stamps in one call, and formats the
 * count lines of result boxes.
 */
#include "bRunState.h"

#include "bDate.h"
#include "bPlovan.h"
#include "bStartup.h"

std::string StampPGName;
std::string StampDate;
std::string StampTime;
std::int16_t ShpInfCount = 0;
std::int16_t NohinInfCount = 0;

void TakeStamps()
{
    StampPGName = ProgramId();
    StampDate = AddCentury(DateDelSlash(TodayString(), DateModeYYMMDD));
    StampTime = DateDigits6(NowTimeString());
}

std::string ResultCountLine(const std::string& label, int count)
{
    std::string n = std::to_string(count);
    // Pads on the left only: 7 gives "  7", while 1234 stays whole.
    if (n.size() < 3)
        n.insert(0, 3 - n.size(), ' ');
    return label + "\t： " + n + " 件";
}

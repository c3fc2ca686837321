#include "bConfirmState.h"

#include "bDate.h"
#include "bPlovan.h"
#include "bStartup.h"

std::string StampPGName;
std::string StampDate;
std::string StampTime;
std::int16_t CancelCount = 0;
std::int16_t ReshipCount = 0;
std::int16_t ShpInfCount = 0;
std::int16_t NohinInfCount = 0;
std::int16_t IndInfCount = 0;
double NewOrderZanVal = 0;
std::string OrgPayKeyNo;
ShipmentRec ShpRec;

void TakeStamps()
{
    StampPGName = ProgramId();
    StampDate = AddCentury(DateDelSlash(TodayString(), DateModeYYMMDD));
    StampTime = DateDigits6(NowTimeString());
}

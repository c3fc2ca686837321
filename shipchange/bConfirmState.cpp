/*
 * Defines the confirm run's shared counters and re-shipment working values.
 */
#include "bConfirmState.h"

std::int16_t CancelCount = 0;
std::int16_t ReshipCount = 0;
std::int16_t IndInfCount = 0;
double NewOrderZanVal = 0;
std::string OrgPayKeyNo;
ShipmentRec ShpRec;

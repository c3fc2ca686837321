// State the list's confirm run shares with the writers it calls: the stamps
// written into every changed row, the counters the result box reports, and
// the working values of the re-shipment of one row.
//
// The program-wide switches live with their readers: ShpInfProcKind
// (bShipment.h) and SalesCancelFlag (bRecords.h).
#pragma once

#include "bRecords.h"
#include "bShipment.h"

#include <cstdint>
#include <string>

// Stamps of UpdPGName, UpdDate ("YYYYMMDD") and UpdTime ("HHMMSS"), taken
// when a run starts and again at the start of each re-shipment.
extern std::string StampPGName;
extern std::string StampDate;
extern std::string StampTime;

// Counters of one run: rows cancelled without re-shipment, rows shipped
// again, and the shipment-information, delivery-information and
// shipment-instruction records written.
extern std::int16_t CancelCount;
extern std::int16_t ReshipCount;
extern std::int16_t ShpInfCount;
extern std::int16_t NohinInfCount;
extern std::int16_t IndInfCount;

// The order's remainder after the row being shipped again (four decimals).
extern double NewOrderZanVal;
// The line's delivery key as read before a suffix is added.
extern std::string OrgPayKeyNo;
// The shipment record a remainder line is built from.
extern ShipmentRec ShpRec;

// Takes the three stamps: the program's identifier, today and now.
void TakeStamps();

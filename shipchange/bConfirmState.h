// State the list's confirm run shares with the writers it calls: the
// counters the result box reports besides the EDI records (bRunState.h,
// with the stamps written into every changed row), and the working values
// of the re-shipment of one row.
//
// The program-wide switches live with their readers: ShpInfProcKind
// (bShipment.h) and SalesCancelFlag (bRecords.h).
#pragma once

#include "bRecords.h"
#include "bRunState.h"
#include "bShipment.h"

#include <cstdint>
#include <string>

// Counters of one run: rows cancelled without re-shipment, rows shipped
// again, and the shipment-instruction records written (the shipment- and
// delivery-information records count in bRunState.h).
extern std::int16_t CancelCount;
extern std::int16_t ReshipCount;
extern std::int16_t IndInfCount;

// The order's remainder after the row being shipped again (four decimals).
extern double NewOrderZanVal;
// The line's delivery key as read before a suffix is added.
extern std::string OrgPayKeyNo;
// The shipment record a remainder line is built from.
extern ShipmentRec ShpRec;

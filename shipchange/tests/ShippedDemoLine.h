// The shipment most confirm fixtures (and the confirm benchmark) give each
// order: shipped in full, 10 pieces on 5 November 2024 arriving the next
// day, under its own payment key. Callers add what sets them apart.
#pragma once

#include "DemoData.h"

#include <string>

inline DemoShipment ShippedDemoLine(const std::string& payKeyNo)
{
    DemoShipment s;
    s.shpSts = 3;
    s.shpVal = 10;
    s.shpDate = "20241105";
    s.arvExpDate = "20241106";
    s.payKeyNo = payKeyNo;
    return s;
}

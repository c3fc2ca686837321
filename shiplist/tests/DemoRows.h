// The rows of the list programs' test databases, put in through the
// demo-data inserters: a customer, its product, an order of it, an order
// line and a shipment line of the shapes the tests use, each a value the
// test adjusts before Add puts it in.
#pragma once

#include "DemoData.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

inline bool InsertDemo(DbConnection& db, const DemoCompany& x, std::string* e) { return InsertDemoCompany(db, x, e); }
inline bool InsertDemo(DbConnection& db, const DemoCustomer& x, std::string* e) { return InsertDemoCustomer(db, x, e); }
inline bool InsertDemo(DbConnection& db, const DemoProduct& x, std::string* e) { return InsertDemoProduct(db, x, e); }
inline bool InsertDemo(DbConnection& db, const DemoOrder& x, std::string* e) { return InsertDemoOrder(db, x, e); }

// Puts a row (a company, customer, product or order) into the database
// being filled.
template <class Row>
void Add(DbConnection& db, const Row& row)
{
    std::string e;
    ASSERT_TRUE(InsertDemo(db, row, &e)) << e;
}

// The company with its last slip number.
inline DemoCompany CompanyWithSlip(double shpDenNo)
{
    DemoCompany co;
    co.shpDenNo = shpDenNo;
    return co;
}

// Customer custCD of the name and VAN code; with a path, "2G" shipment
// information (layout 4) or "999G" delivery information (layout 5) into it.
inline DemoCustomer CustomerOf(const std::string& custCD, const std::string& custName, const std::string& vanCD,
                               const std::string& shpPath = {}, const std::string& nohinPath = {})
{
    DemoCustomer c;
    c.custCD = custCD;
    c.custName = custName;
    c.vanCD = vanCD;
    if (!shpPath.empty()) {
        c.shpInfKBN = 4;
        c.shpInfPath = shpPath;
    }
    if (!nohinPath.empty()) {
        c.nohinKBN = 5;
        c.nohinPath = nohinPath;
    }
    return c;
}

// The customer's product hinCD of the name and our code, at accTan.
inline DemoProduct ProductOf(const std::string& custCD, const std::string& hinCD, const std::string& hinName,
                             const std::string& accHinCD, double accTan)
{
    DemoProduct p;
    p.custCD = custCD;
    p.hinCD = hinCD;
    p.hinName = hinName;
    p.accHinCD = accHinCD;
    p.accTan = accTan;
    return p;
}

// Order accNo of the product (its customer, codes, name and price), of the
// order type and number, with the order lines given.
inline DemoOrder OrderOf(const DemoProduct& p, double accNo, int odrType, const std::string& odrNo,
                         std::vector<DemoOrderLine> lines)
{
    DemoOrder o;
    o.accNo = accNo;
    o.custCD = p.custCD;
    o.hinCD = p.hinCD;
    o.hinName = p.hinName;
    o.accHinCD = p.accHinCD;
    o.unitPrice = p.accTan;
    o.odrType = odrType;
    o.odrNo = odrNo;
    o.lines = std::move(lines);
    return o;
}

// An order line of indVal due 2024-11-10 holding the shipment lines.
inline DemoOrderLine OrderLineOf(double indVal, std::vector<DemoShipment> shipments)
{
    DemoOrderLine l;
    l.indVal = indVal;
    l.limDate = "20241110";
    l.shipments = std::move(shipments);
    return l;
}

// A shipment line of qty shipping 2024-11-05, arriving the next day, under
// its own delivery key; shipped with that slip when slip > 0.
inline DemoShipment ShipmentOf(double qty, const std::string& payKeyNo, double slip = 0)
{
    DemoShipment s;
    s.shpVal = qty;
    s.shpDate = "20241105";
    s.arvExpDate = "20241106";
    s.payKeyNo = payKeyNo;
    if (slip > 0) {
        s.shpSts = 3;
        s.shpNo = slip;
    }
    return s;
}

// The road fixture of customer C100, its product and two orders, and the
// shipment-information and delivery-information records of its lines
// worked out field by field.
//
// C100 receives shipment information ("2G", layout 4) and delivery
// information ("999G", layout 5) into the files given; it books sales at
// shipment and prints kanji slips. Order 1001 (ODR-1, basic method, 100
// pieces at 50, due 2024-11-10) has line 1 shipped 30 on 2024-11-05
// arriving 2024-11-06 (slip 700, key KA+001, two instruction rows, two
// attached rows, sales booked) and line 2, 70 not shipped; order 2002
// (ODR-2, item-added method) has one line shipped 100 without a slip
// (key KB+007).
#pragma once

#include "DemoData.h"
#include "DemoRows.h"
#include "ExpectedImage.h"

#include <gtest/gtest.h>

#include <string>

inline std::string YYMMDD(const std::string& yyyymmdd) { return yyyymmdd.substr(2); }

// The road product H1 "PART ONE" (our code ACC-1) at 50 of a customer.
inline DemoProduct RoadProduct(const std::string& custCD) { return ProductOf(custCD, "H1", "PART ONE", "ACC-1", 50); }

inline void PopulateRoadOrders(DbConnection& db, const std::string& shpFile, const std::string& nohinFile)
{
    DemoCompany co;
    co.closeDay = 20;
    co.taxPer = 10;
    co.shpDenNo = 500;
    co.updDate = "20241101";
    Add(db, co);
    DemoCustomer c = CustomerOf("C100", "得意先百", "VAN100", shpFile, nohinFile);
    c.nohinPrintKBN = "0";
    Add(db, c);
    Add(db, RoadProduct("C100"));

    DemoShipment s1;
    s1.shpSts = 3;
    s1.shpVal = 30;
    s1.shpDate = "20241105";
    s1.arvExpDate = "20241106";
    s1.shpNo = 700;
    s1.payKeyNo = "KA+001";
    s1.payKeySubNo = 1;
    s1.bunoKBN = "2";
    s1.bunoCount = 1;
    s1.instructionRows = 2;
    s1.attachedRows = 2;
    s1.bookSales = true;
    DemoShipment s2;
    s2.shpSts = 1;
    s2.shpVal = 70;
    s2.payKeyNo = "KA";
    DemoOrderLine al = OrderLineOf(100, {s1, s2});
    al.payNo = "PN1";
    DemoOrder a = OrderOf(RoadProduct("C100"), 1001, 0, "ODR-1", {al});
    a.accDate = "20241101";
    Add(db, a);

    DemoOrder b = a;
    b.accNo = 2002;
    b.odrType = 1;
    b.odrNo = "ODR-2";
    DemoOrderLine bl = al;
    DemoShipment t1 = s1;
    t1.shpVal = 100;
    t1.shpNo = 0;
    t1.payKeyNo = "KB+007";
    t1.payKeySubNo = 7;
    t1.bunoKBN = "1";
    t1.instructionRows = 0;
    t1.attachedRows = 1;
    bl.shipments = {t1};
    b.lines = {bl};
    Add(db, b);
}

// The values of one shipment-information record of the fixture's lines;
// everything else of the lines, orders and EDI rows is blank or zero.
struct ShipInfoValues {
    std::string seq = "00001";
    std::string kind = "3";
    std::string odrNo = "ODR-1";
    std::string tan = "0000000050000";
    std::string qty = "000000030000";
    std::string kin = "0000001500";
    std::string shpDate = "241105";
    std::string arvDate = "241106";
    std::string bunoKBN = "2";
    std::string bunoCount = "001";
    std::string slip = "0000000700";
    std::string payNo = "PN1";
    std::string biko;
    std::string key = "KA+001";
    std::string accBarCD;
    std::string kanaRemark;
    std::string kanBiko;
    int kanBikoChars = 0;
    std::string kanRemark;
    int kanRemarkChars = 0;
};

inline std::string Wide(const std::string& sjis, int chars, int width)
{
    return sjis + repeat("\x81\x40", width / 2 - chars);
}

// The "2G" record worked out field by field from the record table.
inline std::string ShipInfoImage(const ShipInfoValues& v)
{
    ExpectedImage e(1438);
    e.field(0, 5, v.seq);
    e.field(5, 4, "0704");
    e.field(9, 6, YYMMDD(DemoToday()));
    e.text(15, 12, "VAN100");               // the customer's VAN code
    e.field(27, 12, "SPL000000001");        // no vendor code: the company code
    e.text(47, 23, v.odrNo);
    e.field(89, 1, v.kind);
    e.text(91, 3, "PC");
    e.field(94, 13, v.tan);
    e.field(107, 12, "000000100000");       // order quantity 100
    e.text(129, 30, "PART ONE");            // the order's product name
    e.text(159, 25, "ACC-1");               // the product master's code
    e.text(184, 25, "H1");
    e.field(217, 6, "241110");
    e.text(223, 8, v.payNo);
    e.field(231, 12, v.qty);
    e.field(243, 10, v.kin);
    e.field(253, 6, v.shpDate);
    e.field(259, 6, v.arvDate);
    e.field(265, 1, v.bunoKBN);
    e.field(266, 3, v.bunoCount);
    e.field(269, 10, v.slip);
    e.text(286, 30, v.biko);
    e.text(524, 23, v.key);
    e.text(567, 23, v.accBarCD);
    e.text(590, 25, v.kanaRemark);
    e.field(764, 14, Wide("", 0, 14));
    e.field(778, 60, Wide("", 0, 60));
    e.field(838, 60, Wide(v.kanBiko, v.kanBikoChars, 60));
    e.field(898, 100, Wide("", 0, 100));
    e.field(998, 100, Wide("", 0, 100));
    e.field(1098, 40, Wide("", 0, 40));
    e.field(1138, 50, Wide(v.kanRemark, v.kanRemarkChars, 50));
    e.field(1188, 40, Wide("", 0, 40));
    e.field(1231, 16, std::string(16, '0'));  // yen: no foreign price
    e.field(1247, 15, std::string(15, '0'));
    return e.bytes();
}

// The values of one "999G" delivery-information record of the fixture's
// lines (kanji form, no remark extract, yen); everything else of the lines,
// orders and EDI rows is blank or zero.
struct DeliveryValues {
    std::string field1 = "0000000700";   // the slip, or the order-form file's own number
    std::string odrNo = "ODR-1";
    std::string qty = "000000030000";
    std::string shpDate = "241105";
    std::string arvDate = "241106";
    std::string key = "KA+001";
    std::string odrBarCD;
    std::string odrBiko;
    std::string accBarCD;
    std::string accBiko;
    std::string tan = "0000000050000";
    std::string kanOdrBiko;
    int kanOdrBikoChars = 0;
    std::string kanAccBiko;
    int kanAccBikoChars = 0;
};

// The "999G" record worked out field by field from the record table.
inline std::string DeliveryImage(const DeliveryValues& v)
{
    ExpectedImage d(2000);
    d.field(0, 10, v.field1);
    d.field(10, 4, "999G");
    d.text(14, 12, "VAN100");
    d.text(26, 30, "\x93\xBE\x88\xD3\x90\xE6\x95\x53");                                   // 得意先百
    d.text(56, 12, "SPL000000001");
    d.text(68, 30, "\x93\x8C\x98\x61\x90\xB8\x8B\x40\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0");   // 東和精機株式会社
    d.text(98, 23, v.odrNo);
    d.text(121, 3, "PC");
    d.field(124, 12, "000000100000");   // order quantity 100
    d.text(143, 30, "PART ONE");
    d.text(173, 25, "ACC-1");
    d.text(198, 25, "H1");
    d.field(226, 6, "241110");
    d.field(232, 12, "000000100000");   // the order line's instruction
    d.field(244, 12, v.qty);
    d.field(256, 3, "001");             // no pieces a package: one package of all
    d.field(259, 12, v.qty);
    d.field(271, 6, v.shpDate);
    d.field(277, 6, v.arvDate);
    d.text(283, 23, v.key);
    d.text(326, 23, v.odrBarCD);
    d.text(349, 50, v.odrBiko);
    d.text(399, 23, v.accBarCD);
    d.text(422, 25, v.accBiko);
    d.field(447, 13, v.tan);
    d.field(460, 10, "0000005000");     // the order's amount
    d.field(471, 14, Wide("", 0, 14));
    d.field(485, 60, Wide("", 0, 60));
    d.field(545, 40, Wide("", 0, 40));
    d.field(585, 100, Wide(v.kanOdrBiko, v.kanOdrBikoChars, 100));
    d.field(685, 50, Wide(v.kanAccBiko, v.kanAccBikoChars, 50));
    d.field(738, 16, std::string(16, '0'));
    d.field(754, 45, std::string(45, '0'));
    d.field(1124, 40, Wide("", 0, 40));
    d.field(1164, 60, Wide("", 0, 60));
    d.field(1224, 240, Wide("", 0, 240));
    d.field(1464, 40, Wide("", 0, 40));
    d.field(1542, 2, "21");             // tax not included, taxable
    return d.bytes();
}

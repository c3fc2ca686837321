// Where each EIAJ item number of a shipment line is held: the table and
// column of the database row that carries it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The rows an item can come from, all keyed by the shipment line.
enum class EiajSource {
    Order,      // QVAC0010 by AccNo
    OrderLine,  // QVAC0020 by AccNo, AccSubNo
    Edi10,      // QVEI0010 by AccNo
    Edi11,      // QVEI0011 by AccNo
    Edi12,      // QVEI0012 by AccNo
    Edi13,      // QVEI0013 by AccNo
    Line,       // QVSP0010 by AccNo, AccSubNo, ShpSubNo
    Customer,   // QVMT0040 by the line's CustCD (VANCD only)
};

struct EiajItemColumn {
    int itemNo;
    EiajSource source;
    const char* column;
};

// Table name of a source ("QVAC0010", ...).
const char* EiajSourceTable(EiajSource source);

// The column holding an item; nothing for item 0 and any number not mapped.
std::optional<EiajItemColumn> FindEiajItem(int itemNo);

// Every mapped item, in item-number order.
const std::vector<EiajItemColumn>& EiajItemMap();

// The value of an item for one shipment line as text (a number in its plain
// decimal text, a date as its stored "YYYYMMDD"); empty for an unmapped
// item. Reads the database, so it lives with the database-reading builders.
std::string GetEiajItemValue(std::int16_t ItemNo, double AccNo, std::int16_t AccSubNo, std::int16_t ShpSubNo);

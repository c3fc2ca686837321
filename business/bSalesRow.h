// The sales row of a shipment (or of its cancellation) worked out from the
// shipment line, the order, the customer and the company, and its INSERT
// text. No database here: bSales.h reads the rows and writes the result.
#pragma once

#include "bRecords.h"

#include <cstdint>
#include <string>

// What the booking takes from the order (QVAC0010).
struct SalesOrderValues {
    std::string TanKBN;
    std::int16_t ConsKBN = 0;   // 1 = tax included
    std::int16_t TaxKBN = 0;    // 1 = taxable
};

// What the booking takes from the live customer row (QVMT0040).
struct SalesCustomerValues {
    std::int16_t SalKBN = 0;    // 0 = books sales at shipment
    std::int16_t CloseDay = 0;  // 0 = month end
    std::string FrcKBN;         // rounding kind of amounts
    std::string TaxFrcKBN;      // rounding kind of the tax
    std::string AskCustCD;
};

// What the booking takes from the company record.
struct SalesCompanyValues {
    std::int16_t CloseDay = 0;
    double TaxPer = 0;          // percent
};

// Who wrote the row and when: "QV030104", "YYYYMMDD", "HHMMSS".
struct SalesStamp {
    std::string PGName;
    std::string Date;
    std::string Time;
};

// The stamp of now: the date from the clock's full year (never rebuilt
// from a two-digit year), the time as HHMMSS.
SalesStamp CurrentSalesStamp(const std::string& programId);

// Tax rate of an order: TaxPer / 100 for a taxable order (TaxKBN 1) whose
// tax is not included (ConsKBN not 1), else 0.
double SalesTaxRate(const SalesOrderValues& order, double taxPer);

// The 44 values of the sales row of the line. Quantity and amounts are
// taken from the magnitude of the line's ShpVal and written negative when
// `cancel` is set; the unit prices keep their sign. Yen amounts are whole
// numbers (customer's FrcKBN, tax by TaxFrcKBN), foreign ones carry three
// decimals; the totals are summed to four decimals.
SalesRec ComposeShipmentSales(const ShipmentRec& line, double accNo, std::int16_t accSubNo,
                              std::int16_t shpSubNo, double seqNo, double kenSeqNo,
                              const SalesOrderValues& order, const SalesCustomerValues& customer,
                              const SalesCompanyValues& company, bool cancel,
                              const SalesStamp& stamp);

// "INSERT INTO QVUA0010 (<44 columns>) VALUES (<44 values>);" with every
// column named, so the values can never shift into another column; "" when
// a number of the row is not finite.
std::string BuildSalesInsertSql(const SalesRec& rec);

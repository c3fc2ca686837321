// Sales booking at shipment: one QVUA0010 row per shipment of a line (and a
// negative one per cancellation) for customers that book sales at shipment.
// Runs inside the caller's transaction; writes nothing but the sales row.
#pragma once

#include "bSalesRow.h"

#include <cstdint>
#include <string>

inline constexpr int kSalesBooked = 0;    // booked, or the customer books no sales at shipment
inline constexpr int kSalesFailed = 99;   // nothing written; the caller rolls back

// Books the sales row of the shipment line (AccNo, AccSubNo, ShpSubNo):
// positive, or negative while SalesCancelFlag is 1. `company` holds the
// company record's closing day and tax percent, `programId` the writing
// program (such as "QV030104"). Returns kSalesBooked when the row was
// written or the live customer's SalKBN is not 0, kSalesFailed when a read
// or the insert failed or the order, the line or the live customer is
// missing (the database layer has shown its boxes for a failed query).
int InsertShipmentSales(double accNo, std::int16_t accSubNo, std::int16_t shpSubNo,
                        double kenSeqNo, const SalesCompanyValues& company,
                        const std::string& programId);

// Small look-ups that turn a key into a name, a number or a customer rule,
// the delivery-key suffix rules and the texts of two code tables.
//
// None of them writes a table. The database look-ups show the database
// layer's box when a query fails and then give their "no row" result; a
// caller inside a transaction that must tell a failure from a missing row
// passes `failed` (set true on a failed query, left alone otherwise) or asks
// DBTransactionFailed().
//
// Live rows: the names (customer and destination), the rounding kind and
// the destination's lead days are taken from rows whose DpoFlg is 0 only;
// the customer kind, sales timing, packed settings (RSV3), the VANCD read
// for the lead days and the order read of OpenOrderProduct take the row
// whatever its flag. Of the two arrival-date rules, AddDeliveryDays takes
// the VANCD whatever the customer's flag and AddPayNeedDays a live
// customer only.
#pragma once

#include "bDAO.h"
#include "bCustRule.h"

#include <cstdint>
#include <string>

// ---- Names and numbers (database) -------------------------------------------

// PayDstName of the customer's delivery destination, trimmed: the live
// QVMT0040 row of the customer, the live QVMT0050 row of its company code
// (first six characters of VANCD) and the destination code. "" when none.
std::string GetPayDstName(const std::string& custCD, const std::string& payDstCD,
                          bool* failed = nullptr);
// KanPayDstName of the same rows, trimmed; "" when none.
std::string GetKanPayDstName(const std::string& custCD, const std::string& payDstCD,
                             bool* failed = nullptr);
// Lead days of the destination: the customer's VANCD whatever its flag, then
// the live QVMT0050 row of its first six characters and the destination
// code; the stored number rounded half to even. 0 when none (an empty
// company code finds none).
std::int16_t GetPayNeedDays(const std::string& custCD, const std::string& payDstCD,
                            bool* failed = nullptr);
// PayDstCD of the order (QVAC0010 by AccNo, whatever its flag), as stored;
// "" when the order is missing.
std::string GetOrderPayDstCD(double accNo, bool* failed = nullptr);
// CustName of the live customer row, trimmed; "" when none.
std::string GetCustName(const std::string& custCD, bool* failed = nullptr);
// The live QVMT0020 rows of the order's product (CustCD, HinCD, HinName,
// CurrCD of the QVAC0010 row, whatever its flag), open read-only; possibly
// empty. nullptr when the order does not exist or a query failed. The
// caller closes it.
RecordsetPtr OpenOrderProduct(double accNo, bool* failed = nullptr);
// AccHinCD, or AccHinName, of the order's product row (OpenOrderProduct),
// trimmed; "" when the order or its product row does not exist.
std::string GetOrderAccHinCD(double accNo, bool* failed = nullptr);
std::string GetOrderAccHinName(double accNo, bool* failed = nullptr);

// ---- Arrival dates (database) ---------------------------------------------------
// A ship date "YYYYMMDD" plus the lead days of a delivery destination, each
// rule once; the caller names the destination (the line's own PayDstCD, or
// the order's: GetOrderPayDstCD).

// Plus GetPayNeedDays (the customer's VANCD whatever its flag, the live
// destination): the rule of the change and re-creation lists. The date
// unchanged when the lead days are 0 or its first eight characters are no
// calendar date.
std::string AddDeliveryDays(const std::string& shipYmd, const std::string& custCD,
                            const std::string& payDstCD, bool* failed = nullptr);
// Plus the PayNeedDays of the live customer's live destination (the live
// QVMT0040 row joined to the live QVMT0050 row of the first six characters
// of its VANCD, codes right-trimmed): the rule of the change detail screen
// (CalcArvExpDate) and of the entry list's leave-cell rule. The date
// unchanged when there is no such destination or its first eight
// characters are no calendar date.
std::string AddPayNeedDays(const std::string& shipYmd, const std::string& custCD,
                           const std::string& payDstCD, bool* failed = nullptr);

// ---- Customer rules (database) -----------------------------------------------

// CustKBN of the customer row whatever its flag; 0 when none.
std::int16_t GetCustKBN(const std::string& custCD, bool* failed = nullptr);
// False only when the customer row (whatever its flag) has SalKBN 1;
// true for any other value and for a missing customer.
bool IsShipmentSalesCustomer(const std::string& custCD, bool* failed = nullptr);
// FrcKBN (the rounding kind) of the live customer row as a number, the
// code right-trimmed first; `whenMissing` when there is no such row or its
// code is no number (0 for the change program, 2 = half up for the
// inquiry's reports).
std::int16_t GetCustFrcKBN(const std::string& custCD, bool* failed = nullptr, std::int16_t whenMissing = 0);
// Part 1 to 8 of the customer's packed settings RSV3 (whatever its flag)
// into `out`; always true. See Rsv3Part (bCustRule.h).
bool GetCustRsv3Part(const std::string& custCD, int part, std::string& out,
                     bool* failed = nullptr);
// The remainder an order may keep open once shipped in part: accVal less
// the customer's shipping percentage (RSV3 part 8, read as the number it
// begins with, at least 100) of it, to four places. Shipping beyond it
// asks for the order's remainder to be checked.
double ShortShipmentAllowance(const std::string& custCD, double accVal);

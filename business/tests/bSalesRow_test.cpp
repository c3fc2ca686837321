/*
 * Tests ComposeShipmentSales, which turns one shipment line, together with order, customer and
 * company values, into a sales row. The tests cover yen rounding by the customer's rounding kinds,
 * tax rules, foreign amounts with three decimals, the sign of cancellations and the closing
 * months. They also check the update stamp taken from a clock that tests can fix, and
 * BuildSalesInsertSql, which writes a row as a column-named INSERT and refuses non-finite numbers.
 */
#include "bPlovan.h"
#include "bSalesRow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A yen shipment line with the given unit price and quantity; the other members are fixed so that
// only price and quantity vary between tests.
ShipmentRec YenLine(double tan, double shpVal)
{
    ShipmentRec line;
    line.OdrNo = "OD-1";
    line.CustCD = "C001";
    line.CustSecCD = "S1";
    line.CustSecName = "資材課";
    line.HinCD = "H-1";
    line.AccHinCD = "AH-1";
    line.PayKeyNo = "PK1+001";
    line.Tan = tan;
    line.ShpVal = shpVal;
    line.ShpDate = "20240325";
    return line;
}

// A fixed program name, date and time, so rows built in different tests compare exactly.
const SalesStamp kStamp {"QV030104", "20240326", "091500"};

} // namespace

// Tan 123.4 x 3 = 370.2 at 5 % on a taxable order whose tax is not included.
TEST(SalesRow, YenAmountAndTaxByRoundingKinds)
{
    struct Case {
        const char* frc;
        const char* taxFrc;
        double amount, tax, total;
    };
    // The first column is the amount rounding kind and the second the tax rounding kind. Kind 0
    // cuts, kind 1 rounds up, and kind 2 or any other value rounds half up.
    const Case cases[] = {
        {"0", "2", 370, 19, 389},   // 370.2 cut; 18.5 half up
        {"1", "2", 371, 19, 390},   // 370.2 up; 18.55 half up
        {"2", "2", 370, 19, 389},
        {"0", "0", 370, 18, 388},   // 18.5 cut
        {"0", "1", 370, 19, 389},   // 18.5 up
        {"1", "0", 371, 18, 389},   // 18.55 cut
        {"1", "1", 371, 19, 390},
        {"", "", 370, 19, 389},     // any other kind rounds half up
        {" 1", "9", 370, 19, 389},
    };
    // In this test, 2 and 1 are the order values that give tax, and the company's 5 is the tax
    // rate in percent.
    const SalesOrderValues order {"1", 2, 1};
    const SalesCompanyValues company {20, 5};
    for (const auto& c : cases) {
        SalesCustomerValues customer {0, 0, c.frc, c.taxFrc, "ASK1"};
        const SalesRec rec = ComposeShipmentSales(YenLine(123.4, 3), 1001, 1, 2, 1, 0, order,
                                                  customer, company, false, kStamp);
        EXPECT_EQ(rec.UriVal, 3);
        EXPECT_EQ(rec.UriKin, c.amount) << c.frc << "/" << c.taxFrc;
        EXPECT_EQ(rec.UriTax, c.tax) << c.frc << "/" << c.taxFrc;
        EXPECT_EQ(rec.UriTotalKin, c.total) << c.frc << "/" << c.taxFrc;
        EXPECT_EQ(rec.GaiUriKin, 0);
        EXPECT_EQ(rec.GaiUriTax, 0);
        EXPECT_EQ(rec.GaiUriTotalKin, 0);
    }
}

TEST(SalesRow, NoTaxWhenIncludedOrNotTaxable)
{
    const SalesCompanyValues company {20, 5};
    const SalesCustomerValues customer {0, 0, "0", "2", ""};
    // None of these combinations is 2 with 1, so each gives no tax and the total equals the
    // amount, 370.
    const SalesOrderValues orders[] = {{"1", 1, 1}, {"1", 2, 2}, {"1", 1, 2}, {"1", 0, 0}};
    for (const auto& order : orders) {
        const SalesRec rec = ComposeShipmentSales(YenLine(123.4, 3), 1001, 1, 2, 1, 0, order,
                                                  customer, company, false, kStamp);
        EXPECT_EQ(rec.UriKin, 370);
        EXPECT_EQ(rec.UriTax, 0);
        EXPECT_EQ(rec.UriTotalKin, 370);
    }
    // The rate comes back as a fraction of the company's percent even for an order that gets no
    // tax, so SalesTaxRate alone does not decide whether tax applies.
    EXPECT_EQ(SalesTaxRate({"", 2, 1}, 8), 0.08);
    EXPECT_EQ(SalesTaxRate({"", 0, 1}, 10), 0.1);
}

TEST(SalesRow, ForeignAmountsCarryThreeDecimals)
{
    ShipmentRec line = YenLine(0, 10);
    line.CurrCD = "USD";
    line.GaiTan = 1.23456;
    // A "2" as the first order value makes the line a foreign-currency sale, so the yen price,
    // amount and tax come out as zero.
    const SalesOrderValues order {"2", 2, 1};
    const SalesCompanyValues company {0, 5};
    struct Case {
        const char* taxFrc;
        double tax, total;
    };
    // GA = 12.3456 half up = 12.346; GA x 5 % = 0.6173
    const Case cases[] = {{"2", 0.617, 12.963}, {"0", 0.617, 12.963}, {"1", 0.618, 12.964}};
    for (const auto& c : cases) {
        const SalesCustomerValues customer {0, 0, "2", c.taxFrc, ""};
        const SalesRec rec =
            ComposeShipmentSales(line, 7, 1, 1, 1, 0, order, customer, company, false, kStamp);
        // The foreign unit price is kept with all five decimals; only the amounts are rounded to
        // three.
        EXPECT_EQ(rec.GaiTan, 1.23456);
        EXPECT_EQ(rec.GaiUriKin, 12.346);
        EXPECT_EQ(rec.GaiUriTax, c.tax) << c.taxFrc;
        EXPECT_EQ(rec.GaiUriTotalKin, c.total) << c.taxFrc;
        EXPECT_EQ(rec.Tan, 0);
        EXPECT_EQ(rec.UriKin, 0);
        EXPECT_EQ(rec.UriTax, 0);
        EXPECT_EQ(rec.UriTotalKin, 0);
        EXPECT_EQ(rec.CurrCD, "USD");
    }
    // Foreign amount cut by kind 0 and raised by kind 1.
    SalesCustomerValues customer {0, 0, "0", "2", ""};
    EXPECT_EQ(ComposeShipmentSales(line, 7, 1, 1, 1, 0, order, customer, company, false, kStamp)
                  .GaiUriKin, 12.345);
    customer.FrcKBN = "1";
    EXPECT_EQ(ComposeShipmentSales(line, 7, 1, 1, 1, 0, order, customer, company, false, kStamp)
                  .GaiUriKin, 12.346);
}

TEST(SalesRow, CancellationIsNegativeAndShipmentPositiveWhateverTheLineSign)
{
    const SalesOrderValues order {"1", 2, 1};
    const SalesCompanyValues company {20, 5};
    const SalesCustomerValues customer {0, 0, "0", "2", ""};
    // The line's own sign is ignored: a shipment books the quantity's magnitude as positive and a
    // cancellation books it as negative.
    for (double shpVal : {3.0, -3.0}) {
        const SalesRec shipped = ComposeShipmentSales(YenLine(123.4, shpVal), 1, 1, 1, 1, 0, order,
                                                      customer, company, false, kStamp);
        EXPECT_EQ(shipped.UriVal, 3);
        EXPECT_EQ(shipped.UriTotalKin, 389);
        const SalesRec cancelled = ComposeShipmentSales(YenLine(123.4, shpVal), 1, 1, 1, 2, 0,
                                                        order, customer, company, true, kStamp);
        EXPECT_EQ(cancelled.UriVal, -3);
        EXPECT_EQ(cancelled.UriKin, -370);
        EXPECT_EQ(cancelled.UriTax, -19);
        EXPECT_EQ(cancelled.UriTotalKin, -389);
        EXPECT_EQ(cancelled.Tan, 123.4);
        // zeros stay plain zeros, never "-0" in the statement
        EXPECT_FALSE(std::signbit(cancelled.GaiUriKin));
        // The SQL must not contain "-0," for any amount that is zero.
        EXPECT_EQ(BuildSalesInsertSql(cancelled).find("-0,"), std::string::npos);
    }
}

TEST(SalesRow, ClosingMonthsOfCompanyAndCustomer)
{
    struct Case {
        const char* shpDate;
        std::int16_t companyDay, customerDay;
        const char* sal;
        const char* cust;
    };
    // A ship date after the closing day falls in the next month, and one on the day stays in its
    // own month; day 0 keeps the ship month. For example, 29 February against customer day 28
    // gives March, and 31 December against day 20 or 25 gives January of the next year.
    const Case cases[] = {
        {"20240325", 20, 0, "202404", "202403"},
        {"20240320", 20, 0, "202403", "202403"},
        {"20241231", 20, 25, "202501", "202501"},
        {"20240229", 0, 28, "202402", "202403"},
    };
    const SalesOrderValues order {"1", 2, 1};
    for (const auto& c : cases) {
        ShipmentRec line = YenLine(10, 1);
        line.ShpDate = c.shpDate;
        const SalesRec rec = ComposeShipmentSales(line, 1, 1, 1, 1, 0, order,
                                                  {0, c.customerDay, "0", "0", ""},
                                                  {c.companyDay, 5}, false, kStamp);
        EXPECT_EQ(rec.SalCloseYM, c.sal) << c.shpDate;
        EXPECT_EQ(rec.CustCloseYM, c.cust) << c.shpDate;
        // The second customer closing month equals the first in every case here.
        EXPECT_EQ(rec.CustCloseYM2, c.cust) << c.shpDate;
    }
}

TEST(SalesRow, StampTakesTheFullYear)
{
    std::tm t {};
    t.tm_year = 2051 - 1900;   // a two-digit 51 would read as 1951
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    // The fixed clock must be released afterwards, or later tests would read the same stamp.
    SetClockForTest(t);
    const SalesStamp stamp = CurrentSalesStamp("QV030102");
    SetClockForTest(std::nullopt);
    EXPECT_EQ(stamp.PGName, "QV030102");
    EXPECT_EQ(stamp.Date, "20510102");
    EXPECT_EQ(stamp.Time, "070809");
}

TEST(SalesRow, InsertNamesEveryColumnAndRefusesNonFiniteNumbers)
{
    SalesRec rec;
    // Trailing spaces are trimmed and the single quote is doubled in the SQL, which the find below
    // checks.
    rec.CustSecName = "O'Neil  ";
    rec.UriKin = 370;
    const std::string sql = BuildSalesInsertSql(rec);
    // The statement must begin with the named column list, so the values do not depend on the
    // table's column order.
    EXPECT_EQ(sql.rfind("INSERT INTO QVUA0010 (AccNo,AccSubNo,ShpSubNo,SeqNo,OdrNo,", 0), 0u) << sql;
    EXPECT_NE(sql.find("'O''Neil'"), std::string::npos) << sql;
    // One NaN amount is enough to make the builder return an empty statement instead of SQL.
    rec.UriTax = std::nan("");
    EXPECT_EQ(BuildSalesInsertSql(rec), "");
}

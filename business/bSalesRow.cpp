/*
 * Works out the sales row without touching the database. CurrentSalesStamp gives the writer and
 * the time, and SalesTaxRate gives the rate. ComposeShipmentSales rounds the yen and the foreign
 * amounts and applies the sign of a cancellation. BuildSalesInsertSql turns down a row holding a
 * number that is not finite before it builds the INSERT text.
 */
#include "bSalesRow.h"

#include "bDate.h"
#include "bPlovan.h"
#include "bValue.h"

#include <cmath>
#include <cstdio>
#include <type_traits>
#include <variant>

namespace {

// Currency sums are kept to four decimals, which also drops the binary
// noise of adding two rounded amounts.
double ToFourDecimals(double value)
{
    // Example: 1234.56789 × 10000 = 12345678.9, which nearbyint makes 12345679, so the result is
    // 1234.5679.
    return std::nearbyint(value * 10000.0) / 10000.0;
}

// 0 × -1 must be stored as 0, not "-0".
double Signed(double magnitude, double sign)
{
    // Adding 0.0 turns the -0.0 of 0 × -1 into 0.0 and leaves every nonzero product as it is.
    return magnitude * sign + 0.0;
}

} // namespace

SalesStamp CurrentSalesStamp(const std::string& programId)
{
    // tm_year counts from 1900 and tm_mon from 0, so both are adjusted below; a tm_mon of 0 is
    // written as month 01.
    const std::tm t = CurrentLocalTime();
    char date[48];
    char time[48];
    std::snprintf(date, sizeof date, "%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    std::snprintf(time, sizeof time, "%02d%02d%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return {programId, date, time};
}

double SalesTaxRate(const SalesOrderValues& order, double taxPer)
{
    // Example: TaxPer 10 on an order with TaxKBN 1 and ConsKBN 0 gives 0.1; with ConsKBN 1 the tax
    // is already in the price and the rate is 0.
    if (order.TaxKBN == 1 && order.ConsKBN != 1)
        return taxPer / 100.0;
    return 0.0;
}

SalesRec ComposeShipmentSales(const ShipmentRec& line, double accNo, std::int16_t accSubNo,
                              std::int16_t shpSubNo, double seqNo, double kenSeqNo,
                              const SalesOrderValues& order, const SalesCustomerValues& customer,
                              const SalesCompanyValues& company, bool cancel,
                              const SalesStamp& stamp)
{
    // The magnitude is taken so that a negative ShpVal cannot flip the sign; only `cancel` decides
    // it.
    const double q = std::fabs(line.ShpVal);
    const double s = cancel ? -1.0 : 1.0;
    const double r = SalesTaxRate(order, company.TaxPer);

    // Both currencies are always worked out: a yen line has GaiTan 0, a
    // foreign one Tan 0, so the other side comes out as zeros.
    const double a = RoundByKind(line.Tan * q, customer.FrcKBN);
    const double ga = RoundToSpec(line.GaiTan * q, customer.FrcKBN, "12.3");
    // Tax is worked out on the already rounded amount: a 1000 with r 0.1 gives 100 before the
    // customer's TaxFrcKBN rounding.
    const double t = RoundByKind(a * r, customer.TaxFrcKBN);
    const double gt = RoundToSpec(ga * r, customer.TaxFrcKBN, "12.3");

    SalesRec rec;
    rec.AccNo = accNo;
    rec.AccSubNo = accSubNo;
    rec.ShpSubNo = shpSubNo;
    rec.SeqNo = seqNo;
    rec.OdrNo = line.OdrNo;
    rec.CustCD = line.CustCD;
    rec.CustSecCD = line.CustSecCD;
    rec.CustSecName = line.CustSecName;
    rec.HinCD = line.HinCD;
    rec.Tan = line.Tan;
    rec.UriVal = Signed(q, s);
    rec.UriKin = Signed(a, s);
    rec.UriTax = Signed(t, s);
    // The total is summed and cut to four decimals before the sign is applied: 1000 + 100 gives
    // 1100, or -1100 for a cancellation.
    rec.UriTotalKin = Signed(ToFourDecimals(a + t), s);
    rec.TanKBN = order.TanKBN;
    rec.ShpDate = line.ShpDate;
    rec.Spare17 = "";
    // The same ShpDate gives two closing months, one by the company's closing day and one by the
    // customer's.
    rec.SalCloseYM = GetCloseYM(line.ShpDate, company.CloseDay);
    rec.CustCloseYM = GetCloseYM(line.ShpDate, customer.CloseDay);
    rec.SalKBN = customer.SalKBN;
    rec.Spare21 = 0;
    rec.ConsKBNText = std::to_string(order.ConsKBN);
    rec.TaxKBN = std::to_string(order.TaxKBN);
    rec.KenSeqNo = kenSeqNo;
    rec.Spare25 = 0;
    rec.Spare26 = 0;
    rec.PayKeyNo = line.PayKeyNo;
    // The second customer closing month column always repeats the first.
    rec.CustCloseYM2 = rec.CustCloseYM;
    rec.AccHinCD = line.AccHinCD;
    rec.AskCustCD = customer.AskCustCD;
    rec.ConsKBNNum = order.ConsKBN;
    rec.CurrCD = line.CurrCD;
    rec.GaiTan = line.GaiTan;
    rec.GaiUriKin = Signed(ga, s);
    rec.GaiUriTax = Signed(gt, s);
    rec.GaiUriTotalKin = Signed(ToFourDecimals(ga + gt), s);
    rec.Spare37 = 0;
    rec.Spare38 = 0;
    rec.Spare39 = 0;
    rec.Spare40 = "";
    rec.Spare41 = "";
    rec.UpdPGName = stamp.PGName;
    rec.UpdDate = stamp.Date;
    rec.UpdTime = stamp.Time;
    return rec;
}

std::string BuildSalesInsertSql(const SalesRec& rec)
{
    for (const auto& field : SalesRecFields()) {
        if (const auto* member = std::get_if<double SalesRec::*>(&field.member)) {
            // field.member holds a pointer to a member, and only the double members are checked; a
            // NaN or an infinity makes the text empty, so the caller writes nothing.
            if (!std::isfinite(rec.**member))
                return "";
        }
    }
    return SalesInsertSql(rec);
}

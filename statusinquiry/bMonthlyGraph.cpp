#include "bMonthlyGraph.h"

#include "SjisText.h"
#include "bDAO.h"
#include "bDate.h"
#include "bPlovan.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The number in characters [pos, pos + len) of a text; 0 when there is none.
int NumberAt(const std::string& s, std::size_t pos, std::size_t len)
{
    if (pos >= s.size())
        return 0;
    return std::atoi(s.substr(pos, len).c_str());
}

// A whole number of months as its floor quotient and remainder, so that
// months before the year 0 still come out as a month 1 to 12.
std::string MonthText(long long t)
{
    long long y = t / 12;
    long long m = t % 12;
    if (m < 0) {
        m += 12;
        --y;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld%02lld", y, m + 1);
    return buf;
}

}  // namespace

std::string AddMonthsYM(const std::string& ym, int count)
{
    const long long t = static_cast<long long>(NumberAt(ym, 0, 4)) * 12 + NumberAt(ym, 4, 2) + count - 1;
    return MonthText(t);
}

MonthWindow MonthWindowOf(const std::string& ym, int closeDay)
{
    if (closeDay <= 0)
        return {ym + "01", AddMonthsYM(ym, 1) + "01"};
    // "32" stands after every day of a month, so a closing day of 31 (or
    // more) is the calendar month, as GetCloseYM has it; a start day past a
    // month's end starts the window on the 1st of the next month.
    const int start = (closeDay > 31 ? 31 : closeDay) + 1;
    std::string s = start < 10 ? "0" : "";
    s += std::to_string(start);
    return {AddMonthsYM(ym, -1) + s, ym + s};
}

std::string CurrentYM()
{
    const std::tm t = CurrentLocalTime();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d", t.tm_year + 1900, t.tm_mon + 1);
    return buf;
}

std::string FirstGraphMonth(const std::string& shpDateFrom, int closeDay)
{
    const std::string from = TrimAsciiBlanks(shpDateFrom);
    if (from.empty())
        return AddMonthsYM(CurrentYM(), -(kGraphMonths - 1));
    return GetCloseYM(AddCentury(DateDelSlash(from, DateModeYYMMDD)), closeDay);
}

std::string GraphMonthLabel(const std::string& ym, int k)
{
    const int month = NumberAt(ym, 4, 2);
    if (k == 0 || month == 1)
        return std::to_string(NumberAt(ym, 0, 4)) + "/" + std::to_string(month);
    return std::to_string(month);
}

std::string GraphCustomerCondition(const std::string& custCD, bool exactCustomer)
{
    if (exactCustomer)
        return "CustCD = '" + SqlQuote(custCD) + "'";
    return "CustCD Like '" + SqlLikeEscape(SqlQuote(custCD)) + "*'";
}

bool SumMonthShipments(const std::string& accHinCD, const std::string& custCD, bool exactCustomer,
                       const std::string& ym, int closeDay, double& quantity)
{
    const MonthWindow w = MonthWindowOf(ym, closeDay);
    const std::string sql = "Select Sum(ShpVal) From QVSP0010 Where AccHinCD = '" + SqlQuote(accHinCD) +
                            "' And " + GraphCustomerCondition(custCD, exactCustomer) +
                            " And " + kGraphCountedLines +
                            " And ShpDate >= '" + w.From + "' And ShpDate < '" + w.To + "'";
    Variant v;
    if (!DBScalar(sql, v))
        return false;
    quantity = v.isNull() ? 0 : v.toDouble();
    return true;
}

bool LoadMonthlyQuantities(const std::string& accHinCD, const std::string& custCD, bool exactCustomer,
                           const std::string& firstYM, int closeDay, MonthlyQuantities& quantities)
{
    for (int k = 0; k < kGraphMonths; ++k) {
        double q = 0;
        if (!SumMonthShipments(accHinCD, custCD, exactCustomer, AddMonthsYM(firstYM, k), closeDay, q))
            return false;
        quantities[static_cast<std::size_t>(k)] = q;
    }
    return true;
}

double LargestQuantity(const MonthlyQuantities& quantities)
{
    double largest = 0;
    for (double q : quantities)
        if (q > largest)
            largest = q;
    return largest;
}

double GraphScale(double largest)
{
    const double whole = std::floor(largest > 0 ? largest : 0);
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", whole);
    const std::string d = digits;
    double scale;
    if (d[0] == '1' && d.find_first_not_of('0', 1) == std::string::npos)
        scale = whole;
    else
        scale = std::pow(10.0, static_cast<double>(d.size()));
    // A maximum just above a power of ten (1.5 with the whole part 1) would
    // otherwise draw its bar past the full-scale line.
    if (largest > scale)
        scale *= 10;
    return scale;
}

bool ReadGraphProduct(const std::string& accHinCD, const std::string& custCD, bool exactCustomer,
                      GraphProduct& product, bool& found)
{
    found = false;
    RecordsetPtr rs = DBOpenRecordset("Select AccHinCD, AccHinName, KanAccHinName, Unit From QVMT0020"
                                      " Where AccHinCD = '" + SqlQuote(accHinCD) + "' And " +
                                          GraphCustomerCondition(custCD, exactCustomer),
                                      true);
    if (!rs)
        return false;
    if (!RsEOF(rs)) {
        found = true;
        product.AccHinCD = rs->Field("AccHinCD").toString();
        const std::string kanName = rs->Field("KanAccHinName").toString();
        product.Name = TrimAsciiBlanks(kanName).empty() ? rs->Field("AccHinName").toString() : kanName;
        product.Unit = rs->Field("Unit").toString();
    }
    return RsClose(rs);
}

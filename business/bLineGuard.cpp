#include "bLineGuard.h"

#include "bDAO.h"
#include "bDbRow.h"
#include "bMessage.h"
#include "bValue.h"

std::string LineKey(double accNo, double accSubNo, double shpSubNo)
{
    return " WHERE AccNo = " + SqlNumber(accNo) + " AND AccSubNo = " + SqlNumber(accSubNo)
           + " AND ShpSubNo = " + SqlNumber(shpSubNo);
}

std::string LiveLineWhere(double accNo, double accSubNo, double shpSubNo)
{
    return LineKey(accNo, accSubNo, shpSubNo) + " AND DpoFlg = 0";
}

std::string QuantityCondition(const std::string& column, double quantity)
{
    return " AND " + column + " Between " + DecimalText(quantity - 0.00005) + " And "
           + DecimalText(quantity + 0.00005);
}

bool LineStillAsExpected(double accNo, double accSubNo, double shpSubNo, int shpSts, double shpVal,
                         bool& failed)
{
    failed = false;
    Variant ignored;
    bool found = false;
    if (!DBScalar("SELECT AccNo FROM QVSP0010" + LiveLineWhere(accNo, accSubNo, shpSubNo)
                      + " AND ShpSts = " + std::to_string(shpSts) + QuantityCondition("ShpVal", shpVal),
                  ignored, &found)) {
        failed = true;
        return false;
    }
    return found;
}

int ChangedLineMsgNo(double accNo, double accSubNo, double shpSubNo, int expectedShpSts)
{
    Variant sts;
    bool found = false;
    if (!DBScalar("SELECT ShpSts FROM QVSP0010" + LiveLineWhere(accNo, accSubNo, shpSubNo), sts, &found) || !found)
        return 13;
    const double now = sts.toDouble();
    if (now == expectedShpSts)
        return 17;
    if (now >= kShpStsShipped)
        return 6;
    if (expectedShpSts >= kShpStsShipped)
        return 2;
    return 17;
}

std::string ChangedLineNote(double accNo, double accSubNo, double shpSubNo, int expectedShpSts)
{
    return "受注№ " + SqlNumber(accNo) + "　受注明細№ " + SqlNumber(accSubNo) + "　出荷明細№ "
           + SqlNumber(shpSubNo) + "：" + GetMsgText(ChangedLineMsgNo(accNo, accSubNo, shpSubNo, expectedShpSts));
}

/*
 * Builds the WHERE texts that pin a shipment line to its key, its live flag, its status and its
 * quantity. It checks that line against what a run expected and describes how the line stands now.
 * LineStillAsExpected runs the ExpectedLineWhere text as a one-value query. ChangedLineNote reads
 * the live line again and turns its status and quantity into catalogue text for a result box,
 * which ShowLineDataMissing puts under its own heading.
 */
#include "bLineGuard.h"

#include "bDAO.h"
#include "bDbRow.h"
#include "MsgBox.h"
#include "SjisText.h"
#include "bMessage.h"
#include "bValue.h"

#include <cmath>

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
    // A quantity of 30 gives the range 29.99995 to 30.00005, so a value stored to four decimals
    // still matches after being turned into text and back.
    return " AND " + column + " Between " + DecimalText(quantity - 0.00005) + " And "
           + DecimalText(quantity + 0.00005);
}

std::string ExpectedLineWhere(double accNo, double accSubNo, double shpSubNo, int shpSts, double shpVal)
{
    return LiveLineWhere(accNo, accSubNo, shpSubNo) + " AND ShpSts = " + std::to_string(shpSts)
           + QuantityCondition("ShpVal", shpVal);
}

bool LineStillAsExpected(double accNo, double accSubNo, double shpSubNo, int shpSts, double shpVal,
                         bool& failed)
{
    failed = false;
    Variant ignored;
    bool found = false;
    // Only whether a row comes back matters; the value read is dropped. `failed` tells a failed
    // query apart from a line that no longer matches.
    if (!DBScalar("SELECT AccNo FROM QVSP0010" + ExpectedLineWhere(accNo, accSubNo, shpSubNo, shpSts, shpVal),
                  ignored, &found)) {
        failed = true;
        return false;
    }
    return found;
}

namespace {

// The catalogue message for a live line's status against the expected one.
int MsgNoForStatus(double now, int expectedShpSts)
{
    // Checked in this order. Expected 1, now 3 gives 6. Expected 3, now 1 gives 2. Expected 1, now
    // 2 gives 17, as does an equal status.
    if (now == expectedShpSts)
        return 17;
    if (now >= kShpStsShipped)
        return 6;
    if (expectedShpSts >= kShpStsShipped)
        return 2;
    return 17;
}

} // namespace

std::string LineNames(double accNo, double accSubNo, double shpSubNo)
{
    return "受注№ " + SqlNumber(accNo) + "　受注明細№ " + SqlNumber(accSubNo) + "　出荷明細№ " + SqlNumber(shpSubNo);
}

std::string ChangedLineNote(double accNo, double accSubNo, double shpSubNo, int expectedShpSts,
                            std::optional<double> expectedShpVal)
{
    std::string note = LineNames(accNo, accSubNo, shpSubNo) + "：";
    const OneRow line = ReadOneRow("SELECT ShpSts, ShpVal FROM QVSP0010" + LiveLineWhere(accNo, accSubNo, shpSubNo));
    if (!line.found())
        return note + GetMsgText(13);
    const double sts = line.Field("ShpSts").toDouble();
    const int msgNo = MsgNoForStatus(sts, expectedShpSts);
    note += GetMsgText(msgNo);
    if (msgNo != 17)
        return note;
    // "Not updated" alone does not say what another desk made of the line.
    if (sts != expectedShpSts)
        return note + "（出荷状況が " + SqlNumber(sts) + " になっています）";
    const double shpVal = line.Field("ShpVal").toDouble();
    // A quantity within the same 0.00005 margin as QuantityCondition counts as unchanged. Without
    // an expected quantity, nothing is added.
    if (expectedShpVal && std::fabs(shpVal - *expectedShpVal) >= 0.00005)
        note += "（出荷数量が " + TrimAsciiBlanks(FormatBySpec(shpVal, "9.3", 1, true)) + " になっています）";
    return note;
}

void ShowLineDataMissing(double accNo, double accSubNo, double shpSubNo, int expectedShpSts, const std::string& title)
{
    // No expected quantity is passed, so this note can name a changed status but never a changed
    // quantity.
    MsgBox("出荷情報のデータが取得できませんでした\r" + ChangedLineNote(accNo, accSubNo, shpSubNo, expectedShpSts),
           MsgButtons::OK, MsgIcon::Exclamation, title);
}

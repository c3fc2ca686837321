/*
 * Implements the entry list's rules without a window: which rows may be edited, the colour and
 * lock of a loaded grid row, the order-destination arrival date, the parsed ship-date answer, a
 * row's text rebuilt from the Line variables, a copy's starting quantity, and the deletion of a
 * saved copy. Row text is tab-separated with 1-based columns. EntryRowTextFromLine writes
 * kListColCount fields in that form, and RowTextField reads one back. DeleteCopiedShipmentRecord
 * opens its own transaction and rolls back on every path that does not commit.
 */
#include "bSC030111Entry.h"

#include "ShipListScreen.h"
#include "SjisText.h"
#include "Variant.h"
#include "bDAO.h"
#include "bDate.h"
#include "bDbRow.h"
#include "bLineGuard.h"
#include "bLookup.h"
#include "bSC030111.h"
#include "bShipList.h"
#include "bValue.h"

namespace {

// Field `col` (1-based) of a tab-separated row text.
std::string RowTextField(const std::string& text, int col)
{
    std::size_t start = 0;
    // Skips col-1 tabs and returns "" when there are too few. Example: "a\tb\tc" with col 2 finds
    // the first tab at 1, so start becomes 2, and the next tab at 3 yields "b".
    for (int c = 1; c < col; ++c) {
        const std::size_t tab = text.find('\t', start);
        if (tab == std::string::npos)
            return {};
        start = tab + 1;
    }
    const std::size_t end = text.find('\t', start);
    // The last field has no tab after it, so it runs to the end of the text.
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

QColor EntryBasicMethodColor() { return QColor(0, 0, 190); }

bool IsEditableEntryRow(double indVal, double accNo)
{
    // Only a row with IndVal 0 and OdrType 0 is locked. Any instruction quantity, or any order
    // type other than 0, leaves the row editable.
    return indVal != 0 || GetOrderType(accNo) != 0;
}

GridRowLoad EntryRowLoad(std::string rowText, std::int16_t odrType)
{
    GridRowLoad load;
    const bool itemAdded = odrType == 1;
    load.fore = itemAdded ? QColor(0, 0, 0) : EntryBasicMethodColor();
    // The instruction quantity is taken from the row text itself, column ColIndVal.
    if (!itemAdded && Variant(RowTextField(rowText, ColIndVal)).toDouble() == 0) {
        // A basic-method line made by a delivery-date answer: nothing of it
        // may be changed or shipped.
        load.blockCol1 = ColShpKBN;
        load.blockCol2 = ColShpVal;
        load.blockLock = true;
        load.blockBack = LockedCellColor();
        load.blockBorderType = GridBorderAll;
        load.blockBorderStyle = GridBorderSolid;
    }
    load.values = std::move(rowText);
    return load;
}

std::string OrderDestinationArrivalDate(const std::string& shipYmd, const std::string& custCD, double accNo)
{
    const std::string payDstCD = GetOrderPayDstCD(accNo);
    // A destination that is empty or only blanks adds no lead days, so the arrival date is the
    // ship date.
    if (TrimAsciiBlanks(payDstCD).empty())
        return shipYmd;
    return AddDeliveryDays(shipYmd, custCD, payDstCD);
}

std::string ShipDateFromAnswer(const std::string& answer)
{
    const std::string date = AddCentury(answer);
    // An answer that does not form a valid date gives "", never a partial date.
    return IsDate8(date) ? date : std::string();
}

std::string ShipDateSettingPrompt()
{
    return "出荷日を入力してください\r"
           "西暦の下２桁を入力します。月日が１桁の場合、ゼロに、\r"
           "続けて数字を入力します。\r"
           "例 ：2000年7月1日の場合 000701 と6桁の数字で入力";
}

std::string EntryRowTextFromLine(const ListRowValues& row)
{
    auto num = [](double v) { return DecimalText(v); };
    auto txt = [](const std::string& s) { return RTrimAsciiBlanks(s); };
    // A negative remaining quantity is written as 0.
    const double zanVal = LineZanVal < 0 ? 0 : LineZanVal;
    const std::string fields[kListColCount] = {
        num(row.Number(ColShpKBN)),
        txt(LinePayKeyNo),
        txt(LineAccHinCD),
        txt(LineLimDate),
        num(LineIndVal),
        num(zanVal),
        txt(LineShpDate),
        txt(LineArvExpDate),
        num(LineShpVal),
        row.Text(ColAccNo),
        row.Text(ColAccSubNo),
        row.Text(ColShpSubNo),
        row.Text(ColShpKBN),
        txt(LinePayKeyNo),
        txt(LineShpDate),
        txt(LineArvExpDate),
        num(LineShpVal),
        num(row.Number(ColRemainInd)),
        row.Text(ColCustCD),
        txt(LinePayDstCD),
        row.Text(ColSrcShpSubNo),
        row.Text(ColRowState),
    };
    std::string text;
    // Tabs go between fields only, with none at the end, matching RowTextField.
    for (int c = 0; c < kListColCount; ++c) {
        if (c > 0)
            text += '\t';
        text += fields[c];
    }
    return text;
}

double AllottedCopyQuantity(double remainingInd, double planned)
{
    // Example: remaining 10 and planned 4 give 6, while planned 12 gives 0 instead of -2.
    const double q = Round4(remainingInd - planned);
    return q > 0 ? q : 0;
}

CopiedLineDeletion DeleteCopiedShipmentRecord(double accNo, double accSubNo, double shpSubNo)
{
    const std::string key = LineKey(accNo, accSubNo, shpSubNo);
    if (!DBBeginTrans())
        return CopiedLineDeletion::Refused;
    CopiedLineDeletion result = CopiedLineDeletion::Refused;
    // Exactly one row must match. Stale means the line no longer meets the conditions, and Failed
    // is a database error.
    switch (DBExecuteExpect("DELETE FROM QVSP0010" + key + " AND IndVal = 0 AND ShpSts = 1 AND DpoFlg = 0", 1)) {
    case DBRowsResult::Done:
        // The attached QVSP0012 rows go only after the line delete succeeds. Any failure here
        // falls through to the rollback.
        if (DBExecute("DELETE FROM QVSP0012" + key) && !DBTransactionFailed() && DBCommitTrans())
            return CopiedLineDeletion::Deleted;
        break;
    case DBRowsResult::Stale:
        // Instructed or shipped by another desk since the list was read.
        result = CopiedLineDeletion::NotDeletable;
        break;
    case DBRowsResult::Failed:
        break;
    }
    // Every path that did not commit ends here, and the rollback runs only if the transaction is
    // still open.
    if (DBInTransaction())
        DBRollback();
    return result;
}

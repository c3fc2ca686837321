// 行複写 and 行削除 of the entry list: a line to ship split into part
// deliveries before 出荷登録, and such a part taken out again.
//
// A copy lives in the grid only (column 12 empty) until the registration
// run inserts it as a line of its own. Each click makes one pass over the
// rows: the copy sums the ship quantities of its order line, the delete
// looks for the other rows of the order line.
#include "SC030111Entry.h"

#include "GridControl.h"
#include "MsgBox.h"
#include "SjisText.h"
#include "Variant.h"
#include "bListRow.h"
#include "bMessage.h"
#include "bSC030111Entry.h"
#include "bShipList.h"
#include "bValue.h"

#include <string>

namespace {

double Number(const std::string& text) { return Variant(text).toDouble(); }

}  // namespace

void SC030111Entry::cmdAddRow_Click()
{
    if (RowCount() == 0) {
        ShowMsg(22);
        return;
    }
    if (!CheckSingleSelection())
        return;
    ReadGridRow(static_cast<std::int16_t>(spdDetail->ActiveRow()));
    if (GetOrderType(RowValues.Number(ColAccNo)) == 0) {
        ShowMsg(0, "選択されたデータは基本方式の為、行複写はできません");
        return;
    }
    CopyGridRow();
}

void SC030111Entry::CopyGridRow()
{
    const int r = spdDetail->ActiveRow();
    const int activeCol = spdDetail->ActiveCol();
    spdDetail->SetReDraw(false);
    ReadGridRow(static_cast<std::int16_t>(r));

    // The new row goes in at r with the same text: r stands for the source
    // line from now on and r + 1, the row as it was, becomes the copy.
    const bool block = spdDetail->BlockMode();
    spdDetail->SetBlockMode(true);
    spdDetail->SetCol(1);
    spdDetail->SetCol2(spdDetail->MaxCols());
    spdDetail->SetRow(r);
    spdDetail->SetRow2(r);
    const std::string text = spdDetail->Clip().toStdString();
    spdDetail->SetBlockMode(block);
    spdList.AddItem(text, r);

    spdDetail->SetCol(1);
    spdDetail->SetRow(r + 1);
    const QColor old = spdDetail->ForeColor();
    const bool black = !old.isValid() || old == QColor(0, 0, 0);
    spdDetail->SetCol(ColShpDate);
    const bool locked = spdDetail->Lock();
    spdList.SetForeColor(black ? QColor(0, 0, 0) : EntryBasicMethodColor(), r);
    if (locked)
        LockBasicMethodRow(r);

    SetCellValue(ColIndVal, r + 1, "0.000");
    SetCellValue(ColShpSubNo, r + 1, "");

    // The copy is grid-only: a failed read allots 0 (its box was shown).
    const double accNo = RowValues.Number(ColAccNo);
    const double accSubNo = RowValues.Number(ColAccSubNo);
    double remaining = 0;
    GetRemainingIndVal(accNo, static_cast<std::int16_t>(accSubNo), remaining);
    // Rows r and r + 1 both hold the source's quantity now: counted once.
    double planned = -RowValues.Number(ColShpVal);
    for (int i = 1; i <= RowCount(); ++i)
        if (Number(CellValue(ColAccNo, i)) == accNo && Number(CellValue(ColAccSubNo, i)) == accSubNo)
            planned += Number(CellValue(ColShpVal, i));
    const std::string quantity = DecimalText(AllottedCopyQuantity(remaining, planned));
    SetCellValue(ColShpVal, r + 1, quantity);
    SetCellValue(ColRemainInd, r + 1, quantity);

    spdList.ActiveCell(r + 1, activeCol);
    spdDetail->setFocus();
    ShowRecordCount(RowCount());
    spdDetail->SetReDraw(true);

    // The copy is the row the cursor is on, so it is the one row chosen:
    // 詳　細, 行削除, Enter and 出荷登録 act on the row the clerk sees
    // highlighted, never on the source the highlight would otherwise stay on.
    spdDetail->SetSelectedRows({r + 1});
}

void SC030111Entry::cmdDelRow_Click()
{
    if (RowCount() == 0) {
        ShowMsg(22);
        return;
    }
    if (!CheckSingleSelection())
        return;
    DeleteGridRow();
}

void SC030111Entry::DeleteGridRow()
{
    const int r = spdDetail->ActiveRow();
    if (r < 1 || r > RowCount()) {
        ShowMsg(73);
        return;
    }
    const std::string indVal = TrimAsciiBlanks(CellValue(ColIndVal, r));
    const std::string shpVal = TrimAsciiBlanks(CellValue(ColShpVal, r));
    const std::string accText = TrimAsciiBlanks(CellValue(ColAccNo, r));
    const std::string subText = TrimAsciiBlanks(CellValue(ColAccSubNo, r));
    if (indVal.empty() || Number(indVal) > 0 || shpVal.empty() || Number(shpVal) > 0 || accText.empty()
        || subText.empty()) {
        ShowMsg(73);
        return;
    }
    const double accNo = Number(accText);
    const double accSubNo = Number(subText);
    const std::string shpSubText = TrimAsciiBlanks(CellValue(ColShpSubNo, r));
    const double d = shpSubText.empty() ? 0 : Number(shpSubText);

    bool otherSaved = false;
    for (int i = 1; i <= RowCount(); ++i) {
        if (i == r || Number(CellValue(ColAccNo, i)) != accNo || Number(CellValue(ColAccSubNo, i)) != accSubNo)
            continue;
        if (!TrimAsciiBlanks(CellValue(ColShpSubNo, i)).empty()) {
            otherSaved = true;
            continue;
        }
        // A copy made from this row and not saved yet would lose its source.
        const std::string src = TrimAsciiBlanks(CellValue(ColSrcShpSubNo, i));
        if (!src.empty() && Number(src) == d) {
            ShowMsg(73);
            return;
        }
    }
    if (!otherSaved) {
        ShowMsg(72);
        return;
    }

    ReadGridRow(static_cast<std::int16_t>(r));
    const double shpSubNo = RowValues.Number(ColShpSubNo);
    if (shpSubNo != 0
        && GetAnsLimUmu(accNo, static_cast<std::int16_t>(accSubNo), static_cast<std::int16_t>(shpSubNo)) == 3
        && MsgBox("このデータは納期回答済です。\r\n削除すると納期回答からも削除されますがよろしいですか？",
                  MsgButtons::YesNo, MsgIcon::Information, "確認", 2)
               != MsgAnswer::Yes)
        return;

    // The row's share of the order line goes to the next row of the same
    // order line; worked out before anything changes.
    int below = 0;
    std::string belowShare;
    if (r < RowCount()) {
        const std::string belowAcc = TrimAsciiBlanks(CellValue(ColAccNo, r + 1));
        if (belowAcc.empty()) {
            ShowMsg(73);
            return;
        }
        if (Number(belowAcc) == accNo) {
            const std::string belowSub = TrimAsciiBlanks(CellValue(ColAccSubNo, r + 1));
            if (belowSub.empty()) {
                ShowMsg(73);
                return;
            }
            if (Number(belowSub) == accSubNo) {
                const std::string share = TrimAsciiBlanks(CellValue(ColRemainInd, r));
                if (share.empty()) {
                    ShowMsg(73);
                    return;
                }
                below = r + 1;
                belowShare = DecimalText(Round4(Number(CellValue(ColRemainInd, r + 1)) + Number(share)));
            }
        }
    }

    if (!shpSubText.empty()
        && DeleteCopiedShipmentRecord(accNo, accSubNo, shpSubNo) == CopiedLineDeletion::Refused)
        return;

    if (below > 0)
        SetCellValue(ColRemainInd, below, belowShare);
    spdList.RemoveItem(r);
    spdDetail->setFocus();
    ShowRecordCount(RowCount());
}

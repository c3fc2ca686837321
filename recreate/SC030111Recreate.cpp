#include "SC030111Recreate.h"

#include "GridControl.h"
#include "bListRow.h"
#include "bMessage.h"
#include "bRecreateRun.h"
#include "bSC030310.h"
#include "bShipment.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// Width of the product-code column, wider here than in the change list.
constexpr double kAccHinCDWidth = 21;

} // namespace

SC030111Recreate::SC030111Recreate(QWidget* parent) : ShipListScreen(parent) { Form_Load(); }

void SC030111Recreate::InitListScreen()
{
    SetUpShippedList();
    spdDetail->SetColWidth(ColAccHinCD, kAccHinCDWidth);
    // The 処理 column too, hidden and locked: every row stays "0" and no
    // cell can be edited.
    spdDetail->SetCol(ColRowState);
    spdDetail->SetRow(-1);
    spdDetail->SetColHidden(true);
    spdDetail->SetLock(true);
    spdDetail->SetBackColor(LockedCellColor());
    lblMSG1111_1->hide();
    cmdCancel->setText(QString::fromUtf8("再作成"));
    cmdCancel->setToolTip(QString::fromUtf8(
        "出荷変更取消時は変更処理または取消処理を行い、出荷情報再作成時は選択行の出荷情報を作成します。"
        "出荷情報とは発注者に送信する出荷ﾃﾞｰﾀです。"));
}

void SC030111Recreate::LoadShipmentList()
{
    LoadShippedLines("EIAJ出荷情報・標準納品書再作成対象一覧", "荷/納品書再作成一覧");
}

void SC030111Recreate::ReadGridRow(std::int16_t row)
{
    ReadListRow(spdDetail, row, RowValues);
    ShpInfProcKind = ProcKindForRowState(RowValues.Text(ColRowState), 1, ShpInfProcKind);
}

void SC030111Recreate::RefreshRowFromDetail(std::int16_t row) { RebuildRowFromLine(row); }

void SC030111Recreate::cmdDetail_Click()
{
    if (!HandActiveRowToDetail())
        return;
    EntryMode = EntryModeView;
    hide();
}

void SC030111Recreate::spdDetail_KeyDown(int& keyCode, int /*shift*/)
{
    if (keyCode != 13)
        return;
    // The key goes no further: moving on from the active row would make the
    // list rebuild the wrong row when the detail screen returns.
    keyCode = 0;
    cmdDetail_Click();
}

void SC030111Recreate::cmdCancel_Click()
{
    for (int r = 1; r <= RowCount(); ++r) {
        if (spdDetail->IsSelected(1, r)) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            RecreateSelectedRows();
            QApplication::restoreOverrideCursor();
            return;
        }
    }
    ShowMsg(22);
}

bool SC030111Recreate::RecreateSelectedRows()
{
    const bool withShipmentInfo = AskRecreateShipmentInfo();
    std::vector<ListRowValues> rows;
    for (int r = 1; r <= RowCount(); ++r) {
        if (spdDetail->IsSelected(1, r)) {
            ReadGridRow(static_cast<std::int16_t>(r));
            rows.push_back(RowValues);
        }
    }
    const RecreateOutcome out = RecreateRows(rows, withShipmentInfo, ChangeProgramEdiWriters());
    ShowRecordCount(RowCount());
    ShowRecreateResult(!out.completed, out.changedLine);
    return out.completed;
}

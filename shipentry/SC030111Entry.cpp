/*
 * Runs the entry program's list of unshipped lines on the shared ShipListScreen: it shows a
 * search's rows, sets ship dates on selected rows and hands one row to the detail screen.
 * LoadShipmentList fills the grid from ListSQL, building that query only when it is blank, then
 * locks the columns no row may edit. cmdDetail_Click stores the chosen row's keys and hides the
 * list; RefreshRowFromDetail later rebuilds that row only if DetailUpdated was set.
 */
#include "SC030111Entry.h"

#include "GridControl.h"
#include "MsgBox.h"
#include "SjisText.h"
#include "StatusPanels.h"
#include "Variant.h"
#include "bDate.h"
#include "bListRow.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "bSC030111.h"
#include "bSC030111Entry.h"
#include "bSC030310.h"
#include "bScreen.h"
#include "bShipList.h"
#include "bShipment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

SC030111Entry::SC030111Entry(QWidget* parent) : ShipListScreen(parent)
{
    lblTitle->setText(QString::fromUtf8("荷一覧"));
    // The entry list's buttons, left to right as its users know them.
    PlaceButtons({cmdRegist, cmdDetail, cmdShpSet, cmdAddRow, cmdDelRow}, {cmdCancel, cmdExit});
    cmdRegist->setToolTip(QString::fromUtf8("選択された行を設定されている内容で出荷処理します。"));
    cmdDetail->setToolTip(QString::fromUtf8("選択された行の詳細情報を確認できます。"));
    cmdShpSet->setToolTip(QString::fromUtf8(
        "選択した行の出荷日を入力します。複数行選択することで、複数行の出荷日を入力できます。"));
    cmdAddRow->setToolTip(QString::fromUtf8(
        "選択した行を複写します。分納時に明細を追加する場合に使用しますが、使用必須ではありません。"));
    cmdDelRow->setToolTip(QString::fromUtf8(
        "選択した行を削除します。ただし、削除できるのは行複写によって追加された行だけです。"));
    cmdCancel->setToolTip(QString());
    cmdExit->setToolTip(QString::fromUtf8("検索条件入力画面へ戻ります。"));
    connect(cmdShpSet, &QPushButton::clicked, this, [this] { cmdShpSet_Click(); });
    connect(cmdRegist, &QPushButton::clicked, this, [this] { cmdRegist_Click(); });
    connect(cmdAddRow, &QPushButton::clicked, this, [this] { cmdAddRow_Click(); });
    connect(cmdDelRow, &QPushButton::clicked, this, [this] { cmdDelRow_Click(); });
    Form_Load();
}

void SC030111Entry::InitListScreen()
{
    txtCustCD->clear();
    txtCustName->clear();
    txtFromDate->clear();
    txtToDate->clear();
    txtRecCnt->setText("0");
    stbMain->SetText("DATE", "");

    // The hidden columns: keys, values as loaded, customer, destination,
    // source line and row state, never edited. The row state holds its
    // code as text.
    spdDetail->SetBlockMode(false);
    spdDetail->SetCol(ColRowState);
    spdDetail->SetRow(-1);
    spdDetail->SetCellType(GridCellType::Edit);
    spdDetail->SetRow(0);
    spdDetail->SetValue(QString::fromUtf8("登録区分"));
    // Every column from ColAccNo through kListColCount is locked and hidden.
    for (int c = ColAccNo; c <= kListColCount; ++c) {
        spdDetail->SetCol(c);
        spdDetail->SetRow(-1);
        spdDetail->SetLock(true);
        spdDetail->SetColHidden(true);
    }

    // The action buttons are enabled again here because an empty load disables them; cancel stays
    // off.
    cmdCancel->setEnabled(false);
    cmdDelRow->setEnabled(true);
    cmdAddRow->setEnabled(true);
    cmdRegist->setEnabled(true);
    cmdShpSet->setEnabled(true);
    spdList.Clear();

    ShowListConditions();
}

void SC030111Entry::LoadShipmentList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Image1->show();
    setWindowTitle(QString::fromUtf8("出荷対象一覧"));
    lblTitle->setText(QString::fromUtf8("荷対象一覧"));
    if (isVisible())
        repaint();

    // A query left in ListSQL is reused, so a reload after the detail screen shows the same
    // search.
    if (TrimAsciiBlanks(ListSQL).empty())
        ListSQL = BuildShipmentListSql(CurrentListConditions(), ListSortKeys, ShipmentListMode::Unshipped);
    std::vector<std::string> texts;
    std::vector<std::int16_t> odrTypes;
    // A refused query has shown its box and counts as empty.
    LoadShipmentRows(ListSQL, texts, kMaxListRows, ShipmentListMode::Unshipped, &odrTypes);

    if (texts.empty()) {
        QApplication::restoreOverrideCursor();
        // After a status message containing 再表示, an empty result shows 全て出荷しました instead of message
        // 13.
        if (stbMain->Text("MSG").find("再表示") != std::string::npos)
            ShowMsg(0, "全て出荷しました");
        else
            ShowMsg(13);
        for (QPushButton* b : {cmdAddRow, cmdCancel, cmdDelRow, cmdDetail, cmdRegist, cmdShpSet})
            b->setEnabled(false);
        cmdExit->setFocus();
        return;
    }

    spdDetail->SetReDraw(false);
    std::vector<GridRowLoad> loads;
    loads.reserve(texts.size());
    // texts and odrTypes are filled in parallel, each row's text paired with its order type by
    // index.
    for (std::size_t i = 0; i < texts.size(); ++i)
        loads.push_back(EntryRowLoad(std::move(texts[i]), odrTypes[i]));
    spdList.AddItems(loads);
    // Ship kind, delivery key, product, due date and the quantities of the
    // order are never edited in this list, on any row.
    spdDetail->SetBlockMode(true);
    spdDetail->SetCol(ColShpKBN);
    spdDetail->SetCol2(ColZanVal);
    spdDetail->SetRow(-1);
    spdDetail->SetRow2(-1);
    spdDetail->SetLock(true);
    spdDetail->SetBackColor(LockedCellColor());
    spdDetail->SetBlockMode(false);
    spdDetail->SetReDraw(true);
    ChooseNoRow();
    ShowRecordCount(static_cast<int>(loads.size()));
    QApplication::restoreOverrideCursor();
}

void SC030111Entry::ReadGridRow(std::int16_t row)
{
    ReadListRow(spdDetail, row, RowValues);
    ShpInfProcKind = ProcKindForRowState(RowValues.Text(ColRowState), 1, ShpInfProcKind);
}

bool SC030111Entry::RowIsEditable(int row)
{
    // Cell texts go through Variant to numbers; whether a row is editable depends only on its
    // ColIndVal and ColAccNo values.
    return IsEditableEntryRow(Variant(CellValue(ColIndVal, row)).toDouble(),
                              Variant(CellValue(ColAccNo, row)).toDouble());
}

std::string SC030111Entry::ChangeEventArrivalDate(const std::string& shipYmd)
{
    // A date changed while editing takes its arrival from the order's destination, read from the
    // values loaded for the active row, while leaving a cell uses that row's customer and payment
    // destination cells.
    return OrderDestinationArrivalDate(shipYmd, TrimAsciiBlanks(RowValues.Text(ColCustCD)),
                                       RowValues.Number(ColAccNo));
}

std::string SC030111Entry::LeaveCellArrivalDate(const std::string& shpDate, int row)
{
    return AddPayNeedDays(shpDate, CellValue(ColCustCD, row), CellValue(ColPayDstCD, row));
}

void SC030111Entry::spdDetail_Change(int col, int row)
{
    if (row < 1)
        return;
    switch (col) {
    case ColShpKBN:
        // Double-byte text is stripped from the ship kind and payment key cells; ship kind passes
        // its own character list.
        StripDoubleByte(spdDetail, "12349");
        break;
    case ColPayKeyNo:
        StripDoubleByte(spdDetail, "");
        break;
    case ColShpDate:
    case ColArvExpDate:
        ApplyDateCellChange(col, row);
        break;
    default:
        break;
    }
}

void SC030111Entry::cmdShpSet_Click()
{
    int first = 0;
    bool anySelected = false;
    // Finds the first selected row that may be edited, noting whether any row was selected at all:
    // with rows 2 and 5 selected and only 5 editable, first is 5.
    for (int r = 1; r <= RowCount() && first == 0; ++r) {
        if (!spdDetail->IsSelected(1, r))
            continue;
        anySelected = true;
        if (RowIsEditable(r))
            first = r;
    }
    if (first == 0) {
        if (anySelected)
            ShowMsg(0, "納期回答で作成された、基本方式の明細しか、選択されていません\r\n"
                       "このデータの変更は出来ません");
        else
            ShowMsg(89);
        return;
    }

    const std::optional<std::string> answer = InputBox(ShipDateSettingPrompt(), kShipDateSettingTitle);
    if (!answer || answer->empty())
        return;
    const std::string date = ShipDateFromAnswer(*answer);
    if (date.empty()) {
        ShowMsg(8);
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    spdDetail->SetReDraw(false);
    // Starts at first, which already passed the editable check; each later row is skipped unless
    // it is both selected and editable.
    for (int r = first; r <= RowCount(); ++r) {
        if (!spdDetail->IsSelected(1, r) || (r != first && !RowIsEditable(r)))
            continue;
        SetCellValue(ColShpDate, r, date);
        // Forgotten, so that leaving the cell takes the new date as changed.
        ShpDateOnReturn.clear();
        bool cancel = false;
        // Leaving to the arrival cell of the same row runs the usual recalculation of the arrival
        // date.
        spdDetail_LeaveCell(ColShpDate, r, ColArvExpDate, r, cancel);
    }
    spdDetail->SetReDraw(true);
    QApplication::restoreOverrideCursor();
}

void SC030111Entry::cmdDetail_Click()
{
    if (!HandActiveRowToDetail())
        return;
    // Reset so that the row is rebuilt on return only if the detail screen sets it.
    DetailUpdated = VbFalse;
    const double accNo = RowValues.Number(ColAccNo);
    // The detail screen opens for editing only when it finds -1.
    DtlAccNo = IsEditableEntryRow(RowValues.Number(ColIndVal), accNo) ? -1 : accNo;
    hide();
}

void SC030111Entry::RefreshRowFromDetail(std::int16_t row)
{
    if (DetailUpdated == VbFalse || row < 1 || row > RowCount())
        return;
    ReadGridRow(row);
    spdDetail->SetCol(ColShpDate);
    spdDetail->SetRow(row);
    // The ship date cell's lock is read before the row is replaced and carries over to the new
    // row.
    const bool locked = spdDetail->Lock();
    spdDetail->SetReDraw(false);
    if (LineZanVal < 0)
        LineZanVal = 0;

    // The new row goes in above the old one, takes its colour (and, should
    // a locked row ever come back changed, its lock), and the old row goes.
    spdList.AddItem(EntryRowTextFromLine(RowValues), row);
    spdDetail->SetCol(1);
    spdDetail->SetRow(row + 1);
    const QColor old = spdDetail->ForeColor();
    // An unset or black colour stays black; any other colour becomes the basic-method colour.
    const bool black = !old.isValid() || old == QColor(0, 0, 0);
    spdList.SetForeColor(black ? QColor(0, 0, 0) : EntryBasicMethodColor(), row);
    if (locked)
        LockBasicMethodRow(row);
    spdList.RemoveItem(row + 1);
    spdDetail->SetReDraw(true);
}

void SC030111Entry::LockBasicMethodRow(int row)
{
    // Locks cells ColShpKBN to ColShpVal on the row and draws a solid black border round them,
    // then restores the caller's block mode.
    SetRowCellsLocked(row, ColShpKBN, ColShpVal, true);
    const bool block = spdDetail->BlockMode();
    spdDetail->SetBlockMode(true);
    spdDetail->SetCol(ColShpKBN);
    spdDetail->SetCol2(ColShpVal);
    spdDetail->SetRow(row);
    spdDetail->SetRow2(row);
    spdDetail->SetCellBorderType(GridBorderAll);
    spdDetail->SetCellBorderStyle(GridBorderSolid);
    spdDetail->SetCellBorderColor(QColor(0, 0, 0));
    spdDetail->Action(GridAction::DrawBorders);
    spdDetail->SetBlockMode(block);
}

void SC030111Entry::reject()
{
    if (cmdExit->isEnabled() && !Unloaded())
        cmdExit->click();
}

/*
 * Builds and drives the modal shipment list. The constructor lays out the title, header boxes,
 * grid, buttons and status panels, and routes grid events and key presses to the handlers here.
 * Form_Load sizes and fills the grid. showEvent defers Form_Activate, which loads the list on
 * first show or refreshes the row a detail screen changed, and closes the screen when no rows
 * come. The grid is reached through its current column and row, so the cell helpers set both
 * before they read or write. Date edits move the arrival date by the delivery days and keep the
 * ship date no later than the arrival date.
 */
#include "ShipListScreen.h"

#include "FixedDialog.h"
#include "GridControl.h"
#include "ScreenLook.h"
#include "SjisText.h"
#include "StatusPanels.h"
#include "bDate.h"
#include "bListRow.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bScreen.h"
#include "bShipList.h"
#include "bValue.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// Locked cells go light yellow and editable ones white. SetUpShippedList and SetRowCellsLocked
// pair each lock state with these colours.
QColor LockedCellColor() { return QColor(255, 255, 192); }
QColor EditableCellColor() { return QColor(255, 255, 255); }

namespace {

// A header box, wide enough for the widest value it shows.
QLineEdit* HeaderBox(QWidget* parent, const char* name, int chars, const QString& widest)
{
    // Read-only and outside the focus chain, so Tab never stops on a header box. The width comes
    // from the widest sample text rather than from the character count.
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaxLength(chars);
    FitBoxWidth(box, widest);
    ShowTextFromStart(box);
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* tip = nullptr)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    // With autoDefault off no button becomes the default for Enter; Form_KeyPress also swallows
    // Enter on a button.
    b->setAutoDefault(false);
    if (tip)
        b->setToolTip(QString::fromUtf8(tip));
    return b;
}

// Key codes 0 to 255 count as single-byte; negative codes and codes from 256 up are refused.
bool IsSingleByteChar(int16_t k) { return k >= 0 && k < 256; }

}  // namespace

ShipListScreen::ShipListScreen(QWidget* parent) : QDialog(parent)
{
    setObjectName("SC030111");
    setWindowTitle(QString::fromUtf8("出荷一覧"));
    // Closing the window is handled as Esc.
    MakeFixedDialog(this, WindowClose::AsEscape);
    setModal(true);
    setFont(ScreenFont(kGothicFace, 12));

    // The title: a large 出 and the rest of the title beside it.
    Label1_2 = new QLabel(QString::fromUtf8("出"), this);
    Label1_2->setObjectName("Label1_2");
    Label1_2->setFont(ScreenFont(kMinchoFace, 36, true));
    lblTitle = new QLabel(QString::fromUtf8("荷変更・取消対象"), this);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setFont(ScreenFont(kMinchoFace, 24, true));
    Image1 = new QLabel(QString::fromUtf8("▶"), this);
    Image1->setObjectName("Image1");
    Image1->setFont(ScreenFont(kMinchoFace, 24, true));
    Image1->hide();

    lblDate = new QLabel(this);
    lblDate->setObjectName("lblDate");
    txtFromDate = HeaderBox(this, "txtFromDate", 8, QStringLiteral("00/00/00"));
    auto* tilde = new QLabel(QString::fromUtf8("～"), this);
    tilde->setObjectName("Label1_3");
    txtToDate = HeaderBox(this, "txtToDate", 8, QStringLiteral("00/00/00"));
    auto* lblCust = new QLabel(QString::fromUtf8("得意先"), this);
    lblCust->setObjectName("Label2");
    txtCustCD = HeaderBox(this, "txtCustCD", 12, QString(12, u'W'));
    // A customer name of 20 bytes: ten full-width characters.
    txtCustName = HeaderBox(this, "txtCustName", 20, QString(10, u'漢'));
    auto* lblCnt = new QLabel(QString::fromUtf8("件数"), this);
    lblCnt->setObjectName("Label1_1");
    txtRecCnt = HeaderBox(this, "txtRecCnt", 8, QString(8, u'0'));
    txtRecCnt->setAlignment(Qt::AlignRight);

    // The grid starts at a fixed height; FitGridToColumns only ever widens it.
    spdDetail = new GridControl(this);
    spdDetail->setObjectName("spdDetail");
    // As wide as the columns the version shows (FitGridToColumns).
    spdDetail->setMinimumHeight(380);
    FormatListGrid(spdDetail);

    cmdDetail = Button(this, "cmdDetail", "詳　細", "選択された行の詳細情報を確認できます。");
    cmdCancel = Button(this, "cmdCancel", "確　定",
                       "出荷変更取消時は変更処理または取消処理を行い、出荷情報再作成時は選択行の出荷情報を作成します。"
                       "出荷情報とは発注者に送信する出荷ﾃﾞｰﾀです。");
    cmdExit = Button(this, "cmdExit", "戻　る", "検索条件入力画面へ戻ります。");
    cmdRegist = Button(this, "cmdRegist", "出荷登録");
    cmdShpSet = Button(this, "cmdShpSet", "出荷日設定");
    cmdAddRow = Button(this, "cmdAddRow", "行複写");
    cmdDelRow = Button(this, "cmdDelRow", "行削除");
    lblMSG1111_1 = new QLabel(QString::fromUtf8("納期回答で作成した基本方式の明細は変更・出荷できません。"), this);
    lblMSG1111_1->setObjectName("lblMSG1111_1");
    lblMSG1111_1->setStyleSheet("color: red");
    lblMSG = new QLabel(QString::fromUtf8("※基本方式のものは青色、項目付加方式のものは黒色で表示されます。"), this);
    lblMSG->setObjectName("lblMSG");
    // Panels are addressed by these names, for example "MSG" for messages and "DATE" for today's
    // date.
    stbMain = new StatusPanels({"MSG", "USERID", "DATE"}, this);
    stbMain->setObjectName("stbMain");

    auto* title = new QHBoxLayout;
    title->setSpacing(0);
    title->addWidget(Image1, 0, Qt::AlignBottom);
    title->addSpacing(8);
    title->addWidget(Label1_2, 0, Qt::AlignBottom);
    title->addWidget(lblTitle, 0, Qt::AlignBottom);
    title->addStretch(1);
    auto* header = new QHBoxLayout;
    header->addWidget(lblDate);
    header->addWidget(txtFromDate);
    header->addWidget(tilde);
    header->addWidget(txtToDate);
    header->addSpacing(20);
    header->addWidget(lblCust);
    header->addWidget(txtCustCD);
    header->addWidget(txtCustName);
    header->addStretch(1);
    header->addWidget(lblCnt);
    header->addWidget(txtRecCnt);
    // buttonRow_ must exist before PlaceButtons runs, because that method empties it and fills it
    // again.
    buttonRow_ = new QHBoxLayout;
    PlaceButtons({cmdRegist, cmdShpSet, cmdAddRow, cmdDelRow}, {cmdDetail, cmdCancel, cmdExit});
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(title);
    outer->addLayout(header);
    outer->addWidget(spdDetail, 1);
    outer->addWidget(lblMSG1111_1);
    outer->addWidget(lblMSG);
    outer->addLayout(buttonRow_);
    // A fixed dialog: its size is always the one its form asks for.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(stbMain);

    spdDetail->OnChange = [this](int c, int r) { spdDetail_Change(c, r); };
    spdDetail->OnLeaveCell = [this](int c, int r, int nc, int nr, bool& cancel) {
        spdDetail_LeaveCell(c, r, nc, nr, cancel);
    };
    spdDetail->OnKeyDown = [this](int& k, int shift) { spdDetail_KeyDown(k, shift); };
    spdDetail->OnEditMode = [this](int c, int r, int mode, bool changed) { spdDetail_EditMode(c, r, mode, changed); };
    spdDetail->OnDblClick = [this](int c, int r) { spdDetail_DblClick(c, r); };
    // Only the key-press side of the preview is used; it sees every key before the focused control
    // does.
    InstallKeyPreview(this, {nullptr, [this](int16_t& k) { Form_KeyPress(k); }});
    connect(cmdDetail, &QPushButton::clicked, this, [this] { cmdDetail_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

void ShipListScreen::PlaceButtons(const std::vector<QPushButton*>& left, const std::vector<QPushButton*>& right)
{
    // Only the layout items are deleted; the buttons themselves are kept and added again below.
    while (QLayoutItem* item = buttonRow_->takeAt(0))
        delete item;
    for (QPushButton* b : left)
        buttonRow_->addWidget(b);
    buttonRow_->addStretch(1);
    for (QPushButton* b : right)
        buttonRow_->addWidget(b);
    // Tab goes from the grid along the buttons as they stand.
    QWidget* previous = spdDetail;
    // The Tab chain runs from the grid through the left group and then the right group, in the
    // order given.
    for (const auto* side : {&left, &right})
        for (QPushButton* b : *side) {
            setTabOrder(previous, b);
            previous = b;
        }
}

void ShipListScreen::Form_Load()
{
    // The form is first sized and centred, then the grid is created and set up, and finally
    // widened to its columns, all under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    adjustSize();
    CenterForm(this);
    spdList.Create(spdDetail);
    InitListScreen();
    FitGridToColumns();
    QApplication::restoreOverrideCursor();
}

void ShipListScreen::FitGridToColumns()
{
    // The version's set-up decides which columns show and how wide they
    // are; the grid grows so that none of them is cut off at the right,
    // with room for the row numbers of the longest list and for the
    // vertical scroll bar.
    QHeaderView* rowNumbers = spdDetail->verticalHeader();
    // The row-number column is the wider of its size hint and the width of kMaxListRows's digits
    // plus 12 pixels.
    const int rowNumberWidth =
        std::max(rowNumbers->sizeHint().width(),
                 rowNumbers->fontMetrics().horizontalAdvance(QString::number(kMaxListRows)) + 12);
    int width = 2 * spdDetail->frameWidth() + rowNumberWidth + spdDetail->verticalScrollBar()->sizeHint().width();
    QHeaderView* header = spdDetail->horizontalHeader();
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(i))
            width += header->sectionSize(i);
    // The grid only grows. A width within the current minimum returns; otherwise the form is
    // resized and centred again.
    if (width <= spdDetail->minimumWidth())
        return;
    spdDetail->setMinimumWidth(width);
    adjustSize();
    CenterForm(this);
}

void ShipListScreen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The activation runs once the screen is up, inside its modal loop, so
    // that it may close the screen again.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !unloaded_)
            Form_Activate();
    });
}

void ShipListScreen::Form_Activate()
{
    // On first show the list is loaded, and an empty list unloads the screen at once. On a return
    // from a detail screen, only the active row is rebuilt, and its ship date becomes LineShpDate.
    if (ListFirstShow) {
        stbMain->SetText("MSG", "該当データを表示しています･･･");
        LoadShipmentList();
        if (RowCount() == 0) {
            Unload();
            return;
        }
    } else {
        RefreshRowFromDetail(static_cast<std::int16_t>(spdDetail->ActiveRow()));
        ShpDateOnReturn = LineShpDate;
    }
    if (ListFirstShow)
        ShpDateOnReturn = CellValue(ColShpDate, spdDetail->ActiveRow());
    ShowOrderRemain(spdDetail->ActiveRow());
    spdDetail->setFocus();
}

void ShipListScreen::Unload()
{
    // The guard turns a second call into a no-op, so done() runs only once.
    if (unloaded_)
        return;
    unloaded_ = true;
    done(QDialog::Rejected);
}

void ShipListScreen::cmdExit_Click()
{
    // Clearing the detail request and the line keys tells the caller that no detail is pending,
    // before the screen closes and OnBackButton runs.
    DetailRequested = 0;
    LineAccNo = 0;
    LineShpSubNo = 0;
    Unload();
    OnBackButton();
}

void ShipListScreen::spdDetail_DblClick(int /*col*/, int row)
{
    // Double-clicks on the header row (row 0) are ignored.
    if (row > 0)
        cmdDetail_Click();
}

void ShipListScreen::spdDetail_EditMode(int col, int row, int mode, bool changeMade)
{
    GridDateEditEnd(spdDetail, col, row, mode, changeMade);
}

std::string ShipListScreen::CellValue(int col, int row) const
{
    // Rows below 1 read as empty. Otherwise the grid's current cell moves to the cell read.
    if (row < 1)
        return {};
    spdDetail->SetCol(col);
    spdDetail->SetRow(row);
    return spdDetail->Utf8Value();
}

void ShipListScreen::SetCellValue(int col, int row, const std::string& value)
{
    spdDetail->SetCol(col);
    spdDetail->SetRow(row);
    spdDetail->SetValue(QString::fromStdString(value));
}

void ShipListScreen::SetRowCellsLocked(int row, int col, int col2, bool locked)
{
    // The block mode in force is restored afterwards, so callers keep whatever mode they had set.
    const bool block = spdDetail->BlockMode();
    spdDetail->SetBlockMode(true);
    spdDetail->SetCol(col);
    spdDetail->SetCol2(col2);
    spdDetail->SetRow(row);
    spdDetail->SetRow2(row);
    spdDetail->SetLock(locked);
    spdDetail->SetBackColor(locked ? LockedCellColor() : EditableCellColor());
    spdDetail->SetBlockMode(block);
}

void ShipListScreen::spdDetail_LeaveCell(int col, int row, int newCol, int newRow, bool& /*cancel*/)
{
    // Entering the 区 column shows its code help; entering any other column shows the remaining
    // quantity of the new row.
    if (newCol == ColShpKBN)
        stbMain->SetText("MSG", "区（出荷区分）は、1=売上、2=取消、3=返品、4=不良品");
    else
        ShowOrderRemain(newRow);

    if (col == ColShpDate && row >= 1) {
        // Only a ship date that changed since the cursor came moves the
        // arrival date: an arrival date the user typed stays otherwise.
        const std::string shpDate = CellValue(ColShpDate, row);
        if (shpDate != ShpDateOnReturn) {
            SetCellValue(ColArvExpDate, row, LeaveCellArrivalDate(shpDate, row));
            ShpDateOnReturn = shpDate;
        }
    }
    if (col == ColArvExpDate && row >= 1) {
        const std::string arv = CellValue(ColArvExpDate, row);
        // Leaving the arrival date pulls a later ship date back to it. The dates are compared as
        // text, which orders equal-length digit dates correctly.
        if (CellValue(ColShpDate, row) > arv)
            SetCellValue(ColShpDate, row, arv);
    }
    // Entering the ship date records its value as the base that the next leave compares against.
    if (newCol == ColShpDate && newRow >= 1)
        ShpDateOnReturn = CellValue(ColShpDate, newRow);
}

void ShipListScreen::ApplyDateCellChange(int col, int row)
{
    if (col == ColShpDate) {
        ReadGridRow(static_cast<std::int16_t>(row));
        const std::string shpDate = TrimAsciiBlanks(RowValues.Text(ColShpDate));
        // An empty or invalid ship date clears both date cells; a valid one sets the arrival date
        // from the delivery days.
        if (shpDate.empty() || !IsDate8(shpDate)) {
            SetCellValue(ColShpDate, row, "");
            SetCellValue(ColArvExpDate, row, "");
        } else {
            SetCellValue(ColArvExpDate, row, ChangeEventArrivalDate(shpDate));
        }
    } else if (col == ColArvExpDate) {
        ReadGridRow(static_cast<std::int16_t>(row));
        const std::string shp = TrimAsciiBlanks(RowValues.Text(ColShpDate));
        const std::string arv = TrimAsciiBlanks(RowValues.Text(ColArvExpDate));
        // Here too a ship date later than the arrival date is set equal to it.
        if (shp > arv)
            SetCellValue(ColShpDate, row, arv);
    }
}

std::string ShipListScreen::ChangeEventArrivalDate(const std::string& shipYmd)
{
    // RowValues must already hold this row (ReadGridRow); the destination code comes from the
    // order, not from the cell.
    return AddDeliveryDays(shipYmd, TrimAsciiBlanks(RowValues.Text(ColCustCD)),
                           GetOrderPayDstCD(RowValues.Number(ColAccNo)));
}

std::string ShipListScreen::LeaveCellArrivalDate(const std::string& shpDate, int row)
{
    // Unlike the change path, the customer and destination codes are taken from the row's own
    // cells.
    return AddDeliveryDays(shpDate, CellValue(ColCustCD, row), CellValue(ColPayDstCD, row));
}

void ShipListScreen::spdDetail_KeyDown(int& keyCode, int /*shift*/)
{
    const int c = spdDetail->ActiveCol();
    const int r = spdDetail->ActiveRow();
    if (c < 1 || r < 1)
        return;
    spdDetail->SetCol(c);
    spdDetail->SetRow(r);
    const QString remembered = spdDetail->Value();
    // Locked cells take no special key handling.
    if (spdDetail->Lock())
        return;
    // Key 46 outside edit mode empties the cell: numeric cells go to "0" and others to empty text.
    // Enter runs the leave-cell rules as if moving one column right.
    if (keyCode == 46 && !spdDetail->EditMode()) {
        const GridCellType t = spdDetail->CellType();
        spdDetail->SetValue(t == GridCellType::Float || t == GridCellType::Integer ? "0" : "");
    } else if (keyCode == 13) {
        bool cancel = false;
        spdDetail_LeaveCell(c, r, c + 1, r, cancel);
    }
    // On the 処理 column key 46 is undone: the value read before is put back and the key is dropped.
    if (c == ColRowState && keyCode == 46) {
        // The 処理 column cannot be emptied.
        spdDetail->SetCol(c);
        spdDetail->SetRow(r);
        spdDetail->SetValue(remembered);
        keyCode = 0;
    }
}

void ShipListScreen::Form_KeyPress(std::int16_t& keyAscii)
{
    QWidget* focused = QApplication::focusWidget();
    const bool inGrid = focused && (focused == spdDetail || spdDetail->isAncestorOf(focused));
    if (keyAscii == 13) {
        if (qobject_cast<QPushButton*>(focused)) {
            // Enter on a button does nothing: a stray Enter must not start
            // a run that changes data (確　定, 出荷登録). Space presses it.
            keyAscii = 0;
            return;
        }
        // Enter in the ship-date column first runs the leave-cell rules, so the arrival date
        // follows before the focus moves on.
        if (inGrid && spdDetail->ActiveCol() == ColShpDate) {
            bool cancel = false;
            spdDetail_LeaveCell(ColShpDate, spdDetail->ActiveRow(), 1, 1, cancel);
        }
        MoveNextControl();
        keyAscii = 0;
        return;
    }
    if (keyAscii == 27 && !spdDetail->EditMode()) {
        // Esc presses the version's cancel button, if it has one (reject);
        // in a cell being edited it only ends the edit.
        keyAscii = 0;
        reject();
        return;
    }
    // Outside the grid, and for key 8, no filtering is done.
    if (!inGrid || keyAscii == 8)
        return;
    // The 区 column takes only 1, 2, 3, 4 and 9; the key-number column takes only single-byte
    // characters.
    if (spdDetail->ActiveCol() == ColShpKBN) {
        if (!(keyAscii == '1' || keyAscii == '2' || keyAscii == '3' || keyAscii == '4' || keyAscii == '9'))
            keyAscii = 0;
    } else if (spdDetail->ActiveCol() == ColPayKeyNo) {
        if (!IsSingleByteChar(keyAscii))
            keyAscii = 0;
    }
}

bool ShipListScreen::CheckSingleSelection()
{
    const int rows = RowCount();
    // An empty list fails without a message.
    if (rows == 0)
        return false;
    int selected = 0;
    for (int r = 1; r <= rows; ++r) {
        // Selection is counted in column 1. A second selected row shows the message and fails,
        // while no selection at all passes.
        if (spdDetail->IsSelected(1, r) && ++selected > 1) {
            ShowMsg(0, "複数行の指定は出来ません");
            return false;
        }
    }
    return true;
}

void ShipListScreen::ShowOrderRemain(int row)
{
    // Rows below 1 and an empty list leave the status text as it was.
    if (row <= 0 || RowCount() == 0)
        return;
    ReadGridRow(static_cast<std::int16_t>(row));
    stbMain->SetText("MSG", OrderRemainText(GetOrderZanVal(RowValues.Number(ColAccNo))));
}

// ---- the list of shipped lines ---------------------------------------------------

void ShipListScreen::SetUpShippedList()
{
    txtCustCD->clear();
    txtCustName->clear();
    txtFromDate->clear();
    txtToDate->clear();
    txtRecCnt->setText("0");
    stbMain->SetText("DATE", "");

    // Every cell locked and light yellow but the 処理 column.
    spdDetail->SetBlockMode(false);
    // Column and row -1 address the whole grid, so every cell is locked first and then the 処理
    // column alone is opened.
    spdDetail->SetCol(-1);
    spdDetail->SetRow(-1);
    spdDetail->SetLock(true);
    spdDetail->SetBackColor(LockedCellColor());
    spdDetail->SetCol(ColRowState);
    spdDetail->SetLock(false);
    spdDetail->SetBackColor(EditableCellColor());
    for (int c = 1; c <= kListColCount; ++c) {
        spdDetail->SetCol(c);
        // The remaining-quantity column and every column from ColAccNo to the second-last one are
        // hidden.
        spdDetail->SetColHidden(c == ColZanVal || (c >= ColAccNo && c <= kListColCount - 1));
    }

    cmdCancel->setEnabled(true);
    cmdDelRow->setEnabled(false);
    cmdAddRow->setEnabled(false);
    cmdRegist->setEnabled(false);
    cmdShpSet->setEnabled(false);
    lblMSG->hide();
    spdList.Clear();

    ShowListConditions();
}

void ShipListScreen::ShowListConditions()
{
    txtCustCD->setText(QString::fromStdString(ListCustCD));
    txtCustName->setText(QString::fromStdString(ListCustName));
    txtFromDate->setText(QString::fromStdString(ListFromDate));
    txtToDate->setText(QString::fromStdString(ListToDate));
    // Any other ListDateKind leaves the date label as it was.
    if (ListDateKind == "SHPDATE")
        lblDate->setText(QString::fromUtf8("出荷(予定)"));
    else if (ListDateKind == "LIMDATE")
        lblDate->setText(QString::fromUtf8("指定納期"));
    else if (ListDateKind == "ACCDATE")
        lblDate->setText(QString::fromUtf8("受注日"));
    stbMain->SetText("DATE", TodayString());
}

void ShipListScreen::LoadShippedLines(const char* caption, const char* title)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Image1->show();
    setWindowTitle(QString::fromUtf8(caption));
    lblTitle->setText(QString::fromUtf8(title));

    // A query already in ListSQL is reused; only an empty one is built again from the current
    // conditions and sort keys.
    if (TrimAsciiBlanks(ListSQL).empty())
        ListSQL = BuildShipmentListSql(CurrentListConditions(), ListSortKeys);
    std::vector<std::string> rows;
    LoadShipmentRows(ListSQL, rows);   // a refused query has shown its box and counts as empty

    if (rows.empty()) {
        spdList.Clear();
        QApplication::restoreOverrideCursor();
        // A status text containing 再表示 marks a refresh after a run (ReadListAgainAfterRun). An
        // empty refresh means every row was cancelled, and the screen stays open. An empty first
        // load shows message 13 and leaves.
        if (stbMain->Text("MSG").find("再表示") == std::string::npos) {
            ShowMsg(13);
            cmdExit_Click();
        } else {
            cmdExit->setFocus();
            stbMain->SetText("MSG", "全て取り消しました");
        }
        return;
    }

    // Redrawing is off while the rows are added, and the row selection is cleared afterwards.
    spdDetail->SetReDraw(false);
    spdList.Clear();
    std::vector<GridRowLoad> loads(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        loads[i].values = std::move(rows[i]);
    spdList.AddItems(loads);
    spdDetail->SetReDraw(true);
    ChooseNoRow();
    stbMain->SetText("MSG", "");
    ShowRecordCount(static_cast<int>(rows.size()));
    QApplication::restoreOverrideCursor();
}

void ShipListScreen::RebuildRowFromLine(std::int16_t row)
{
    if (row < 1 || row > RowCount())
        return;
    ReadGridRow(row);
    spdDetail->SetReDraw(false);
    const ListRowValues& v = RowValues;
    auto num = [](double x) { return DecimalText(x); };
    auto txt = [](const std::string& s) { return RTrimAsciiBlanks(s); };
    // 22 tab-separated values. Columns 1, 10 to 12, 15 to 19, 21 and 22 keep the row's own values,
    // while the rest come from the Line* values a detail screen set; columns 13 and 14 repeat 1
    // and 2.
    const std::string text =
        num(v.Number(1)) + "\t" + txt(LinePayKeyNo) + "\t" + txt(LineAccHinCD) + "\t" + txt(LineLimDate) +
        "\t" + num(LineIndVal) + "\t" + num(LineZanVal) + "\t" + txt(LineShpDate) + "\t" +
        txt(LineArvExpDate) + "\t" + num(LineShpVal) + "\t" + num(v.Number(10)) + "\t" + num(v.Number(11)) +
        "\t" + num(v.Number(12)) + "\t" + num(v.Number(1)) + "\t" + txt(LinePayKeyNo) + "\t" +
        txt(v.Text(15)) + "\t" + txt(v.Text(16)) + "\t" + num(v.Number(17)) + "\t" + num(v.Number(18)) +
        "\t" + txt(v.Text(19)) + "\t" + txt(LinePayDstCD) + "\t" + num(v.Number(21)) + "\t" +
        num(v.Number(22));

    // The rebuilt row goes in at row, so the old row sits at row + 1 until it is removed below.
    // Its colour is read there: black or unset stays black, any other colour becomes blue.
    spdList.AddItem(text, row);
    spdDetail->SetCol(1);
    spdDetail->SetRow(row + 1);
    const QColor old = spdDetail->ForeColor();
    const bool black = !old.isValid() || old == QColor(0, 0, 0);
    spdList.SetForeColor(black ? QColor(0, 0, 0) : QColor(0, 0, 190), row);
    // A row whose 処理 value is neither the text "0" nor numerically 0 gets its ship-date to
    // quantity cells unlocked.
    if (RowValues.Text(ColRowState) != "0" && RowValues.Number(ColRowState) != 0)
        SetRowCellsLocked(row, ColShpDate, ColShpVal, false);
    spdList.RemoveItem(row + 1);
    spdDetail->SetReDraw(true);
    spdList.ActiveCell(row);
}

bool ShipListScreen::HandActiveRowToDetail()
{
    // An empty list shows message 22, a multiple selection is refused, and a row without a
    // shipment sub number shows message 76; none of these sets any hand-over value.
    if (RowCount() == 0) {
        ShowMsg(22);
        return false;
    }
    if (!CheckSingleSelection())
        return false;
    ReadGridRow(static_cast<std::int16_t>(spdDetail->ActiveRow()));
    if (TrimAsciiBlanks(RowValues.Text(ColShpSubNo)).empty()) {
        ShowMsg(76);
        return false;
    }
    // The grid pointer lets the detail screen write its dates and quantity back into this row.
    DetailRequested = 1;
    DetailListGrid = spdDetail;
    const ListRowValues& v = RowValues;
    LinePayDstCD = v.Text(ColPayDstCD);
    LineAccHinCD = v.Text(ColAccHinCD);
    LineLimDate = v.Text(ColLimDate);
    LineIndVal = v.Number(ColIndVal);
    LineZanVal = v.Number(ColZanVal);
    LineShpDate = v.Text(ColShpDate);
    LineArvExpDate = v.Text(ColArvExpDate);
    LineShpVal = v.Number(ColShpVal);
    LinePayKeyNo = v.Text(ColPayKeyNo);
    LineAccNo = v.Number(ColAccNo);
    LineAccSubNo = v.Number(ColAccSubNo);
    LineShpSubNo = v.Number(ColShpSubNo);
    return true;
}

void ShipListScreen::ChooseNoRow() { spdDetail->SetSelectedRows({}); }

bool ShipListScreen::ReadListAgainAfterRun()
{
    // LoadShippedLines checks for this 再表示 text to tell a refresh from a first load.
    stbMain->SetText("MSG", "再表示しています．．．");
    // After the reload the first cell becomes active; an empty reload returns false and leaves the
    // focus as it was.
    spdList.Clear(-1, -1, -1, -1);
    LoadShipmentList();
    if (RowCount() == 0)
        return false;
    spdList.ActiveCell(1, 1);
    spdDetail->setFocus();
    return true;
}

void ShipListScreen::ShowRecordCount(int count)
{
    // The count is shown with thousands separators, for example 1234 as 1,234.
    txtRecCnt->setText(QString::fromStdString(FormatThousands(count)));
}

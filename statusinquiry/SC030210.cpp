/*
 * Builds the shipment-status list dialog, fills its grid once from the inquiry conditions and
 * hands a chosen row to the shipment view. The constructor lays out the form and grid, and
 * InitListForm writes the condition header and empties the list. The rows are queried later:
 * showEvent posts Form_Activate to run after the dialog is visible, so a query that finds nothing
 * can close the dialog through Unload from inside its own modal loop. ListPending carries the
 * state between those steps and stays true until one load succeeds. The button, Enter and a
 * double-click all lead to cmdDetail_Click, which fills DtlAccNo, DtlAccSubNo and DtlShpSubNo and
 * opens the view only while ViewOpening is 0.
 */
#include "SC030210.h"

#include "FixedDialog.h"
#include "GridControl.h"
#include "InquiryForm.h"
#include "InquiryLinks.h"
#include "LeadingNumber.h"
#include "PickerCommon.h"
#include "SC030310Rules.h"
#include "StatusPanels.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "bQV030201.h"
#include "bSC030210.h"
#include "bScreen.h"
#include "bValue.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The form is 10920 x 8475 twips; 15 twips make a pixel on the screens the
// layout was drawn for.
constexpr int kFormWidth = 10920 / 15;
// Integer division gives 10920 / 15 = 728 and 8475 / 15 = 565 pixels, the least width and height
// buildForm allows the dialog.
constexpr int kFormHeight = 8475 / 15;

// Text colour of a late line (&H000000FF).
constexpr unsigned kLateForeColor = 0x0000FF;

// One grid column's caption, cell type and width; formatGrid reads entry c - 1 for grid column c.
struct ColumnFormat {
    const char* title;
    GridCellType type;
    double width;   // character units of the grid's font; 0 for a hidden column
};

// The three entries with width 0 are hidden by formatGrid, so seven columns show; the table must
// keep exactly kStatusListColumns entries in grid column order.
const ColumnFormat kColumns[kStatusListColumns] = {
    {"区分", GridCellType::Edit, 3.75},
    {"納品ｷｰ№", GridCellType::Edit, 18.37},
    {"製造№", GridCellType::Edit, 15.6},
    {"商 品 ｺ ｰ ﾄﾞ", GridCellType::Edit, 20.0},
    {"回答納期", GridCellType::Date, 7.25},
    {"出荷日", GridCellType::Date, 7.25},
    {"出荷数", GridCellType::Float, 13.1},
    {"受注№", GridCellType::Edit, 0},
    {"受注明細№", GridCellType::Edit, 0},
    {"出荷明細№", GridCellType::Edit, 0},
};

// The picture the title stands on: a band fading from the form's blue to
// its grey.
class TitlePicture : public QWidget {
public:
    explicit TitlePicture(QWidget* parent) : QWidget(parent) {}

protected:
    // The gradient runs left to right across the full width, from a fixed blue to the palette's
    // window colour; the underline covers only the left two-thirds of the bottom pixel row.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0x9D, 0xB9, 0xE3));
        g.setColorAt(1, palette().color(QPalette::Window));
        p.fillRect(rect(), g);
        p.setPen(QColor(0x60, 0x80, 0xB0));
        p.drawLine(0, height() - 1, width() * 2 / 3, height() - 1);
    }
};

void SetText(QLineEdit* box, const std::string& s) { box->setText(QString::fromStdString(s)); }

}  // namespace

SC030210::SC030210(QWidget* parent) : QDialog(parent)
{
    // Load
    PickBusyPointer busy;
    buildForm();
    CenterForm(this);
    InitListForm();
    // The constructor only prepares the header and the empty grid; the query waits for the first
    // Form_Activate, which runs because this flag is true.
    ListPending = true;
}

// Creates the widgets, then the layouts, then fixes the size from the finished layout's sizeHint,
// and wires the handlers last.
void SC030210::buildForm()
{
    setObjectName("SC030210");
    setWindowTitle(QString::fromUtf8("出荷状況一覧"));
    MakeFixedDialog(this, WindowClose::AsEscape);
    setModal(true);
    setFont(InquiryGothicFont());

    picTitle = new TitlePicture(this);
    picTitle->setObjectName("picTitle");
    lblTitle1 = NewInquiryLabel(picTitle, "lblTitle1", "出");
    lblTitle1->setFont(InquiryMinchoFont(36, true));
    lblTitle2 = NewInquiryLabel(picTitle, "lblTitle2", "荷状況一覧");
    lblTitle2->setFont(InquiryMinchoFont(24, true));
    {
        auto* title = new QHBoxLayout(picTitle);
        title->setContentsMargins(12, 0, 0, 0);
        title->setSpacing(0);
        title->addWidget(lblTitle1, 0, Qt::AlignBottom);
        title->addWidget(lblTitle2, 0, Qt::AlignBottom);
        title->addStretch(1);
    }
    auto* rule = new QFrame(this);
    rule->setObjectName("Line1");
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    lblDateKind = NewInquiryLabel(this, "lblDateKind", "");
    txtShpDate[0] = NewInquiryBox(this, "txtShpDate_0", QStringLiteral("00/00/00"));
    auto* tilde = NewInquiryLabel(this, "Label1_2", "～");
    txtShpDate[1] = NewInquiryBox(this, "txtShpDate_1", QStringLiteral("00/00/00"));
    auto* lblCust = NewInquiryLabel(this, "Label1_3", "得意先");
    txtCustCD = NewInquiryBox(this, "txtCustCD", QString(12, u'W'), true);
    // A customer name of 20 bytes: ten full-width characters.
    txtCustName = NewInquiryBox(this, "txtCustName", QString(10, u'漢'));
    auto* lblKensu = NewInquiryLabel(this, "Label1_4", "件数");
    // The count of at most 32,767 rows.
    txtKensu = NewInquiryBox(this, "txtKensu", QStringLiteral("00,000"));
    txtKensu->setAlignment(Qt::AlignRight);
    for (QLineEdit* box : {txtShpDate[0], txtShpDate[1], txtCustCD, txtCustName, txtKensu})
        LockInquiryBox(box);

    spdShp = new GridControl(this);
    spdShp->setObjectName("spdShp");
    formatGrid();

    imgLegend = new QLabel(this);
    imgLegend->setObjectName("imgLegend");
    imgLegend->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    lblLegend = NewInquiryLabel(this, "lblLegend",
                                "出荷済（区分：出）で出荷日が納期を過ぎているもの\n"
                                "未出荷（区分：未）で納期が今日より前のものは赤色で表示します");
    lblLegend->setFont(InquiryGothicFont(9.75));
    lblLegend->setStyleSheet("color: red");

    cmdDetail = NewInquiryButton(this, "cmdDetail", "詳　細");
    cmdPrint = NewInquiryButton(this, "cmdPrint", "印　刷");
    cmdExit = NewInquiryButton(this, "cmdExit", "戻　る");
    for (QPushButton* b : {cmdDetail, cmdPrint, cmdExit})
        b->setMinimumWidth(96);
    stbMain = new StatusPanels({"MSG", "USERID", "DATE", "SPARE"}, this);
    stbMain->setObjectName("stbMain");

    auto* dates = new QHBoxLayout;
    dates->addWidget(lblDateKind);
    dates->addWidget(txtShpDate[0]);
    dates->addWidget(tilde);
    dates->addWidget(txtShpDate[1]);
    dates->addStretch(1);
    dates->addWidget(lblKensu);
    dates->addWidget(txtKensu);
    auto* cust = new QHBoxLayout;
    cust->addWidget(lblCust);
    cust->addWidget(txtCustCD);
    cust->addWidget(txtCustName, 1);
    auto* legend = new QHBoxLayout;
    legend->addWidget(imgLegend);
    legend->addWidget(lblLegend, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdDetail, cmdPrint, cmdExit})
        buttons->addWidget(b);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 4, 8, 0);
    outer->addWidget(picTitle);
    outer->addWidget(rule);
    outer->addLayout(dates);
    outer->addLayout(cust);
    outer->addWidget(spdShp, 1);
    outer->addLayout(legend);
    outer->addLayout(buttons);
    outer->addWidget(stbMain);
    setTabOrder(spdShp, cmdDetail);
    setTabOrder(cmdDetail, cmdPrint);
    setTabOrder(cmdPrint, cmdExit);

    const QSize least = sizeHint();
    // Each dimension is the larger of the design size and the layout's need, so with a sizeHint of
    // 700 x 600 the dialog is fixed at 728 x 600.
    setFixedSize(std::max(kFormWidth, least.width()), std::max(kFormHeight, least.height()));

    spdShp->OnDblClick = [this](int c, int r) { spdShp_DblClick(c, r); };
    // The key handler gets the key code by reference, which lets Form_KeyPress set it to 0.
    InstallKeyPreview(this, {nullptr, [this](std::int16_t& k) { Form_KeyPress(k); }});
    connect(cmdDetail, &QPushButton::clicked, this, [this] { cmdDetail_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

// Column-wide settings are made with row -1 and captions with row 0; columns are 1-based here but
// 0-based for columnWidth.
void SC030210::formatGrid()
{
    spdShp->SetMaxCols(kStatusListColumns);
    // The grid starts with no data rows; spdList adds them.
    spdShp->SetMaxRows(0);
    spdShp->SetOperationMode(GridOpReadOnly);
    spdShp->SetBlockMode(false);
    spdShp->verticalHeader()->hide();   // no row header
    int shownWidth = 0;
    for (int c = 1; c <= kStatusListColumns; ++c) {
        const ColumnFormat& f = kColumns[c - 1];
        spdShp->SetCol(c);
        spdShp->SetRow(-1);
        spdShp->SetCellType(f.type);
        if (f.type == GridCellType::Float) {
            spdShp->SetTypeFloatDecimalPlaces(3);
            spdShp->SetTypeFloatSeparator(true);
            // Quantities show three decimals with a thousands separator, within ±999,999,999.999.
            spdShp->SetTypeFloatRange(-999999999.999, 999999999.999);
        }
        spdShp->SetRow(0);
        spdShp->SetValue(QString::fromUtf8(f.title));
        if (f.width > 0) {
            // A date needs its eight characters and the cell's margins.
            const double width = f.type == GridCellType::Date ? std::max(f.width, 9.0) : f.width;
            spdShp->SetColWidth(c, width);
            // Adds the pixel width the grid gives the column after SetColWidth, so only visible
            // columns count toward the minimum width.
            shownWidth += spdShp->columnWidth(c - 1);
        } else {
            // Back to row -1 so that hiding applies to the whole column and not just its caption
            // cell.
            spdShp->SetRow(-1);
            spdShp->SetColHidden(true);
        }
    }
    // Every shown column in sight, beside the scroll bar.
    spdShp->setMinimumWidth(shownWidth + 2 * spdShp->frameWidth() +
                            spdShp->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
}

void SC030210::InitListForm()
{
    ClearTextBoxes(this);
    // The list wrapper is attached to the grid only once; later calls reuse it and only clear it.
    if (!spdList.Client())
        spdList.Create(spdShp);
    spdList.MinLines(0);
    spdList.Clear();

    SetText(txtCustCD, CondCustCD);
    SetText(txtCustName, GetCustName(CondCustCD));
    DateRange shown;
    // Only date kinds from DateKindShip to DateKindOrder have a range; any other kind leaves both
    // date boxes with a default-constructed DateRange.
    if (CondDateKind >= DateKindShip && CondDateKind <= DateKindOrder)
        shown = CondDateRange(CondDateKind);
    SetText(txtShpDate[0], shown.From);
    SetText(txtShpDate[1], shown.To);
    lblDateKind->setText(QString::fromStdString(CondDateKindName));
    stbMain->SetText("DATE", TodayString());
}

void SC030210::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs once the screen is up, inside its modal loop, so that it may
    // close the screen again.
    QTimer::singleShot(0, this, [this] {
        // The posted call can run after the dialog has been hidden or unloaded; it then does
        // nothing, so a closed screen never queries.
        if (isVisible() && !unloaded_)
            Form_Activate();
    });
}

void SC030210::Form_Activate()
{
    if (!ListPending)
        return;   // back from the view: the list stays as it is
    spdShp->hide();
    spdShp->show();
    PickBusyPointer busy;
    stbMain->SetText("MSG", "該当データを表示しています･･･");
    // repaint paints at once, so the message is seen before the query blocks the event loop.
    repaint();
    // Redraw stays off while rows are added and is turned back on only on success; on failure the
    // dialog closes instead.
    spdShp->SetReDraw(false);
    if (!LoadStatusList()) {
        busy.release();
        Unload();
        return;
    }
    spdShp->SetReDraw(true);
    // Cleared only after a successful load, so a later activation, such as returning from the
    // view, keeps the list.
    ListPending = false;
    stbMain->SetText("MSG", "");
}

bool SC030210::LoadStatusList()
{
    StatusListRows list;
    // A query that cannot run has shown its box; the list stays, empty.
    const bool ran = LoadStatusRows(BuildStatusListSql(), DateBoxValue(TodayString()), list);
    // Rows are added even when the query failed; each late row is coloured as it is added, since
    // Lines() is then the new row's number.
    for (const StatusListRow& row : list.rows) {
        spdList.AddItem(row.text);
        if (row.late)
            spdList.SetForeColor(VbColor(kLateForeColor), spdList.Lines());
    }
    // Only a query that ran and matched nothing shows message 13 and closes the screen; a failed
    // query returns true and keeps whatever rows it has.
    if (ran && list.recordCount == 0) {
        ShowMsg(13);
        return false;
    }
    // The count is the number of grid lines, not the query's recordCount.
    SetText(txtKensu, FormatThousands(static_cast<double>(RowCount())));
    return true;
}

void SC030210::cmdDetail_Click()
{
    const int row = spdShp->ActiveRow();
    // The active row must lie from 1 to RowCount; row 0, an empty list or a row past the end shows
    // message 22 and opens nothing.
    if (row <= 0 || RowCount() == 0 || row > RowCount()) {
        ShowMsg(22);
        return;
    }
    spdShp->SetRow(row);
    DtlAccNo = LeadingNumber(spdList.GetValue(ColStsAccNo, row));
    // The two sub numbers are rounded to the nearest whole number and narrowed to 16 bits, so a
    // cell reading "3" gives 3.
    DtlAccSubNo = static_cast<std::int16_t>(std::lround(LeadingNumber(spdList.GetValue(ColStsAccSubNo, row))));
    DtlShpSubNo = static_cast<std::int16_t>(std::lround(LeadingNumber(spdList.GetValue(ColStsShpSubNo, row))));
    // A second request while the first view is being opened opens none.
    if (ViewOpening == 0) {
        ViewOpening = 1;
        // ViewOpening stays 1 until the view's constructor has loaded the line and set it back to
        // 0.
        RunShipmentView();
    }
}

void SC030210::Form_KeyPress(std::int16_t& keyAscii)
{
    // Only Enter (13) is handled; every other key passes through unchanged.
    if (keyAscii != 13)
        return;
    if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget())) {
        keyAscii = 0;   // Enter on a button presses it
        b->click();
        return;
    }
    cmdDetail_Click();   // the key goes on to the control
}

void SC030210::spdShp_DblClick(int col, int row)
{
    // A column or row number of 0 does nothing; otherwise the row used is the grid's active row,
    // not the row argument.
    if (col != 0 && row != 0)
        cmdDetail_Click();
}

void SC030210::cmdPrint_Click() { PrintTickedReports(); }

void SC030210::cmdExit_Click() { Unload(); }

// A second call does nothing. done ends the modal loop directly, because reject is overridden to
// do nothing.
void SC030210::Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    done(QDialog::Rejected);
}

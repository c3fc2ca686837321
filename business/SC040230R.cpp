/*
 * Runs the modal customer picker. LoadCustomerPickList reads the customer rows for the prefix held
 * in CustPickCD. FillCustomerList turns those rows into tab-separated grid lines through the
 * SpreadX wrapper. The buttons, a double-click and Escape then write the outcome back into the
 * shared CustPickCD and CustPickName. The fill is deferred from the first showEvent, so the list
 * is read once per dialog and an empty result can close a dialog that is already on screen.
 * ShowCustomerPicker builds the dialog on the stack, runs it and reports success from CustPickCD.
 */
#include "SC040230R.h"

#include "FixedDialog.h"
#include "PickerCommon.h"
#include "bDAO.h"
#include "bMessage.h"
#include "bPick.h"
#include "bScreen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CustomerPickList LoadCustomerPickList(const std::string& prefix)
{
    CustomerPickList list;
    RecordsetPtr rs = DBOpenRecordset("Select CustCD, CustName, TEL From QVMT0040 Where "
                                          + PickPrefixCondition("CustCD", prefix) + " Order By CustCD",
                                      true);
    // A null recordset gives -1, so it takes the same path as zero rows and the full list is read
    // instead.
    const double count = rs ? RsRecordCount(rs) : -1;
    bool haveMatch = false;
    std::string match;
    // With exactly one hit, its code is kept as the row to select and the whole master is still
    // listed: a prefix "A1" matching only "A10" lists every customer with "A10" marked.
    if (count == 1) {
        match = rs->Field("CustCD").toString();
        haveMatch = true;
    }
    if (count <= 1) {
        RsClose(rs);
        rs = DBOpenRecordset("Select CustCD,CustName,TEL From QVMT0040 Order By CustCD", true);
    }
    while (!RsEOF(rs)) {
        CustomerPickRow row{rs->Field("CustCD").toString(), rs->Field("CustName").toString(),
                            rs->Field("TEL").toString()};
        // matchedRow is 1-based and set only for the first row with that code: a match read as the
        // fifth row (4 rows already pushed) gives 5.
        if (haveMatch && list.matchedRow == 0 && row.custCD == match)
            list.matchedRow = int(list.rows.size()) + 1;
        list.rows.push_back(std::move(row));
        if (!RsMoveNext(rs))
            break;
    }
    RsClose(rs);
    return list;
}

std::string CustomerPickRowText(const CustomerPickRow& row)
{
    return PickRowItem(row.custCD) + "\t" + PickRowItem(row.custName) + "\t" + PickRowItem(row.tel);
}

SC040230R::SC040230R(QWidget* parent) : QDialog(parent)
{
    setObjectName("SC040230R");
    setWindowTitle(QStringLiteral("得意先一覧"));
    MakeFixedDialog(this, WindowClose::AsEscape);

    spdTokui = new GridControl(this);
    spdTokui->setObjectName("spdTokui");
    cmdKakute = new QPushButton(QStringLiteral("確 定"), this);
    cmdKakute->setObjectName("cmdKakute");
    cmdEnd = new QPushButton(QStringLiteral("戻 る"), this);
    cmdEnd->setObjectName("cmdEnd");
    for (QPushButton* b : {cmdKakute, cmdEnd}) {
        b->setAutoDefault(false);
        b->setMinimumSize(96, 32);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdKakute);
    buttons->addWidget(cmdEnd);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(spdTokui, 1);
    lay->addLayout(buttons);
    setTabOrder(spdTokui, cmdKakute);
    setTabOrder(cmdKakute, cmdEnd);

    SetUpPickGrid(spdTokui, {QStringLiteral("得意先ｺｰﾄﾞ"), QStringLiteral("得意先名"), QStringLiteral("電話番号")},
                  {14, 40, 16});
    spread_.Create(spdTokui);
    spread_.MinLines(0);
    ClearCustomerGrid();

    spdTokui->OnDblClick = [this](int col, int row) { spdTokui_DblClick(col, row); };
    connect(cmdKakute, &QPushButton::clicked, this, [this] { cmdKakute_Click(); });
    connect(cmdEnd, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
    InstallPickerEnterKey(this);

    // Sizes the dialog to the grid's full width: row-header width plus every column width plus 40
    // pixels, at a fixed height of 420.
    int width = spdTokui->verticalHeader()->sizeHint().width() + 40;
    for (int c = 1; c <= spdTokui->MaxCols(); ++c)
        width += spdTokui->columnWidth(c - 1);
    resize(width, 420);
    setFixedSize(size());
}

SC040230R::~SC040230R() = default;

void SC040230R::ClearCustomerGrid() { spread_.Clear(); }

void SC040230R::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centring happens on the first show only.
    if (!centred_) {
        centred_ = true;
        CenterForm(this);
    }
    // After the show has finished, so an empty master can close the screen.
    if (!filled_)
        QTimer::singleShot(0, this, [this] { FillCustomerList(); });
}

void SC040230R::FillCustomerList()
{
    if (filled_)
        return;
    // Set before loading, so a deferred call queued by a second show, or a re-entrant call,
    // returns at once.
    filled_ = true;
    PickBusyPointer busy;
    spdTokui->SetReDraw(false);
    const CustomerPickList list = LoadCustomerPickList(CustPickCD);
    if (list.rows.empty()) {
        spdTokui->SetReDraw(true);
        // Redraw and the busy pointer are given back before the message box, since the dialog
        // closes straight after it.
        busy.release();
        ShowMsg(13);
        cmdEnd_Click();
        return;
    }
    for (const CustomerPickRow& row : list.rows)
        spread_.AddItem(CustomerPickRowText(row));
    spdTokui->SetReDraw(true);
    // Selects and shows the single-hit row; 0 marks no row.
    ShowPickMatch(spdTokui, list.matchedRow);
    spdTokui->Refresh();
}

void SC040230R::cmdKakute_Click()
{
    const int row = spdTokui->ActiveRow();
    // ActiveRow is 1-based, so 0 or a row past the last line means nothing is selected; message 22
    // shows and the dialog stays open.
    if (row <= 0 || row > spread_.Lines()) {
        ShowMsg(22);
        return;
    }
    QString text;
    // Columns 1 and 2 hold code and name, in the order SetUpPickGrid gave them; an empty cell
    // leaves the global's current value in place.
    if (spdTokui->GetText(1, row, text) && !text.isEmpty())
        CustPickCD = text.toStdString();
    if (spdTokui->GetText(2, row, text) && !text.isEmpty())
        CustPickName = text.toStdString();
    done(QDialog::Accepted);
}

void SC040230R::cmdEnd_Click()
{
    // Clearing the code is what makes ShowCustomerPicker return false.
    CustPickCD.clear();
    CustPickName.clear();
    done(QDialog::Rejected);
}

void SC040230R::spdTokui_DblClick(int /*col*/, int row)
{
    // Row 0 is the column header, so a double-click there chooses nothing.
    if (row != 0)
        cmdKakute_Click();
}

void SC040230R::reject() { cmdEnd_Click(); }

bool ShowCustomerPicker(QWidget* parent)
{
    SC040230R screen(parent);
    screen.exec();
    // The answer comes from the global that the dialog's buttons set, not from the result of exec.
    return !CustPickCD.empty();
}

bool ShowCustomerPicker(QWidget* parent, const std::string& prefix)
{
    CustPickCD = prefix;
    return ShowCustomerPicker(parent);
}

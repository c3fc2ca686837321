/*
 * Lists product-master rows for the product picker and hands the choice back through the shared
 * Pick variables. LoadProductPickList, ProductPickRowText and ReadPickProduct do the querying and
 * build the row text without a window. The SC040220R dialog builds on them: its constructor lays
 * out the widgets, fills the customer boxes from PickCustCD and loads the grid. 確 定 copies the
 * active row into the Pick variables, re-reads that product by its four-part key and accepts. 戻 る
 * and Escape empty every Pick variable and reject. ShowProductPicker runs the dialog modally and
 * judges success by PickAccHinCD alone.
 */
#include "SC040220R.h"

#include "FixedDialog.h"
#include "PickerCommon.h"
#include "SC040230R.h"
#include "SjisText.h"
#include "bDAO.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bPick.h"
#include "bPlovan.h"
#include "bScreen.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The braces follow the order of the ProductPickRow fields, custCD first and kanHinName last.
ProductPickRow ReadRow(const Recordset& rs)
{
    return {rs.Field("CustCD").toString(),     rs.Field("HinCD").toString(),
            rs.Field("HinName").toString(),    rs.Field("CurrCD").toString(),
            rs.Field("AccHinCD").toString(),   rs.Field("AccHinName").toString(),
            rs.Field("KanAccHinName").toString(), rs.Field("KanHinName").toString()};
}

// These are the same four columns ReadPickProduct uses as the key; AccHinCD and the names are not
// compared.
bool SameKey(const ProductPickRow& a, const ProductPickRow& b)
{
    return a.custCD == b.custCD && a.hinCD == b.hinCD && a.hinName == b.hinName && a.currCD == b.currCD;
}

// Both queries below use this ordering, so the grid is ordered the same way whichever query
// supplies it.
const char* const kOrder = " Order By CustCD, AccHinCD, AccHinName";

} // namespace

ProductPickList LoadProductPickList(const std::string& custCD, bool customerExact,
                                    const std::string& accHinPrefix, const std::string& currPrefix)
{
    // The exact form quotes the code with SqlQuote; the prefix form leaves the condition to
    // PickPrefixCondition.
    const std::string custCond = customerExact ? "CustCD = '" + SqlQuote(custCD) + "'"
                                               : PickPrefixCondition("CustCD", custCD);
    const std::string currCond = PickPrefixCondition("CurrCD", currPrefix);

    ProductPickList list;
    RecordsetPtr rs = DBOpenRecordset("Select * From QVMT0020 Where " + custCond + " And "
                                          + PickPrefixCondition("AccHinCD", accHinPrefix) + " And "
                                          + currCond + kOrder,
                                      true);
    // A failed open gives -1, which the test below treats like zero rows.
    const double count = rs ? RsRecordCount(rs) : -1;
    std::optional<ProductPickRow> match;
    // Only a single hit is remembered. With two or more hits the narrowed list is shown and no row
    // is marked.
    if (count == 1)
        match = ReadRow(*rs);
    // With zero or one hit the narrowed set is dropped and every product under the customer
    // condition is read, so the user still gets a full list.
    if (count <= 1) {
        RsClose(rs);
        rs = DBOpenRecordset("Select * From QVMT0020 Where " + custCond + kOrder, true);
    }
    while (!RsEOF(rs)) {
        ProductPickRow row = ReadRow(*rs);
        // Only the first row equal on the four key columns is marked, by its 1-based position: if
        // the match is the third row read, matchedRow is 3.
        if (match && list.matchedRow == 0 && SameKey(row, *match))
            list.matchedRow = int(list.rows.size()) + 1;
        list.rows.push_back(std::move(row));
        // The loop also stops when RsMoveNext fails, not only at EOF.
        if (!RsMoveNext(rs))
            break;
    }
    RsClose(rs);
    return list;
}

std::string ProductPickRowText(const ProductPickRow& row)
{
    // Each shown value has a fallback: AccHinName when KanAccHinName is blank, "円 " for a blank
    // currency, and HinName when KanHinName is blank. cmdSure_Click turns "円 " back into an empty
    // code.
    const std::string& name = TrimAsciiBlanks(row.kanAccHinName).empty() ? row.accHinName : row.kanAccHinName;
    const std::string currency = TrimAsciiBlanks(row.currCD).empty() ? std::string("円 ") : row.currCD;
    const std::string& ordererName = TrimAsciiBlanks(row.kanHinName).empty() ? row.hinName : row.kanHinName;
    // The seven items are in the column order given to SetUpPickGrid. The customer in the fourth
    // column and the HinName in the sixth are read back from the grid by LeaveRow and 確 定.
    return PickRowItem(row.accHinCD) + "\t" + PickRowItem(name) + "\t" + PickRowItem(currency) + "\t"
           + PickRowItem(row.custCD) + "\t" + PickRowItem(row.hinCD) + "\t" + PickRowItem(row.hinName)
           + "\t" + PickRowItem(ordererName);
}

std::optional<ProductPickRow> ReadPickProduct(const std::string& custCD, const std::string& hinCD,
                                              const std::string& hinName, const std::string& currCD)
{
    // If several rows match the four key conditions, only the first is taken.
    RecordsetPtr rs = DBOpenRecordset("Select * From QVMT0020 Where " + PickKeyCondition("CustCD", custCD)
                                          + " And " + PickKeyCondition("HinCD", hinCD) + " And "
                                          + PickKeyCondition("HinName", hinName) + " And "
                                          + PickKeyCondition("CurrCD", currCD),
                                      true);
    std::optional<ProductPickRow> row;
    if (!RsEOF(rs))
        row = ReadRow(*rs);
    RsClose(rs);
    return row;
}

// ---- the screen ------------------------------------------------------------

SC040220R::SC040220R(QWidget* parent) : QDialog(parent)
{
    setObjectName("SC040220R");
    setWindowTitle(QStringLiteral("商品マスタメンテ"));
    MakeFixedDialog(this, WindowClose::AsEscape);

    Label7_1 = new QLabel(QStringLiteral("得意先"), this);
    Label7_1->setObjectName("Label7_1");
    txtCustCD = new QLineEdit(this);
    txtCustCD->setObjectName("txtCustCD");
    txtCustName = new QLineEdit(this);
    txtCustName->setObjectName("txtCustName");
    txtCustName->setReadOnly(true);
    cmdTSansho = new QPushButton(QStringLiteral("参照"), this);
    cmdTSansho->setObjectName("cmdTSansho");
    spdPrdt = new GridControl(this);
    spdPrdt->setObjectName("spdPrdt");
    cmdSure = new QPushButton(QStringLiteral("確 定"), this);
    cmdSure->setObjectName("cmdSure");
    cmdEnd = new QPushButton(QStringLiteral("戻 る"), this);
    cmdEnd->setObjectName("cmdEnd");
    stbMain = new QStatusBar(this);
    stbMain->setObjectName("stbMain");
    stbMain->setSizeGripEnabled(false);
    // Three panels: the customer code, its name (which takes the stretch), and today's date on the
    // right. PanelText reads them numbered from 1.
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(stbMain);
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        panels_[i]->setContentsMargins(4, 0, 4, 0);
    }
    panels_[0]->setMinimumWidth(150);
    panels_[2]->setMinimumWidth(90);
    stbMain->addWidget(panels_[0]);
    stbMain->addWidget(panels_[1], 1);
    stbMain->addPermanentWidget(panels_[2]);

    // The boxes are sized in digit widths, 16 for the code and 40 for the name, each plus 12
    // pixels.
    const int charW = txtCustCD->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    txtCustCD->setFixedWidth(charW * 16 + 12);
    txtCustName->setMinimumWidth(charW * 40 + 12);
    cmdTSansho->setAutoDefault(false);
    cmdTSansho->setMinimumWidth(72);
    // With auto-default off, focusing a button does not make it the dialog's default button for
    // Enter.
    for (QPushButton* b : {cmdSure, cmdEnd}) {
        b->setAutoDefault(false);
        b->setMinimumSize(96, 32);
    }

    auto* customer = new QHBoxLayout;
    customer->addWidget(Label7_1);
    customer->addSpacing(6);
    customer->addWidget(txtCustCD);
    customer->addWidget(txtCustName);
    customer->addWidget(cmdTSansho);
    customer->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSure);
    buttons->addWidget(cmdEnd);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 9, 9, 6);
    body->addLayout(customer);
    body->addWidget(spdPrdt, 1);
    body->addLayout(buttons);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addLayout(body, 1);
    lay->addWidget(stbMain);
    setTabOrder(txtCustCD, txtCustName);
    setTabOrder(txtCustName, cmdTSansho);
    setTabOrder(cmdTSansho, spdPrdt);
    setTabOrder(spdPrdt, cmdSure);
    setTabOrder(cmdSure, cmdEnd);

    // The fourth width is 0. That customer column is still filled and read back, like the sixth
    // column that InitProductPicker hides.
    SetUpPickGrid(spdPrdt,
                  {QStringLiteral("商品ｺｰﾄﾞ"), QStringLiteral("商品名"), QStringLiteral("通貨ｺｰﾄﾞ"),
                   QStringLiteral("得意先"), QStringLiteral("発注者品名ｺｰﾄﾞ"), QStringLiteral("発注者品名"),
                   QStringLiteral("発注者商品名")},
                  {25.87, 31, 9.5, 0, 25.87, 19.5, 31});
    spread_.Create(spdPrdt);
    spread_.MinLines(0);

    // Double-click and row change arrive through GridControl callbacks; the buttons use Qt
    // signals.
    spdPrdt->OnDblClick = [this](int col, int row) { spdPrdt_DblClick(col, row); };
    spdPrdt->OnLeaveRow = [this](int, bool, bool, int newRow, bool, bool&) { spdPrdt_LeaveRow(newRow); };
    connect(cmdSure, &QPushButton::clicked, this, [this] { cmdSure_Click(); });
    connect(cmdEnd, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
    connect(cmdTSansho, &QPushButton::clicked, this, [this] { cmdTSansho_Click(); });
    // The filter watches the code box's focus-out; see eventFilter.
    txtCustCD->installEventFilter(this);
    InstallPickerEnterKey(this);

    // InitProductPicker runs first, so a known customer is already locked when the list loads. The
    // empty-list path in LoadProductList can still re-enable 参照.
    InitProductPicker();
    ShowCustomerAndLoad();

    // The width is the row header plus each visible column plus 44 pixels. It is measured after
    // columns 4 and 6 are hidden, then fixed along with the height.
    int width = spdPrdt->verticalHeader()->sizeHint().width() + 44;
    for (int c = 1; c <= spdPrdt->MaxCols(); ++c)
        if (!spdPrdt->isColumnHidden(c - 1))
            width += spdPrdt->columnWidth(c - 1);
    resize(width, 460);
    setFixedSize(size());
}

SC040220R::~SC040220R() = default;

QString SC040220R::PanelText(int panel) const
{
    // A panel number outside 1 to 3 gives an empty string.
    return panel >= 1 && panel <= 3 ? panels_[panel - 1]->text() : QString();
}

void SC040220R::InitProductPicker()
{
    txtCustCD->clear();
    txtCustName->clear();
    // Row -1 hides each whole column, but the cells keep their text for GetText.
    for (int col : {4, 6}) {
        spdPrdt->SetCol(col);
        spdPrdt->SetRow(-1);
        spdPrdt->SetColHidden(true);
    }
    spread_.Clear();
    txtCustCD->setText(QString::fromStdString(PickCustCD));
    const std::string name = GetCustName(PickCustCD);
    txtCustName->setText(QString::fromStdString(name));
    // A customer whose name is found gets locked: both boxes become read-only and 参照 is disabled,
    // so the list stays on that customer.
    if (!TrimAsciiBlanks(name).empty()) {
        txtCustCD->setReadOnly(true);
        txtCustName->setReadOnly(true);
        cmdTSansho->setEnabled(false);
    }
}

void SC040220R::ShowCustomerAndLoad()
{
    txtCustCD->setText(QString::fromStdString(PickCustCD));
    txtCustName->setText(QString::fromStdString(GetCustName(PickCustCD)));
    panels_[2]->setText(QString::fromStdString(TodayString()));
    LoadProductList();
}

void SC040220R::LoadProductList()
{
    PickBusyPointer busy;
    spdPrdt->SetReDraw(false);
    spread_.Clear();
    // A filled name box means a known customer, so its code must match exactly. With the name
    // blank, the code serves only as a prefix.
    const bool exact = !TrimAsciiBlanks(txtCustName->text().toStdString()).empty();
    const ProductPickList list =
        LoadProductPickList(txtCustCD->text().toStdString(), exact, PickAccHinCD, PickCurrCD);
    // With no rows, drawing and the busy pointer are restored before the message box, and 参照 is
    // enabled even for a locked customer.
    if (list.rows.empty()) {
        spdPrdt->SetReDraw(true);
        busy.release();
        ShowMsg(13);
        cmdTSansho->setEnabled(true);
        return;
    }
    // The status panels show the first row's customer until the user moves to another row.
    showCustomerInPanels(list.rows.front().custCD);
    for (const ProductPickRow& row : list.rows)
        spread_.AddItem(ProductPickRowText(row));
    spdPrdt->SetReDraw(true);
    ShowPickMatch(spdPrdt, list.matchedRow);
}

void SC040220R::showCustomerInPanels(const std::string& custCD)
{
    panels_[0]->setText(QString::fromStdString(custCD));
    panels_[1]->setText(QString::fromStdString(GetCustName(custCD)));
}

void SC040220R::spdPrdt_LeaveRow(int newRow)
{
    QString code;
    // The customer code comes from the fourth column. A failed GetText, such as for a row past the
    // end, leaves the panels as they are.
    if (newRow >= 1 && spdPrdt->GetText(4, newRow, code))
        showCustomerInPanels(code.toStdString());
}

void SC040220R::spdPrdt_DblClick(int col, int row)
{
    // A header cell (column or row 0) does nothing; any other cell acts as 確 定.
    if (col != 0 && row != 0)
        cmdSure_Click();
}

void SC040220R::cmdSure_Click()
{
    const int row = spdPrdt->ActiveRow();
    // ActiveRow is 1-based. A row of 0 or beyond the listed lines shows the message and no cell is
    // read.
    if (row <= 0 || row > spread_.Lines()) {
        ShowMsg(22);
        return;
    }
    const auto cell = [this, row](int col) {
        QString text;
        spdPrdt->GetText(col, row, text);
        return text.toStdString();
    };
    if (const std::string code = cell(1); !code.empty())
        PickAccHinCD = code;
    PickAccHinName = cell(2);
    PickCurrCD = cell(3);
    // The grid shows a blank currency as "円 ", so it is turned back into the empty code before the
    // key is looked up.
    if (TrimAsciiBlanks(PickCurrCD) == "円")
        PickCurrCD.clear();
    PickCustCD = cell(4);
    PickHinCD = cell(5);
    PickHinName = cell(6);

    // The four copied cells form the key; re-reading by it gives the stored names in place of the
    // grid's fallbacks.
    const std::optional<ProductPickRow> product = ReadPickProduct(PickCustCD, PickHinCD, PickHinName, PickCurrCD);
    if (!product) {
        ShowMsg(22);
        return;
    }
    // Values from the master replace the cell texts; PickAccHinName, for instance, takes
    // AccHinName even where column 2 showed KanAccHinName.
    PickAccHinCD = product->accHinCD;
    PickKanHinName = product->kanHinName;
    PickAccHinName = product->accHinName;
    PickKanAccHinName = product->kanAccHinName;
    done(QDialog::Accepted);
}

void SC040220R::cmdEnd_Click()
{
    // Every Pick variable is emptied, so ShowProductPicker returns false and callers read an empty
    // PickAccHinCD.
    PickCustCD.clear();
    PickHinCD.clear();
    PickHinName.clear();
    PickCurrCD.clear();
    PickKanHinName.clear();
    PickAccHinCD.clear();
    PickAccHinName.clear();
    PickKanAccHinName.clear();
    done(QDialog::Rejected);
}

void SC040220R::cmdTSansho_Click()
{
    // The customer picker starts from the preset customer, not from what was
    // typed into the box.
    CustPickCD = PickCustCD;
    ShowCustomerPicker(this);
    // Whatever the customer picker leaves in CustPickCD, empty included, becomes the preset
    // customer, and the boxes and list are reloaded from it.
    PickCustCD = CustPickCD;
    ShowCustomerAndLoad();
}

void SC040220R::txtCustCD_LostFocus()
{
    // The trimmed code is compared, so adding or removing trailing spaces alone does not reload.
    const std::string code = TrimAsciiBlanks(txtCustCD->text().toStdString());
    if (code == lastLoadedCustCD_)
        return;
    const std::string name = GetCustName(txtCustCD->text().toStdString());
    txtCustName->setText(QString::fromStdString(name));
    spread_.Clear();
    // An unknown code clears the box and leaves the grid empty. lastLoadedCustCD_ changes only
    // when the load goes ahead.
    if (!name.empty()) {
        lastLoadedCustCD_ = code;
        LoadProductList();
    } else {
        txtCustCD->clear();
    }
}

bool SC040220R::eventFilter(QObject* o, QEvent* e)
{
    // closing_ ignores the focus-out that closing the dialog produces, and isVisible ignores those
    // before the first show.
    if (o == txtCustCD && e->type() == QEvent::FocusOut && !closing_ && isVisible()) {
        // Only a move to another control of this screen leaves the box;
        // switching windows or opening a menu does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtCustCD_LostFocus();
    }
    // The event is always passed on, so the box still handles its own focus-out.
    return QDialog::eventFilter(o, e);
}

void SC040220R::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // closing_ is reset on each show because done sets it. shown_ limits centring and the choice
    // of first focus to the first show.
    closing_ = false;
    if (shown_)
        return;
    shown_ = true;
    CenterForm(this);
    // A known customer cannot be changed here: start in the list.
    if (txtCustCD->isReadOnly() && spread_.Lines() > 0)
        spdPrdt->setFocus(Qt::OtherFocusReason);
    else
        txtCustCD->setFocus(Qt::OtherFocusReason);
}

// Escape and the window close run the same clearing as 戻 る.
void SC040220R::reject() { cmdEnd_Click(); }

void SC040220R::done(int result)
{
    // This is set before QDialog::done hides the window, so the focus-out that follows is ignored
    // by eventFilter.
    closing_ = true;
    QDialog::done(result);
}

bool ShowProductPicker(QWidget* parent)
{
    // The constructor loads the list and exec blocks until done. The result comes from
    // PickAccHinCD, not from exec's return value.
    SC040220R screen(parent);
    screen.exec();
    return !PickAccHinCD.empty();
}

bool ShowProductPicker(QWidget* parent, const std::string& custCD, const std::string& accHinPrefix)
{
    // The earlier result is cleared first, then the customer and code prefix that the constructor
    // reads are preset.
    ClearProductPickerResult();
    PickAccHinCD = accHinPrefix;
    PickCustCD = custCD;
    return ShowProductPicker(parent);
}

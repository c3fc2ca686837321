/*
 * Condition dialog of the shipment status inquiry. The user picks a date kind on the tab strip, a
 * date range, a customer, an order number, a delivery key number and a product, then goes on to
 * the list or the graph, or prints. The Cond globals are both what showConditionRecord shows on
 * entry and where SaveConditions writes back. Each date kind keeps its own range through
 * CondDateRange, and the tab click swaps the two date boxes between them. The buttons that leave
 * set NextScreen and close the dialog; the window's close does nothing. The product name is kept
 * only while it comes from a pick made during this opening.
 */
#include "SC030020.h"

#include "FixedDialog.h"
#include "GridControl.h"
#include "InquiryForm.h"
#include "InquiryLinks.h"
#include "MsgBox.h"
#include "PickerLink.h"
#include "ScreenLook.h"
#include "SjisText.h"
#include "StatusPanels.h"
#include "bDAO.h"
#include "bDate.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bMonthlyGraph.h"
#include "bMonthlyGraphPrint.h"
#include "bPick.h"
#include "bPlovan.h"
#include "bQV030201.h"
#include "bScreen.h"
#include "bStartup.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }
void SetText(QLineEdit* box, const std::string& s) { box->setText(QString::fromStdString(s)); }
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Only ASCII spaces count as blank, so an empty string is blank too.
bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The small bar chart beside the graph buttons: a picture, not data.
class BarPicture : public QWidget {
public:
    explicit BarPicture(QWidget* parent) : QWidget(parent) { setFixedSize(72, 56); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(8, 4, 8, height() - 6);                      // axis
        p.drawLine(8, height() - 6, width() - 4, height() - 6);
        p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        p.drawLine(9, 18, width() - 4, 18);                      // scale line
        // Bar heights in pixels above the axis. Each bar is 8 px wide and bars start 11 px apart.
        const int bars[] = {20, 34, 26, 42, 30};
        for (int i = 0; i < 5; ++i) {
            const QRect bar(13 + i * 11, height() - 6 - bars[i], 8, bars[i]);
            p.fillRect(bar, VbColor(0xC08000));
            p.setPen(Qt::black);
            p.drawRect(bar);
        }
    }
};

// Which product-name font fits: long names step down to 10.5 pt.
constexpr int kProductNameBytesAtFullSize = 40;

}  // namespace

SC030020::SC030020(QWidget* parent) : QDialog(parent)
{
    buildForm();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    adjustSize();
    setFixedSize(size());
    CenterForm(this);

    ClearTextBoxes(this);
    // The company default customer replaces whatever customer the record held, so each opening
    // starts from it.
    CondCustCD = RTrimAsciiBlanks(CompanyInfo.DefCustCD);
    stbMain->SetText("DATE", TodayString());
    // The first tab holds the ship kind, so this matches the strip's initial index of 0.
    currentDateTab_ = DateKindShip;
    showConditionRecord();
    // This runs after the name box is filled, because the rule reads that box.
    applyPerCustomerPrintRule();
    QApplication::restoreOverrideCursor();
}

void SC030020::buildForm()
{
    setObjectName("SC030020");
    setWindowTitle(Q("出荷状況検索条件入力"));
    // It ends only by the buttons that set NextScreen.
    MakeFixedDialog(this, WindowClose::Refused);
    setModal(true);
    setFont(InquiryGothicFont());

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName("TabStrip1");
    // Tab index i holds kind i + 1. TabStrip1_Click and datesHold convert between index and kind
    // on that assumption.
    for (int kind = DateKindShip; kind <= DateKindOrder; ++kind)
        TabStrip1->addTab(QString::fromStdString(DateKindCaption(kind)));
    TabStrip1->setFocusPolicy(Qt::StrongFocus);
    Label1_1 = NewInquiryLabel(this, "Label1_1", "出荷(予定)");
    txtDate[0] = NewInquiryBox(this, "txtDate_0", QStringLiteral("00/00/00"));
    auto* tilde = NewInquiryLabel(this, "Label1_2", "～");
    txtDate[1] = NewInquiryBox(this, "txtDate_1", QStringLiteral("00/00/00"));

    auto* lblCust = NewInquiryLabel(this, "Label1_3", "得意先");
    // Twelve wide characters in bold fit the 12-byte limit of this box's rule.
    txtCustCD = NewInquiryBox(this, "txtCustCD", QString(12, u'W'), true);
    cmdTSansho = NewInquiryButton(this, "cmdTSansho", "参照");
    // A customer name of 20 bytes: ten full-width characters.
    txtCustName = NewInquiryBox(this, "txtCustName", QString(10, u'漢'));
    LockInquiryBox(txtCustName);
    auto* lblOdr = NewInquiryLabel(this, "Label1_4", "注文№");
    txtOdrNo = NewInquiryBox(this, "txtOdrNo", QString(23, u'W'));
    auto* lblPayKey = NewInquiryLabel(this, "Label1_5", "納品キー№");
    txtPayKeyNo = NewInquiryBox(this, "txtPayKeyNo", QString(23, u'W'));
    auto* lblHin = NewInquiryLabel(this, "Label1_6", "商品名");
    txtAccHinCD = NewInquiryBox(this, "txtAccHinCD", QString(25, u'W'));
    cmdSSansho = NewInquiryButton(this, "cmdSSansho", "参照");
    // A product name of 60 bytes at the size its length gives it, and the
    // longest one still at full size.
    txtAccHinName = NewInquiryBox(this, "txtAccHinName", QString(kProductNameBytesAtFullSize / 2, u'漢'));
    FitBoxWidth(txtAccHinName, QString(30, u'漢'), InquiryGothicFont(10.5));
    LockInquiryBox(txtAccHinName);

    Frame1_0 = new QGroupBox(Q("月度別出荷グラフ"), this);
    Frame1_0->setObjectName("Frame1_0");
    picGraph = new BarPicture(Frame1_0);
    picGraph->setObjectName("picGraph");
    // Button index 0 prints per customer and index 1 prints the customer total.
    // cmdPrintGraph_Click passes index == 0 on to the print run.
    cmdPrintGraph[0] = NewInquiryButton(Frame1_0, "cmdPrintGraph_0", "得意先毎に印刷");
    cmdPrintGraph[1] = NewInquiryButton(Frame1_0, "cmdPrintGraph_1", "得意先合計を印刷");
    cmdShpGraph = NewInquiryButton(Frame1_0, "cmdShpGraph", "表 示");
    auto* printNote = NewInquiryLabel(Frame1_0, "lblNote_3",
                               "※月度別出荷グラフの印刷で、商品コードを\n"
                               "指定しない場合には、すべての商品が\n"
                               "出力対象となります。");
    {
        auto* grid = new QGridLayout(Frame1_0);
        grid->addWidget(picGraph, 0, 0, 2, 1, Qt::AlignCenter);
        grid->addWidget(cmdPrintGraph[0], 0, 1);
        grid->addWidget(cmdPrintGraph[1], 1, 1);
        grid->addWidget(printNote, 0, 2, 2, 1);
        grid->addWidget(cmdShpGraph, 0, 3, 2, 1, Qt::AlignVCenter);
        grid->setColumnStretch(2, 1);
    }

    Frame1_1 = new QGroupBox(Q("出力帳票"), this);
    Frame1_1->setObjectName("Frame1_1");
    chkTien = new QCheckBox(Q("出荷遅延一覧表"), Frame1_1);
    chkTien->setObjectName("chkTien");
    chkYotei = new QCheckBox(Q("出荷予定一覧表"), Frame1_1);
    chkYotei->setObjectName("chkYotei");
    chkSumi = new QCheckBox(Q("出荷一覧表"), Frame1_1);
    chkSumi->setObjectName("chkSumi");
    cmdPrint = NewInquiryButton(Frame1_1, "cmdPrint", "印 刷");
    {
        auto* grid = new QGridLayout(Frame1_1);
        grid->addWidget(chkTien, 0, 0);
        grid->addWidget(chkYotei, 1, 0);
        grid->addWidget(chkSumi, 2, 0);
        grid->addWidget(cmdPrint, 0, 1, 3, 1, Qt::AlignVCenter);
    }

    auto* notes = NewInquiryLabel(this, "lblNote_0",
                           "※全得意先または全期間を指定する場合は、各項目を未入力にしてください。\n"
                           "※月度別出荷グラフを表示する場合には、商品コードを入力してください。\n"
                           "※月度別出荷グラフの表示で得意先を指定しない場合には、グラフはすべての\n"
                           "得意先に対する出荷の合計値となります。");
    cmdList = NewInquiryButton(this, "cmdList", "一 覧");
    cmdExit = NewInquiryButton(this, "cmdExit", "戻 る");
    for (QPushButton* b : {cmdList, cmdExit, cmdPrint, cmdShpGraph})
        b->setMinimumWidth(96);
    stbMain = new StatusPanels({"MSG", "USERID", "DATE"}, this);
    stbMain->setObjectName("stbMain");

    auto* form = new QGridLayout;
    int row = 0;
    form->addWidget(TabStrip1, row++, 0, 1, 4, Qt::AlignLeft);
    {
        auto* dates = new QHBoxLayout;
        dates->addWidget(txtDate[0]);
        dates->addWidget(tilde);
        dates->addWidget(txtDate[1]);
        dates->addStretch(1);
        form->addWidget(Label1_1, row, 0);
        form->addLayout(dates, row++, 1, 1, 3);
    }
    form->addWidget(lblCust, row, 0);
    form->addWidget(txtCustCD, row, 1);
    form->addWidget(cmdTSansho, row, 2);
    form->addWidget(txtCustName, row++, 3);
    form->addWidget(lblOdr, row, 0);
    form->addWidget(txtOdrNo, row++, 1, 1, 2);
    form->addWidget(lblPayKey, row, 0);
    form->addWidget(txtPayKeyNo, row++, 1, 1, 2);
    form->addWidget(lblHin, row, 0);
    form->addWidget(txtAccHinCD, row, 1);
    form->addWidget(cmdSSansho, row++, 2);
    form->addWidget(txtAccHinName, row++, 1, 1, 3);
    form->setColumnStretch(3, 1);

    auto* frames = new QHBoxLayout;
    frames->addWidget(Frame1_0, 1);
    frames->addWidget(Frame1_1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdList);
    buttons->addWidget(cmdExit);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(frames);
    outer->addWidget(notes);
    outer->addLayout(buttons);
    outer->addWidget(stbMain);

    // Focus order top to bottom; the locked name boxes are no tab stops.
    QWidget* const order[] = {TabStrip1, txtDate[0], txtDate[1], txtCustCD, cmdTSansho,
                                    txtOdrNo, txtPayKeyNo, txtAccHinCD, cmdSSansho,
                                    cmdPrintGraph[0], cmdPrintGraph[1], cmdShpGraph,
                                    chkTien, chkYotei, chkSumi, cmdPrint, cmdList, cmdExit};
    // Each pair links a widget to the next one, so Tab walks the array from first to last.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Input discipline: the customer code single-byte within 12 bytes, the
    // product code within 25; every other box within its byte limit.
    ApplyTextBoxRule(txtCustCD, {TextKeyFilter::SingleByte, TextChangeFilter::SingleByte, TextFocusForm::None, 12, "", DateModeYYMMDD});
    ApplyTextBoxRule(txtAccHinCD, {TextKeyFilter::Limit, TextChangeFilter::SingleByte, TextFocusForm::None, 25, "", DateModeYYMMDD});
    ApplyTextBoxRule(txtOdrNo, {TextKeyFilter::Limit, TextChangeFilter::None, TextFocusForm::None, 23, "", DateModeYYMMDD});
    ApplyTextBoxRule(txtPayKeyNo, {TextKeyFilter::Limit, TextChangeFilter::None, TextFocusForm::None, 23, "", DateModeYYMMDD});
    ApplyTextBoxRule(txtAccHinName, {TextKeyFilter::Limit, TextChangeFilter::None, TextFocusForm::None, 60, "", DateModeYYMMDD});
    WatchSearchDateBoxes(this, {txtDate[0], txtDate[1]}, cmdExit);
    // The filter catches focus-out on these two boxes to refresh their name boxes.
    txtCustCD->installEventFilter(this);
    txtAccHinCD->installEventFilter(this);

    InstallKeyPreview(this, {nullptr, ConditionScreenEnter});

    // currentChanged also fires when code sets the index, as datesHold does, so that switch goes
    // through TabStrip1_Click too.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int) { TabStrip1_Click(); });
    // This also fires on text set by code, so a loaded or picked name gets its font size straight
    // away.
    connect(txtAccHinName, &QLineEdit::textChanged, this, [this] { txtAccHinName_Change(); });
    connect(cmdList, &QPushButton::clicked, this, [this] { cmdList_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdShpGraph, &QPushButton::clicked, this, [this] { cmdShpGraph_Click(); });
    connect(cmdPrintGraph[0], &QPushButton::clicked, this, [this] { cmdPrintGraph_Click(0); });
    connect(cmdPrintGraph[1], &QPushButton::clicked, this, [this] { cmdPrintGraph_Click(1); });
    connect(cmdTSansho, &QPushButton::clicked, this, [this] { cmdTSansho_Click(); });
    connect(cmdSSansho, &QPushButton::clicked, this, [this] { cmdSSansho_Click(); });
}

void SC030020::showConditionRecord()
{
    SetText(txtCustCD, CondCustCD);
    // The name is looked up from the code rather than taken from CondCustName.
    SetText(txtCustName, GetCustName(Text(txtCustCD)));
    SetText(txtAccHinCD, CondAccHinCD);
    SetText(txtAccHinName, CondHinName);
    chkTien->setChecked(CondPrintDelay != 0);
    chkYotei->setChecked(CondPrintSchedule != 0);
    chkSumi->setChecked(CondPrintShipped != 0);
    SetText(txtOdrNo, CondOdrNo);
    SetText(txtPayKeyNo, CondPayKeyNo);
    const DateRange& range = CondDateRange(currentDateTab_);
    SetText(txtDate[0], range.From);
    SetText(txtDate[1], range.To);
}

void SC030020::applyPerCustomerPrintRule()
{
    // Per customer only makes sense while no single customer is chosen.
    cmdPrintGraph[0]->setEnabled(IsBlank(Text(txtCustName)));
}

void SC030020::SaveConditions()
{
    CondCustCD = Text(txtCustCD);
    CondCustName = GetCustName(CondCustCD);
    CondAccHinCD = Text(txtAccHinCD);
    // The list and the prints get the name under PickHinName; the graph buttons replace it
    // afterwards with PickAccHinName.
    CondHinName = pickedNameUnlessBlank(PickHinName);
    CondPrintDelay = chkTien->isChecked() ? 1 : 0;
    CondPrintSchedule = chkYotei->isChecked() ? 1 : 0;
    CondPrintShipped = chkSumi->isChecked() ? 1 : 0;
    CondOdrNo = Text(txtOdrNo);
    CondPayKeyNo = Text(txtPayKeyNo);
    // Only the shown tab's range is stored here. The other tabs' ranges were stored when the user
    // left them.
    CondDateRange(currentDateTab_) = {Text(txtDate[0]), Text(txtDate[1])};
    CondDateKind = static_cast<std::int16_t>(currentDateTab_);
    CondDateKindName = DateKindCaption(currentDateTab_);
}

std::string SC030020::pickedNameUnlessBlank(const std::string& name) const
{
    // A blank name box means there is no pick to trust, so the condition gets no name.
    return IsBlank(Text(txtAccHinName)) ? std::string() : name;
}

bool SC030020::datesHold()
{
    // The shown boxes are checked first. The loop then stops at the first other tab whose stored
    // range is not valid date text. Switching to it runs TabStrip1_Click, which stores the current
    // boxes and shows the bad range. The check that follows reports it, and its result is
    // returned. For example, with the ship tab showing valid dates and "24/13/01" stored under
    // another tab, that tab comes to the front and the check refuses it.
    if (!SearchDatesHold({txtDate[0], txtDate[1]}))
        return false;
    // The other tabs keep what was last typed under them: a wrong date there
    // is shown under its tab and refused in its box.
    for (int kind = DateKindShip; kind <= DateKindOrder; ++kind) {
        const DateRange& range = CondDateRange(kind);
        if (kind == currentDateTab_ || (IsSearchDateText(range.From) && IsSearchDateText(range.To)))
            continue;
        TabStrip1->setCurrentIndex(kind - 1);
        return SearchDatesHold({txtDate[0], txtDate[1]});
    }
    return true;
}

void SC030020::cmdList_Click()
{
    if (!datesHold())
        return;
    // Saving happens only after every tab's dates hold, so no wrong date reaches the record.
    SaveConditions();
    NextScreen = ScreenStatusList;
    // accept ends exec(), and the caller reads NextScreen to choose what to open.
    accept();
}

void SC030020::cmdExit_Click()
{
    NextScreen = ScreenEnd;
    // done() is called directly because reject() is overridden to do nothing.
    done(QDialog::Rejected);
}

// Escape and the window's close both go through reject(), so they are ignored and only the buttons
// end the dialog.
void SC030020::reject() {}

void SC030020::cmdPrint_Click()
{
    if (!datesHold())
        return;
    SaveConditions();
    // The dialog stays open after printing, with the saved conditions.
    PrintTickedReports();
}

void SC030020::cmdShpGraph_Click()
{
    if (!datesHold())
        return;
    // The graph is of one product of the master, of any customer.
    if (!DBExists("Select AccHinCD From QVMT0020 Where AccHinCD = '" + SqlQuote(Text(txtAccHinCD)) + "'")) {
        ShowMsg(10);
        txtAccHinCD->setFocus();
        return;
    }
    SaveConditions();
    CondHinName = pickedNameUnlessBlank(PickAccHinName);
    NextScreen = ScreenMonthlyGraph;
    accept();
}

void SC030020::cmdPrintGraph_Click(int index)
{
    if (!datesHold())
        return;
    SaveConditions();
    CondHinName = pickedNameUnlessBlank(PickAccHinName);
    // The first month comes from the ship-date From and the company close day, whichever tab is
    // shown. The last month lies kGraphMonths - 1 months after it, so both ends count.
    const std::string firstYM = FirstGraphMonth(CondShpDate.From, CompanyInfo.CloseDay);
    // The question joins the period with the pressed button's caption, so it ends in "得意先毎に印刷" or
    // "得意先合計を印刷" before "します" is added.
    const std::string asked = GraphQuestionPeriod(firstYM, AddMonthsYM(firstYM, kGraphMonths - 1)) +
                              "の\n月度別出荷グラフを" + cmdPrintGraph[static_cast<std::size_t>(index)]->text().toStdString();
    const char* const title = "月度別出荷グラフ";
    if (MsgBox(asked + "します", MsgButtons::OKCancel, MsgIcon::None, title) != MsgAnswer::OK)
        return;
    // The run has told its own failures.
    if (!PrintMonthlyGraphs(index == 0))
        return;
    // The confirmation is shown only when the run reports that the graphs were printed or saved.
    MsgBox(asked + "しました", MsgButtons::OK, MsgIcon::Information, title);
}

void SC030020::cmdTSansho_Click()
{
    std::string code, name;
    // Only a pick that returns a code changes the boxes. The print rule and focus are applied
    // whatever the outcome.
    if (RunCustomerPicker(Text(txtCustCD), code, name) && !code.empty()) {
        SetText(txtCustCD, code);
        SetText(txtCustName, name);
    }
    applyPerCustomerPrintRule();
    txtCustCD->setFocus();
}

void SC030020::cmdSSansho_Click()
{
    ClearProductPickerResult();
    std::string code, name, kanName;
    if (!RunProductPicker(Text(txtCustCD), Text(txtAccHinCD), code, name, kanName) || code.empty())
        return;   // nothing picked: the boxes keep what they held
    SetText(txtAccHinCD, code);
    // The kanji name is preferred, and the other name is used when the kanji name is blank.
    SetText(txtAccHinName, IsBlank(kanName) ? name : kanName);
    // The pair of codes is remembered, so txtAccHinCD_LostFocus keeps the name only while both
    // boxes still hold them.
    pickedAccHinCD_ = Text(txtAccHinCD);
    pickedCustCD_ = Text(txtCustCD);
    productPicked_ = true;
}

void SC030020::TabStrip1_Click()
{
    const int chosen = TabStrip1->currentIndex() + 1;
    // Reselecting the shown tab changes nothing; this also covers the index being set back to the
    // current tab.
    if (chosen == currentDateTab_)
        return;
    // A wrong date keeps the clerk on its tab: switching would store it
    // under the tab left, out of sight, for the list and the prints to run on.
    if (!IsSearchDateText(Text(txtDate[0])) || !IsSearchDateText(Text(txtDate[1]))) {
        {
            // The blocker keeps the revert from running this handler again.
            const QSignalBlocker stay(TabStrip1);
            TabStrip1->setCurrentIndex(currentDateTab_ - 1);
        }
        // The result is not used; the call is made to show the date message.
        SearchDatesHold({txtDate[0], txtDate[1]});
        return;
    }
    // The leaving tab's range is stored before the boxes show another, or it would be lost.
    CondDateRange(currentDateTab_) = {Text(txtDate[0]), Text(txtDate[1])};
    for (QLineEdit* box : txtDate)
        SetTextBoxMaxLength(box, 8);
    currentDateTab_ = chosen;
    const DateRange& range = CondDateRange(currentDateTab_);
    SetText(txtDate[0], range.From);
    SetText(txtDate[1], range.To);
    // The caption beside the dates follows the chosen date kind.
    Label1_1->setText(QString::fromStdString(DateKindCaption(currentDateTab_)));
}

bool SC030020::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        if (o == txtCustCD)
            txtCustCD_LostFocus();
        else if (o == txtAccHinCD)
            txtAccHinCD_LostFocus();
    }
    // The event is passed on, so the boxes still handle their focus-out themselves.
    return QDialog::eventFilter(o, e);
}

void SC030020::txtCustCD_LostFocus()
{
    SetText(txtCustName, GetCustName(Text(txtCustCD)));
    applyPerCustomerPrintRule();
}

void SC030020::txtAccHinCD_LostFocus()
{
    // A code typed by hand has no name. Before any pick on this pass the
    // box may still show the saved name of an earlier pass's pick: it
    // stands for no codes here, not even two blank boxes.
    if (!productPicked_ || Text(txtCustCD) != pickedCustCD_ || Text(txtAccHinCD) != pickedAccHinCD_)
        SetText(txtAccHinName, "");
}

void SC030020::txtAccHinName_Change()
{
    // Names over 40 bytes drop to 10.5 pt. A name of 21 full-width characters is 42 bytes, so it
    // shows at the smaller size.
    const double pt = SjisByteLen(Text(txtAccHinName)) > kProductNameBytesAtFullSize ? 10.5 : 12;
    // The font is set only when the size changes, so typing within one size leaves it as it is.
    if (txtAccHinName->font().pointSizeF() != pt) {
        QFont f = txtAccHinName->font();
        f.setPointSizeF(pt);
        txtAccHinName->setFont(f);
    }
}

#include "SC030010.h"

#include "FixedDialog.h"
#include "PickerLink.h"
#include "ScreenLook.h"
#include "SjisText.h"
#include "StatusPanels.h"
#include "bDate.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "bSC030010.h"
#include "bScreen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QFocusEvent>
#include <QVBoxLayout>

namespace {

// The size of a product name longer than 40 bytes (entry program).
constexpr int kSmallProductNamePt = 9;

// Parallel to kTabCaptions: kTabKeys[i] is what SrchDateKind stores, and ShowConditions matches it
// to select tab i.
const char* const kTabCaptions[3] = {"出荷(予定)", "指定納期", "受注日"};
const char* const kTabKeys[3] = {"SHPDATE", "LIMDATE", "ACCDATE"};
// Grid rows in this order; row r is the button id in every column group and the index
// StoreConditions uses into kSortKeyNames.
const char* const kSortTitles[5] = {"商品ｺｰﾄﾞ", "注文№", "製造№", "指定納期", "出荷(予定)"};
const char* const kSortPositions[5] = {"１番目", "２番目", "３番目", "４番目", "５番目"};

// A null box reads as empty and SetText ignores one, so the optional txtAccHinName needs no check
// at these calls.
std::string Text(const QLineEdit* box) { return box ? box->text().toStdString() : std::string(); }
void SetText(QLineEdit* box, const std::string& s)
{
    if (box)
        box->setText(QString::fromStdString(s));
}
// Also true for an empty string; only spaces count as blank, not tabs.
bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// A box wide enough for the widest value it takes, showing its value from
// the first character.
QLineEdit* NewBox(QWidget* parent, const char* name, const QString& widest)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    FitBoxWidth(box, widest);
    ShowTextFromStart(box);
    return box;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

SC030010::SC030010(SearchScreenKind kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    // Widgets must exist before ShowConditions fills them and adjustSize measures them.
    buildForm();
    // Opening: the busy pointer while the screen fills itself.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The DATE panel is blanked here and given today's date only at the end of ShowConditions.
    AdjustLayout();
    ShowConditions();
    // Its size settled with what it shows, before a window manager maps it.
    adjustSize();
    CenterForm(this);
    QApplication::restoreOverrideCursor();
}

void SC030010::buildForm()
{
    setObjectName("SC030010");
    setWindowTitle(QString::fromUtf8("出荷検索条件入力"));
    // It ends only by 一 覧 or 戻　る, which say what comes next.
    MakeFixedDialog(this, WindowClose::Refused);
    setModal(true);
    // The font of the list it leads to.
    setFont(ScreenFont(kGothicFace, 12));

    tabDate = new QTabBar(this);
    tabDate->setObjectName("tabDate");
    for (int i = 0; i < 3; ++i) {
        tabDate->addTab(QString::fromUtf8(kTabCaptions[i]));
        tabDate->setTabData(i, QString::fromUtf8(kTabKeys[i]));
    }
    // StrongFocus lets the tab strip take Tab focus as the first stop of the order set below.
    tabDate->setFocusPolicy(Qt::StrongFocus);
    lblDate = new QLabel(this);
    lblDate->setObjectName("lblDate");
    txtFromDate = NewBox(this, "txtFromDate", QStringLiteral("00/00/00"));
    lblFrom = new QLabel(QString::fromUtf8("～"), this);
    lblFrom->setObjectName("lblFrom");
    txtToDate = NewBox(this, "txtToDate", QStringLiteral("00/00/00"));

    auto* lblCust = new QLabel(QString::fromUtf8("得意先"), this);
    lblCust->setObjectName("Label1_0");
    // The width hint matches the byte limit given to this box below (12), as for the other code
    // boxes.
    txtCustCD = NewBox(this, "txtCustCD", QString(12, u'W'));
    cmdTSansho = NewButton(this, "cmdTSansho", "参照");
    // 20 bytes: ten full-width characters.
    txtCustName = NewBox(this, "txtCustName", QString(10, u'漢'));
    txtCustName->setReadOnly(true);

    // The Recreate kind gets no name box, so txtAccHinName stays null and later uses check it.
    lblAccHin = new QLabel(QString::fromUtf8(kind_ == SearchScreenKind::Recreate ? "商品ｺｰﾄﾞ" : "商品名"), this);
    lblAccHin->setObjectName("Label1_5");
    txtAccHinCD = NewBox(this, "txtAccHinCD", QString(25, u'W'));
    cmdSSansho = NewButton(this, "cmdSSansho", "参照");
    txtAccHinName = nullptr;
    if (kind_ != SearchScreenKind::Recreate) {
        // A product name of 60 bytes; in the entry program a name beyond 40
        // bytes is shown smaller (txtAccHinName_Change).
        txtAccHinName = NewBox(this, "txtAccHinName", QString(30, u'漢'));
        // The box is fitted twice, for 20 full-width characters in the screen font and for 30 in
        // the 9-point font, the two sizes txtAccHinName_Change switches between.
        if (kind_ == SearchScreenKind::Entry) {
            txtAccHinName->setMinimumWidth(0);
            FitBoxWidth(txtAccHinName, QString(20, u'漢'));
            FitBoxWidth(txtAccHinName, QString(30, u'漢'), ScreenFont(kGothicFace, kSmallProductNamePt));
        }
        txtAccHinName->setReadOnly(true);
    }
    auto* lblOdr = new QLabel(QString::fromUtf8("注文№"), this);
    lblOdr->setObjectName("Label1_2");
    txtOdrNo = NewBox(this, "txtOdrNo", QString(23, u'W'));
    auto* lblMfact = new QLabel(QString::fromUtf8("製造№"), this);
    lblMfact->setObjectName("Label1_9");
    txtMfactNo = NewBox(this, "txtMfactNo", QString(19, u'W'));
    auto* lblPayKey = new QLabel(QString::fromUtf8("納品ｷｰ№"), this);
    lblPayKey->setObjectName("lblPayKeyNo");
    txtPayKeyNo = NewBox(this, "txtPayKeyNo", QString(23, u'W'));

    Frame1_2 = new QGroupBox(QString::fromUtf8("並び順"), this);
    Frame1_2->setObjectName("Frame1_2");
    auto* sortGrid = new QGridLayout(Frame1_2);
    for (int c = 0; c < 5; ++c) {
        auto* head = new QLabel(QString::fromUtf8(kSortPositions[c]), Frame1_2);
        head->setObjectName(QString("lblSort_%1").arg(c));
        head->setAlignment(Qt::AlignCenter);
        sortGrid->addWidget(head, 0, c + 1);
        // Button ids are row numbers 0 to 4, so checkedId gives a column's key row, or -1 when
        // none is checked.
        picSort[c] = new QButtonGroup(Frame1_2);
        picSort[c]->setObjectName(QString("picSort_%1").arg(c));
        picSort[c]->setExclusive(true);
    }
    for (int r = 0; r < 5; ++r) {
        auto* title = new QLabel(QString::fromUtf8(kSortTitles[r]), Frame1_2);
        title->setObjectName(QString("lblSortTitle_%1").arg(r));
        sortGrid->addWidget(title, r + 1, 0);
        for (int c = 0; c < 5; ++c) {
            auto* opt = new QRadioButton(Frame1_2);
            // Names number columns from 1, as col does in optSortKey_Click, SelectSortKey and
            // SelectedSortRow.
            opt->setObjectName(QString("optSortKey%1_%2").arg(c + 1).arg(r));
            picSort[c]->addButton(opt, r);
            sortGrid->addWidget(opt, r + 1, c + 1, Qt::AlignCenter);
            optSortKey[c][r] = opt;
            // Connected to clicked, which setChecked does not emit, so SelectSortKey calls
            // optSortKey_Click itself.
            connect(opt, &QRadioButton::clicked, this, [this, c, r] { optSortKey_Click(c + 1, r); });
            // The filter sees each option's focus reason, used by sortOptionGotFocus.
            opt->installEventFilter(this);
        }
    }

    cmdList = NewButton(this, "cmdList", "一 覧");
    cmdExit = NewButton(this, "cmdExit", "戻　る");
    // StatusPanels are addressed by these names; DATE is the one this screen writes.
    stbMain = new StatusPanels({"MSG", "USERID", "DATE"}, this);
    stbMain->setObjectName("stbMain");

    auto* form = new QGridLayout;
    int row = 0;
    form->addWidget(tabDate, row++, 0, 1, 4);
    auto* dates = new QHBoxLayout;
    dates->addWidget(txtFromDate);
    dates->addWidget(lblFrom);
    dates->addWidget(txtToDate);
    dates->addStretch(1);
    form->addWidget(lblDate, row, 0);
    form->addLayout(dates, row++, 1, 1, 3);
    form->addWidget(lblCust, row, 0);
    form->addWidget(txtCustCD, row, 1);
    form->addWidget(cmdTSansho, row, 2);
    form->addWidget(txtCustName, row++, 3);
    form->addWidget(lblAccHin, row, 0);
    form->addWidget(txtAccHinCD, row, 1);
    form->addWidget(cmdSSansho, row, 2);
    if (txtAccHinName)
        form->addWidget(txtAccHinName, row, 3);
    // The product row is used even without a name box, keeping later rows in place.
    ++row;
    form->addWidget(lblOdr, row, 0);
    form->addWidget(txtOdrNo, row++, 1);
    form->addWidget(lblMfact, row, 0);
    form->addWidget(txtMfactNo, row++, 1);
    form->addWidget(lblPayKey, row, 0);
    form->addWidget(txtPayKeyNo, row++, 1);
    auto* note = new QLabel(QString::fromUtf8("※全得意先または全期間を指定する場合は\n各項目を未入力にしてください。"), this);
    form->addWidget(note, row++, 0, 1, 4);
    form->addWidget(Frame1_2, row++, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdList);
    buttons->addWidget(cmdExit);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttons);
    outer->addWidget(stbMain);
    // A fixed dialog: its size is always the one its form asks for.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Focus order: the tab strip, the boxes, the sort grid column by column,
    // then the two buttons.
    std::vector<QWidget*> order{tabDate, txtFromDate, txtToDate, txtCustCD, cmdTSansho, txtCustName,
                                txtAccHinCD, cmdSSansho};
    if (txtAccHinName)
        order.push_back(txtAccHinName);
    for (QWidget* w : {static_cast<QWidget*>(txtOdrNo), static_cast<QWidget*>(txtMfactNo),
                       static_cast<QWidget*>(txtPayKeyNo)})
        order.push_back(w);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r)
            order.push_back(optSortKey[c][r]);
    order.push_back(cmdList);
    order.push_back(cmdExit);
    // Each pair is chained, so the list order becomes the Tab order.
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Input discipline: code boxes single-byte and cut to their byte limits;
    // the date boxes six digits; the name boxes only shown.
    auto code = [](QLineEdit* box, int bytes) {
        ApplyTextBoxRule(box, {TextKeyFilter::SingleByte, TextChangeFilter::SingleByte, TextFocusForm::None, bytes, "", DateModeYYMMDD});
    };
    code(txtCustCD, 12);
    code(txtAccHinCD, 25);
    code(txtOdrNo, 23);
    code(txtMfactNo, 19);
    code(txtPayKeyNo, 23);
    // The name boxes are read-only, yet are still limited to 20 and 60 bytes.
    ApplyTextBoxRule(txtCustName, {TextKeyFilter::Limit, TextChangeFilter::None, TextFocusForm::None, 20, "", DateModeYYMMDD});
    if (txtAccHinName)
        ApplyTextBoxRule(txtAccHinName, {TextKeyFilter::Limit, TextChangeFilter::None, TextFocusForm::None, 60, "", DateModeYYMMDD});
    // The Entry kind always has the name box, since it is made for every kind but Recreate.
    if (kind_ == SearchScreenKind::Entry) {
        // A long product name still fits the box.
        connect(txtAccHinName, &QLineEdit::textChanged, this, [this] { txtAccHinName_Change(); });
        // Applied once at build so the box starts at the size its current text calls for.
        txtAccHinName_Change();
    }
    WatchSearchDateBoxes(this, {txtFromDate, txtToDate}, cmdExit);
    // Focus leaving these two boxes is handled in eventFilter.
    txtCustCD->installEventFilter(this);
    txtAccHinCD->installEventFilter(this);

    InstallKeyPreview(this, {nullptr, ConditionScreenEnter});

    // A click on a new tab emits tabBarClicked before the index changes, so tabDate_Click then
    // sees the old tab; the later currentChanged call corrects the label. Clicking the current tab
    // emits only tabBarClicked.
    connect(tabDate, &QTabBar::currentChanged, this, [this](int) { tabDate_Click(); });
    connect(tabDate, &QTabBar::tabBarClicked, this, [this](int) { tabDate_Click(); });
    connect(cmdList, &QPushButton::clicked, this, [this] { cmdList_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(cmdTSansho, &QPushButton::clicked, this, [this] { cmdTSansho_Click(); });
    connect(cmdSSansho, &QPushButton::clicked, this, [this] { cmdSSansho_Click(); });
}

void SC030010::AdjustLayout() { stbMain->SetText("DATE", ""); }

void SC030010::ShowConditions()
{
    SetText(txtCustCD, SrchCustCD);
    SetText(txtCustName, SrchCustName);
    // A SrchDateKind matching no key leaves the current tab, the first after buildForm; setting
    // the same index emits no signal, hence the direct tabDate_Click after.
    for (int i = 0; i < 3; ++i)
        if (SrchDateKind == kTabKeys[i])
            tabDate->setCurrentIndex(i);
    tabDate_Click();
    SetText(txtFromDate, SrchFromDate);
    SetText(txtToDate, SrchToDate);
    SetText(txtAccHinCD, SrchAccHinCD);
    // Skipped for Recreate, where the box is null.
    SetText(txtAccHinName, SrchAccHinName);
    SetText(txtOdrNo, SrchOdrNo);
    SetText(txtMfactNo, SrchMFactNo);
    SetText(txtPayKeyNo, SrchPayKeyNo);
    // Positions 1 to 5 are applied in order, each through the uniqueness rule, so if two positions
    // name the same key the later one keeps it and the earlier column moves to a free key. A
    // result below 1 from SortKeyNumber leaves that column unchecked.
    for (int p = 1; p <= 5; ++p) {
        const int row = SortKeyNumber(SrchSortKeys[static_cast<std::size_t>(p - 1)]) - 1;
        if (row >= 0)
            SelectSortKey(p, row);
    }
    // Filled last, after the conditions are shown.
    stbMain->SetText("DATE", TodayString());
}

void SC030010::StoreConditions()
{
    SrchCustCD = Text(txtCustCD);
    SrchCustName = Text(txtCustName);
    SrchFromDate = Text(txtFromDate);
    SrchToDate = Text(txtToDate);
    SrchAccHinCD = Text(txtAccHinCD);
    // Without a name box the stored name is left as it was.
    if (txtAccHinName)
        SrchAccHinName = Text(txtAccHinName);
    SrchOdrNo = Text(txtOdrNo);
    SrchMFactNo = Text(txtMfactNo);
    SrchPayKeyNo = Text(txtPayKeyNo);
    // A column with no checked option leaves its SrchSortKeys entry unchanged.
    for (int r = 0; r < 5; ++r)
        for (int c = 1; c <= 5; ++c)
            if (optSortKey[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r)]->isChecked())
                SrchSortKeys[static_cast<std::size_t>(c - 1)] = kSortKeyNames[static_cast<std::size_t>(r)];
    // The tab's key, not its caption, is stored, which is what ShowConditions matches.
    SrchDateKind = tabDate->tabData(tabDate->currentIndex()).toString().toStdString();
}

void SC030010::cmdList_Click()
{
    StoreConditions();
    // GoToList tells the caller whether the list comes next.
    GoToList = 1;
    accept();
}

void SC030010::cmdExit_Click()
{
    if (kind_ != SearchScreenKind::Recreate)
        StoreConditions();
    GoToList = 0;
    // done rather than reject, because reject is overridden to click this button and would
    // recurse.
    done(QDialog::Rejected);
}

// Escape and the window close come here; for kinds other than Entry nothing happens and the dialog
// stays open.
void SC030010::reject()
{
    // Only the entry program's screen has 戻　る as its cancel button.
    if (kind_ == SearchScreenKind::Entry)
        cmdExit->click();
}

void SC030010::cmdTSansho_Click()
{
    std::string code, name;
    // A picker result is taken only on success with a non-empty code; focus returns to the code
    // box either way.
    if (RunCustomerPicker(Text(txtCustCD), code, name) && !code.empty()) {
        SetText(txtCustCD, code);
        SetText(txtCustName, name);
    }
    txtCustCD->setFocus();
}

void SC030010::cmdSSansho_Click()
{
    std::string code, name, kanName;
    // The product picker is given the current customer code too; the kanName result is preferred
    // and name is used only when it is blank.
    if (RunProductPicker(Text(txtCustCD), Text(txtAccHinCD), code, name, kanName) && !code.empty()) {
        SetText(txtAccHinCD, code);
        if (txtAccHinName) {
            SetText(txtAccHinName, kanName);
            if (IsBlank(Text(txtAccHinName)))
                SetText(txtAccHinName, name);
        }
        // The pair the name came from, which accHinCDLostFocus compares against.
        pickedCustCD_ = Text(txtCustCD);
        pickedAccHinCD_ = Text(txtAccHinCD);
    }
    txtAccHinCD->setFocus();
}

int SC030010::SelectedSortRow(int col) const
{
    return picSort[static_cast<std::size_t>(col - 1)]->checkedId();
}

void SC030010::SelectSortKey(int col, int row)
{
    // setChecked does not emit clicked, so the uniqueness rule is run here directly.
    optSortKey[static_cast<std::size_t>(col - 1)][static_cast<std::size_t>(row)]->setChecked(true);
    optSortKey_Click(col, row);
}

void SC030010::optSortKey_Click(int col, int row)
{
    // Example: columns 1 to 5 hold rows 0 to 4 and column 1 is clicked on row 2. Column 3 held row
    // 2, so m is 3. Row 0 is held by no column other than 1 and 3, so column 3 takes row 0, and
    // the two columns swap keys. The recursive call for column 3 finds no other column on row 0
    // and stops.
    for (int m = 1; m <= 5; ++m) {
        if (m == col || SelectedSortRow(m) != row)
            continue;
        // Column m held the key now chosen: it takes the key nobody else uses.
        for (int free = 0; free < 5; ++free) {
            if (free == row)
                continue;
            bool used = false;
            for (int o = 1; o <= 5 && !used; ++o)
                used = (o != col && o != m && SelectedSortRow(o) == free);
            if (!used) {
                SelectSortKey(m, free);
                break;
            }
        }
        // Stops after the first displaced column: each move leaves a key in at most one column, so
        // no other column can hold row. The chosen row is skipped and the three other columns hold
        // at most three rows, so a free one is always found.
        return;
    }
}

void SC030010::tabDate_Click()
{
    // The label always shows the caption of the current tab.
    lblDate->setText(tabDate->tabText(tabDate->currentIndex()));
}

bool SC030010::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (auto* opt = qobject_cast<QRadioButton*>(o))
            sortOptionGotFocus(opt, static_cast<QFocusEvent*>(e)->reason());
    } else if (e->type() == QEvent::FocusOut) {
        if (o == txtCustCD)
            custCDLostFocus();
        else if (o == txtAccHinCD)
            accHinCDLostFocus();
    }
    // The event is never consumed here; it always goes on to QDialog's handling.
    return QDialog::eventFilter(o, e);
}

void SC030010::sortOptionGotFocus(QRadioButton* opt, Qt::FocusReason reason)
{
    // Tab and Enter reach a sort column at the key it holds, as with any
    // group of option buttons; a click or an arrow key picks its own.
    if (opt->isChecked() || reason == Qt::MouseFocusReason)
        return;
    for (QButtonGroup* group : picSort) {
        if (!group->buttons().contains(opt))
            continue;
        // Deferred until the current focus change has been delivered; with opt as context, the
        // call is dropped if opt is destroyed first.
        QTimer::singleShot(0, opt, [group] {
            QAbstractButton* held = group->checkedButton();
            if (held && !held->hasFocus())
                held->setFocus(Qt::TabFocusReason);
        });
        return;
    }
}

void SC030010::custCDLostFocus()
{
    // Trailing blanks are trimmed; an empty code clears the name without a lookup.
    const std::string code = RTrimAsciiBlanks(Text(txtCustCD));
    SetText(txtCustName, code.empty() ? std::string() : GetCustName(code));
}

void SC030010::txtAccHinName_Change()
{
    if (!txtAccHinName)
        return;
    QFont f = txtAccHinName->font();
    // More than 40 bytes by SjisByteLen gives the 9-point font, otherwise 12; for example 21
    // full-width characters are 42 bytes and shrink the text.
    f.setPointSize(SjisByteLen(Text(txtAccHinName)) > 40 ? kSmallProductNamePt : 12);
    txtAccHinName->setFont(f);
}

void SC030010::accHinCDLostFocus()
{
    if (!txtAccHinName)
        return;
    // Raw texts are compared, so any change to either box, even a trailing space, clears the
    // picked name.
    if (Text(txtCustCD) != pickedCustCD_ || Text(txtAccHinCD) != pickedAccHinCD_)
        SetText(txtAccHinName, "");
}

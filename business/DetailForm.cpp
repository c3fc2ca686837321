/*
 * Builds the shipment detail form and the rules its screens share. A table of twips places
 * positions every named control, and small helpers make locked boxes, plated captions and shapes.
 * BuildDetailForm lays these out on a dialog and chains the tab order. The remark tabs keep three
 * boxes' texts in remarkTexts at t, t + 3 and t + 6, with remarkTab naming the tab the boxes show;
 * SwitchRemarkTab saves those slots before filling the boxes from the new tab's slots.
 * EditableDetailForm::BuildEditRules, called after BuildDetailForm, adds 更新, key filters, change
 * rules and focus rules, which send entering and leaving of the date, quantity and price boxes to
 * handlers that validate, reformat and recompute the amount. The screenshot helpers open the
 * installation with message boxes in test mode, pick a line and save a grab of the form as PNG.
 */
#include "DetailForm.h"

#include "BoxFocusRules.h"
#include "FixedDialog.h"
#include "GridControl.h"
#include "MsgBox.h"
#include "SC030310Rules.h"
#include "ScreenLook.h"
#include "ShipGauge.h"
#include "SjisText.h"
#include "StatusPanels.h"
#include "bDAO.h"
#include "bDate.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bScreen.h"
#include "bStartup.h"
#include "bValue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// S reads a box's current text as a std::string; every handler below reads boxes through it.
std::string S(const QLineEdit* box) { return box->text().toStdString(); }

// Only the Base role (the edit area's background) changes; the number is in 0x00BBGGRR order and
// VbColor turns it into a colour.
void SetBackColor(QLineEdit* box, unsigned bgr)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, VbColor(bgr));
    box->setPalette(p);
}

// The dark plate the field captions stand on.
constexpr unsigned kPlateColor = 0x804000;

// Where the form's controls stand, in twips as the form was designed:
// left, top, width, height. Children of Picture1 are placed in it.
struct Place {
    // The object name the control gets; PlaceOf, DetailFormRect and the findChild lookups in
    // ShowBarcodeRow all match on it.
    const char* name;
    // Twips, turned into pixels only at lookup: for example, x 1320 becomes (1320 + 7) / 15 = 88
    // pixels.
    int x, y, w, h;
};
// PlaceOf searches this table from the top, so when a name occurs twice, only its first entry is
// ever used.
constexpr Place kPlaces[] = {
    // Boxes.
    {"txtCustCD", 1320, 180, 1575, 360},      {"txtCustName", 2940, 180, 3795, 360},
    {"txtAccHinCD", 1350, 720, 3105, 360},    {"txtAccHinName", 4500, 720, 7365, 360},
    {"txtAccTan", 1350, 1140, 3105, 360},     {"txtCurrCD1", 4500, 1140, 615, 375},
    {"txtUnit", 5970, 1140, 555, 360},        {"txtReadTime", 7740, 1140, 435, 360},
    {"txtMfactNo", 9360, 1140, 2505, 360},    {"txtF014", 1620, 1560, 2835, 360},
    {"txtF082", 6120, 1560, 4710, 360},       {"txtCustSecCD", 1680, 2100, 1095, 360},
    {"txtCustSecName", 2820, 2100, 5040, 360}, {"txtKobaiTanto", 9420, 2100, 1860, 360},
    {"txtOdrNo", 1320, 2640, 2895, 360},      {"txtPayKeyNo", 5760, 2640, 2895, 360},
    {"txtPayNo", 10140, 2640, 1335, 360},     {"txtLimDate", 3180, 3420, 1095, 360},
    {"txtAnsLimDate", 5700, 3420, 1095, 360}, {"txtShpDate", 8220, 3420, 1095, 360},
    {"txtArvExpDate", 10740, 3420, 1095, 360}, {"txtPayDstCD", 1380, 4200, 1095, 285},
    {"txtPayDstName", 2520, 4200, 3735, 285}, {"lblMstPayDstName", 2280, 4590, 4095, 315},
    {"txtAccVal", 8100, 4140, 2715, 360},     {"txtIndVal", 8100, 4560, 2715, 360},
    {"ggeShpSts", 7860, 5100, 3735, 345},     {"txtShpVal", 8100, 5700, 2715, 360},
    {"txtZanVal", 8100, 6120, 2715, 360},     {"txtShpKin", 8100, 6600, 3195, 360},
    {"txtCurrCD", 11340, 6600, 495, 375},     {"TabStrip1", 120, 5250, 5775, 2115},
    {"Picture1", 180, 5610, 5655, 1635},      {"cmdRegist", 8940, 7260, 1635, 375},
    {"cmdExit", 10680, 7260, 1275, 375},      {"stbMain", 0, 7710, 12090, 420},
    // The slip number of the change program's screen and the inquiry's
    // view, at the top of the quantity column.
    {"txtShpNo", 8100, 180, 2715, 360},
    // Inside Picture1.
    {"txtBarCD", 1680, 30, 3915, 360},        {"txtBiko", 1680, 420, 3915, 360},
    {"txtKanBiko", 1680, 780, 3915, 780},     {"lblBarCD2", 60, 30, 1572, 360},
    {"lblBarCD", 60, 30, 1572, 360},          {"shpBiko0", 60, 420, 1572, 500},
    {"shpBiko1", 60, 780, 1572, 768},         {"lblBiko0", 60, 420, 1572, 360},
    {"lblBiko1", 60, 780, 1572, 768},         {"lblBiko2", 60, 420, 1572, 1128},
    // Field captions, each on its plate left of its box.
    {"Label7", 120, 180, 1155, 360},          {"Label1_12", 120, 720, 1185, 360},
    {"lblAccTan", 120, 1140, 1185, 360},      {"Label1_14", 5160, 1140, 765, 360},
    {"Label1_19", 6570, 1140, 1125, 360},     {"Label1_7", 8220, 1140, 1095, 360},
    {"Label1_2", 120, 1560, 1455, 360},       {"Label1_18", 4500, 1560, 1575, 360},
    {"Label1_5", 120, 2100, 1515, 360},       {"Label1_3", 7905, 2100, 1470, 360},
    {"Label1_1", 120, 2640, 1155, 360},       {"Label1_4", 4260, 2640, 1455, 360},
    {"Label1_0", 8700, 2640, 1395, 360},      {"Label3_1", 120, 3420, 1815, 360},
    {"Label1_15", 1980, 3420, 1155, 360},     {"Label1_11", 4320, 3420, 1335, 360},
    {"Label1_16", 6840, 3420, 1335, 360},     {"Label1_17", 9360, 3420, 1335, 360},
    {"Label1_21", 120, 4200, 1215, 285},      {"Label1_27", 6480, 4140, 1575, 360},
    {"Label1_29", 6480, 4560, 1575, 360},     {"Label1_8", 6480, 5100, 1335, 345},
    {"Label1_28", 6480, 5700, 1575, 360},     {"Label1_30", 6480, 6120, 1575, 360},
    {"Label1_9", 6480, 6600, 1575, 360},      {"lblShpNo", 6960, 180, 1095, 360},
};

// This is a linear strcmp scan. txtCustCD's {1320, 180, 1575, 360} gives the pixel rectangle (88,
// 12, 105, 24). An unknown name gives an empty QRect, which puts the widget at the parent's corner
// with no size.
QRect PlaceOf(const char* name)
{
    for (const Place& p : kPlaces)
        if (std::strcmp(p.name, name) == 0)
            return {Twips(p.x), Twips(p.y), Twips(p.w), Twips(p.h)};
    return {};
}

// The object name is set before the geometry, so that the name and the place always come from the
// same table entry. The widget is returned so that it can be placed while it is created.
template <typename W> W* Placed(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(PlaceOf(name));
    return widget;
}

// Every box starts locked: grey, read-only and reached only by a click. The customer code and name
// are recoloured after SetFieldLocked, because SetFieldLocked paints the back colour itself, so a
// later SetFieldLocked call on either box turns it grey or white again.
QLineEdit* MakeBox(QWidget* parent, const char* name, Qt::Alignment align = Qt::AlignLeft)
{
    auto* box = Placed(new QLineEdit(parent), name);
    box->setFont(DetailBoxFont());
    box->setAlignment(align | Qt::AlignVCenter);
    SetFieldLocked(box, true);
    ShowTextFromStart(box);
    const std::string n = name;
    if (n == "txtCustCD" || n == "txtCustName")
        SetBackColor(box, kFixedBackColor);
    return box;
}

void Plate(QWidget* w)
{
    // QLabel and QFrame do not paint their Window colour unless autoFillBackground is on, so
    // without this line the plate would not show.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, VbColor(kPlateColor));
    p.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(p);
}

// A field caption: white on its plate, in the form's font.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = Placed(new QLabel(QString::fromUtf8(text), parent), name);
    label->setAlignment(Qt::AlignCenter);
    Plate(label);
    return label;
}

// A shape behind captions: the plate colour, so a caption smaller than its
// shape leaves no strip of another colour.
QFrame* MakeShape(QWidget* parent, const char* name)
{
    auto* shape = Placed(new QFrame(parent), name);
    Plate(shape);
    return shape;
}

} // namespace

QRect DetailFormRect(const char* name) { return PlaceOf(name); }

void SetFieldLocked(QLineEdit* box, bool locked)
{
    // A null box is ignored.
    if (!box)
        return;
    SetBackColor(box, locked ? kLockedBackColor : kUnlockedBackColor);
    box->setReadOnly(locked);
    // A locked box keeps ClickFocus, so Tab and Enter pass it by but a click can still put the
    // cursor in it.
    box->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
}

// A child that is not found by its name is skipped without any error. With the row shown, shpBiko0
// is Twips(500) = 33 pixels high; with it hidden, it is Twips(360) = 24 pixels high.
void ShowBarcodeRow(QWidget* remarkArea, bool visible)
{
    if (!remarkArea)
        return;
    auto show = [remarkArea](const char* name, bool on) {
        if (auto* w = remarkArea->findChild<QWidget*>(QString::fromLatin1(name)))
            w->setVisible(on);
    };
    show("lblBarCD", visible);
    show("lblBarCD2", visible);
    show("txtBarCD", visible);
    show("lblBiko0", !visible);
    show("lblBiko1", !visible);
    show("lblBiko2", visible);
    if (auto* shape = remarkArea->findChild<QWidget*>(QStringLiteral("shpBiko0"))) {
        QRect g = shape->geometry();
        g.setHeight(Twips(visible ? 500 : 360));
        shape->setGeometry(g);
    }
}

void SetPointSize(QWidget* widget, double pointSize)
{
    QFont f = widget->font();
    // The box change rules call this on every edit, so setFont runs only when the size really
    // differs.
    if (f.pointSizeF() == pointSize)
        return;
    f.setPointSizeF(pointSize);
    widget->setFont(f);
}

QFont DetailFormFont(double pointSize, bool bold) { return ScreenFont(kMinchoFace, pointSize, bold); }

void OnBoxChange(QLineEdit* box, std::function<void(QLineEdit*)> rule)
{
    // The flag lives in a shared_ptr, so that every call of the connected lambda sees the same
    // flag. While the rule runs, a textChanged that the rule causes with its own setText returns
    // at once instead of recursing.
    auto busy = std::make_shared<bool>(false);
    // Using the box as the context object ends the connection when the box is destroyed.
    QObject::connect(box, &QLineEdit::textChanged, box, [box, rule = std::move(rule), busy] {
        if (*busy)
            return;
        *busy = true;
        rule(box);
        *busy = false;
    });
}

QFont DetailBoxFont(double pointSize) { return ScreenFont(kGothicFace, pointSize); }

void ShipmentDetailForm::BuildDetailForm(QDialog* screen, const QString& caption)
{
    // form is set first, because Snapshot, LoadDetailScreen, ConnectTabsAndExit and BuildEditRules
    // all use it.
    form = screen;
    screen->setWindowTitle(caption);
    MakeFixedDialog(screen, WindowClose::AsEscape);
    // 12090 x 8130 twips come to 806 x 542 pixels.
    screen->setFixedSize(Twips(12090), Twips(8130));
    screen->setFont(DetailFormFont());

    // Customer, product, price and the order's EDI kinds.
    MakeLabel(screen, "Label7", "得意先");
    txtCustCD = MakeBox(screen, "txtCustCD");
    txtCustName = MakeBox(screen, "txtCustName");
    MakeLabel(screen, "Label1_12", "商品名");
    txtAccHinCD = MakeBox(screen, "txtAccHinCD");
    txtAccHinName = MakeBox(screen, "txtAccHinName");
    lblAccTan = MakeLabel(screen, "lblAccTan", "単　価");
    txtAccTan = MakeBox(screen, "txtAccTan", Qt::AlignRight);
    txtCurrCD1 = MakeBox(screen, "txtCurrCD1");
    MakeLabel(screen, "Label1_14", "単位");
    txtUnit = MakeBox(screen, "txtUnit");
    MakeLabel(screen, "Label1_19", "ﾘｰﾄﾞﾀｲﾑ");
    txtReadTime = MakeBox(screen, "txtReadTime", Qt::AlignRight);
    MakeLabel(screen, "Label1_7", "製造№");
    txtMfactNo = MakeBox(screen, "txtMfactNo");
    MakeLabel(screen, "Label1_2", "単価区分");
    txtF014 = MakeBox(screen, "txtF014");
    MakeLabel(screen, "Label1_18", "決済条件区分");
    txtF082 = MakeBox(screen, "txtF082");

    // Orderer, keys and dates.
    MakeLabel(screen, "Label1_5", "発注部門");
    txtCustSecCD = MakeBox(screen, "txtCustSecCD");
    txtCustSecName = MakeBox(screen, "txtCustSecName");
    MakeLabel(screen, "Label1_3", "購買担当");
    txtKobaiTanto = MakeBox(screen, "txtKobaiTanto");
    MakeLabel(screen, "Label1_1", "注文№");
    txtOdrNo = MakeBox(screen, "txtOdrNo");
    lblPayKeyNO = MakeLabel(screen, "Label1_4", "納品ｷｰ№");
    txtPayKeyNo = MakeBox(screen, "txtPayKeyNo");
    MakeLabel(screen, "Label1_0", "納入№");
    txtPayNo = MakeBox(screen, "txtPayNo");

    // This caption is a plain label on the form's own background, not on a plate.
    auto* dates = Placed(new QLabel(QStringLiteral("納期と出荷日"), screen), "Label3_1");
    dates->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblLimDate = MakeLabel(screen, "Label1_15", "指定納期");
    txtLimDate = MakeBox(screen, "txtLimDate");
    lblAnsLimDate = MakeLabel(screen, "Label1_11", "回答納期");
    txtAnsLimDate = MakeBox(screen, "txtAnsLimDate");
    lblShpDate = MakeLabel(screen, "Label1_16", "出 荷 日");
    txtShpDate = MakeBox(screen, "txtShpDate");
    lblArvExpDate = MakeLabel(screen, "Label1_17", "着荷予定");
    txtArvExpDate = MakeBox(screen, "txtArvExpDate");

    MakeLabel(screen, "Label1_21", "納入先");
    txtPayDstCD = MakeBox(screen, "txtPayDstCD");
    txtPayDstName = MakeBox(screen, "txtPayDstName");
    // This label starts with no text.
    lblMstPayDstName = Placed(new QLabel(screen), "lblMstPayDstName");
    lblMstPayDstName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The remark tabs: the strip's tabs over its pane, the remark rows in
    // Picture1 on the pane.
    const QRect strip = PlaceOf("TabStrip1");
    TabStrip1 = new QTabBar(screen);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setFont(DetailFormFont(10.5));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(false);
    TabStrip1->addTab(QStringLiteral("発注者用情報"));
    TabStrip1->addTab(QStringLiteral("受注者用情報"));
    TabStrip1->addTab(QStringLiteral(" 備考"));
    // The tab height comes from the bar's size hint, not from the table, so only the strip's top,
    // left and width follow the design.
    const int tabHeight = TabStrip1->sizeHint().height();
    TabStrip1->setGeometry(strip.x(), strip.y(), strip.width(), tabHeight);
    // Clicking a tab takes the focus, so a remark box is left (and stored)
    // before the tab changes; Tab and Enter pass it by.
    TabStrip1->setFocusPolicy(Qt::ClickFocus);
    auto* pane = new QFrame(screen);
    pane->setObjectName(QStringLiteral("TabStrip1Pane"));
    pane->setFrameShape(QFrame::StyledPanel);
    // The pane starts one pixel above the tabs' bottom edge, so the tabs overlap its frame. With a
    // tab height of 24, the strip's Twips(2115) = 141 pixels leave the pane 141 - 24 + 1 = 118
    // pixels high.
    pane->setGeometry(strip.x(), strip.y() + tabHeight - 1, strip.width(), strip.height() - tabHeight + 1);
    // lower() puts the pane behind every sibling, including Picture1, which is created later, so
    // the remark rows are drawn on it.
    pane->lower();

    Picture1 = Placed(new QWidget(screen), "Picture1");
    lblBarCD2 = MakeShape(Picture1, "lblBarCD2");
    lblBarCD = MakeLabel(Picture1, "lblBarCD", "ﾊﾞｰｺｰﾄﾞ情報");
    txtBarCD = MakeBox(Picture1, "txtBarCD");
    shpBiko[0] = MakeShape(Picture1, "shpBiko0");
    shpBiko[1] = MakeShape(Picture1, "shpBiko1");
    lblBiko[0] = MakeLabel(Picture1, "lblBiko0", "カ  ナ");
    lblBiko[1] = MakeLabel(Picture1, "lblBiko1", "漢  字");
    lblBiko[2] = MakeLabel(Picture1, "lblBiko2", "備  考");
    // The form starts in the bar-code state that ShowBarcodeRow(…, true) gives: 備  考 is shown, カ
    // ナ and 漢  字 are hidden, and shpBiko0 keeps its 500-twip height from the table.
    lblBiko[0]->hide();
    lblBiko[1]->hide();
    txtBiko = MakeBox(Picture1, "txtBiko");
    // This box does not go through MakeBox, so it sets its own font, lock and first-character
    // view.
    txtKanBiko = Placed(new MultiLineBox(Picture1), "txtKanBiko");
    txtKanBiko->setFont(DetailBoxFont(11.25));
    SetFieldLocked(txtKanBiko, true);
    ShowTextFromStart(txtKanBiko);

    // Right: slip number, quantities, the gauge, amount.
    lblShpNo = MakeLabel(screen, "lblShpNo", "出荷№");
    txtShpNo = MakeBox(screen, "txtShpNo", Qt::AlignHCenter);
    txtShpNo->setFrame(false);
    MakeLabel(screen, "Label1_27", "注文数量");
    txtAccVal = MakeBox(screen, "txtAccVal", Qt::AlignRight);
    MakeLabel(screen, "Label1_29", "納入指示数");
    txtIndVal = MakeBox(screen, "txtIndVal", Qt::AlignRight);
    MakeLabel(screen, "Label1_8", "納入状況");
    ggeShpSts = Placed(new ShipGauge(screen), "ggeShpSts");
    lblShpVal = MakeLabel(screen, "Label1_28", "出荷数量");
    txtShpVal = MakeBox(screen, "txtShpVal", Qt::AlignRight);
    MakeLabel(screen, "Label1_30", "注残数量");
    txtZanVal = MakeBox(screen, "txtZanVal", Qt::AlignRight);
    MakeLabel(screen, "Label1_9", "出荷金額");
    txtShpKin = MakeBox(screen, "txtShpKin", Qt::AlignRight);
    txtCurrCD = MakeBox(screen, "txtCurrCD");

    cmdExit = Placed(new QPushButton(QStringLiteral("戻 る"), screen), "cmdExit");
    // In a QDialog, push buttons are auto-default, so without these lines Enter would press a
    // button on its own; Enter is handled instead by the key preview that BuildEditRules installs.
    cmdExit->setAutoDefault(false);
    cmdExit->setDefault(false);

    stbMain = Placed(new StatusPanels({"MSG", "USERID", "DATE"}, screen), "stbMain");
    // The panels are looked up by their keys once and kept, so that a screen can write to them
    // directly.
    pnlMsg = stbMain->Panel("MSG");
    pnlUserId = stbMain->Panel("USERID");
    pnlDate = stbMain->Panel("DATE");

    // Tab order: top to bottom, left column first.
    QWidget* order[] = {txtCustCD, txtCustName, txtAccHinCD, txtAccHinName, txtAccTan, txtCurrCD1, txtUnit,
                        txtReadTime, txtMfactNo, txtF014, txtF082, txtCustSecCD, txtCustSecName, txtKobaiTanto,
                        txtOdrNo, txtPayKeyNo, txtPayNo, txtLimDate, txtAnsLimDate, txtShpDate, txtArvExpDate,
                        txtPayDstCD, txtPayDstName, txtShpNo, txtAccVal, txtIndVal, txtShpVal, txtZanVal,
                        txtShpKin, txtCurrCD, TabStrip1, txtBarCD, txtBiko, txtKanBiko, cmdExit};
    // Each consecutive pair is chained, starting from the second element. Locked boxes stay in the
    // chain, but their ClickFocus keeps Tab from stopping on them.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool PasteKanjiRemark(QLineEdit* box, std::int16_t& key)
{
    // Only key 22 is taken; every other key is left unchanged for the caller's next filter.
    if (key != 22)
        return false;
    // The key is consumed even when the box is read-only, so a locked box gets no paste from the
    // default handling either, and true is still returned.
    key = 0;
    if (!box->isReadOnly()) {
        box->insert(QString::fromStdString(BlankControlBytes(ClipboardText())));
    }
    return true;
}

// ---- handlers of the detail screens' boxes ------------------------------------------

void DetailExitClick(QDialog* screen)
{
    // The screen ends with the Rejected result; a null screen is ignored.
    if (screen)
        screen->done(QDialog::Rejected);
}

// The limit is the one that SetTextBoxMaxLength last gave the box.
void BarCDChange(QLineEdit* box) { SingleByteChange(box, TextBoxMaxLength(box), ""); }

void BikoChange(QLineEdit* box)
{
    SingleByteChange(box, TextBoxMaxLength(box), "");
    // The font follows the byte length: at 30 bytes it stays 12 pt, and at 31 it becomes 10.5 pt.
    SetPointSize(box, SjisByteLen(S(box)) > 30 ? 10.5 : 12);
}

void KanBikoChange(QLineEdit* box)
{
    LimitChange(box, TextBoxMaxLength(box), "");
    SetPointSize(box, SjisByteLen(S(box)) > 50 ? 11 : 12);
}

void KanBikoKeyPress(std::int16_t& keyCode)
{
    // These keys are zeroed so that they never reach the box, which keeps the kanji remark on one
    // line.
    if (keyCode == 13 || keyCode == 9 || keyCode == 10)
        keyCode = 0;
}

void SetLabelLook(QLabel* label, bool bold, unsigned foreBgr, std::optional<unsigned> plateBgr)
{
    // The current point size is kept; only the weight changes.
    label->setFont(DetailFormFont(label->font().pointSizeF(), bold));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, VbColor(foreBgr));
    // Without a plate colour, the label's Window colour stays as it was.
    if (plateBgr)
        p.setColor(QPalette::Window, VbColor(*plateBgr));
    label->setPalette(p);
}

RemarkBoxLimits RemarkLimitsOfTab(int tab)
{
    // Every tab other than 1 and 2, including 0 and out-of-range values, gets tab 3's limits of 30
    // and 60 bytes.
    switch (tab) {
    case 1:
        return {50, 100};
    case 2:
        return {50, 50};
    default:
        return {30, 60};
    }
}

// ---- the remark tabs -------------------------------------------------------------------

void ShipmentDetailForm::ShowFirstRemarkTab()
{
    // Slots 1, 4 and 7 are tab 1's texts. Neither the tab bar's index nor the limits and locks
    // change here. On an editing screen, each setText also runs that box's change rule under the
    // limits it has now.
    txtBarCD->setText(Q(remarkTexts[1]));
    txtBiko->setText(Q(remarkTexts[4]));
    txtKanBiko->setText(Q(remarkTexts[7]));
    remarkTab = 1;
}

namespace {

// With Editable on tab 2, an AccBikoKBN of 55 opens both remark boxes, 15 opens only the kana one
// (15 % 10 = 5, 15 / 10 = 1), and 51 opens only the kanji one.
void LockRemarkBoxes(ShipmentDetailForm& f, int tab, RemarkTabLocks locks)
{
    const auto lock = [&f](bool barCD, bool biko, bool kanBiko) {
        SetFieldLocked(f.txtBarCD, barCD);
        SetFieldLocked(f.txtBiko, biko);
        SetFieldLocked(f.txtKanBiko, kanBiko);
    };
    switch (locks) {
    case RemarkTabLocks::None:
        return;
    case RemarkTabLocks::ReadOnly:
        lock(true, true, true);
        return;
    case RemarkTabLocks::ViewMode:
        // On tab 3, ViewMode changes no lock.
        if (tab != 3)
            lock(true, true, true);
        return;
    case RemarkTabLocks::Editable:
        if (tab == 1)
            lock(false, false, false);
        else if (tab == 2)
            // The supplier remarks are the user's only where the line itself
            // is their source.
            lock(false, CompanyInfo.AccBikoKBN % 10 != 5, CompanyInfo.AccBikoKBN / 10 != 5);
        else
            lock(true, false, false);
        return;
    }
}

} // namespace

void ShipmentDetailForm::SwitchRemarkTab(RemarkTabLocks locks)
{
    // The mouse wheel over the tabs changes the tab without moving the
    // focus, also in a window that is not the active one: the screen's
    // remark box that has its focus is left first, as a click on a tab
    // leaves it, so a kanji remark is kept full-width.
    if (locks != RemarkTabLocks::None)
        StoreFocusedRemarkBox(form ? form->focusWidget() : nullptr);
    // The boxes still hold the texts of remarkTab, not of the newly selected tab, so they are
    // saved under the old tab's slots first.
    const int t = remarkTab;
    remarkTexts[t] = RTrimAsciiBlanks(S(txtBarCD));
    remarkTexts[t + 3] = RTrimAsciiBlanks(S(txtBiko));
    remarkTexts[t + 6] = RTrimAsciiBlanks(S(txtKanBiko));

    // currentIndex is -1 when the bar has no tab. That gives 0 here, and the method returns after
    // saving, with nothing else changed.
    const int s = TabStrip1->currentIndex() + 1;
    if (s < 1 || s > 3)
        return;
    ShowBarcodeRow(Picture1, s != 3);
    // The limits are set before the boxes are filled, so that the change rules cut the new texts
    // to the new tab's limits. Going from tab 1 to tab 3, the texts go into slots 1, 4 and 7 and
    // come from slots 3, 6 and 9.
    const RemarkBoxLimits limits = RemarkLimitsOfTab(s);
    SetTextBoxMaxLength(txtBiko, limits.biko);
    SetTextBoxMaxLength(txtKanBiko, limits.kanBiko);
    LockRemarkBoxes(*this, s, locks);
    txtBarCD->setText(Q(remarkTexts[s]));
    txtBiko->setText(Q(remarkTexts[s + 3]));
    txtKanBiko->setText(Q(remarkTexts[s + 6]));
    remarkTab = s;
}

void ShipmentDetailForm::StoreRemarkBox(QLineEdit* box)
{
    // The slots are those of the tab the boxes show, not of the tab the bar has selected.
    const int t = remarkTab;
    if (box == txtBarCD) {
        remarkTexts[t] = RTrimAsciiBlanks(S(box));
    } else if (box == txtBiko) {
        remarkTexts[t + 3] = RTrimAsciiBlanks(S(box));
    } else if (box == txtKanBiko) {
        // On an editing screen, this setText runs KanBikoChange, so the kanji text is cut to its
        // limit before it is stored.
        box->setText(Q(KanjiRemarkText(S(box))));
        remarkTexts[t + 6] = RTrimAsciiBlanks(S(box));
    }
}

void ShipmentDetailForm::StoreFocusedRemarkBox(QWidget* focused)
{
    // The static_cast is sound because the pointer has just matched one of the three remark box
    // members.
    if (focused && (focused == txtBarCD || focused == txtBiko || focused == txtKanBiko))
        StoreRemarkBox(static_cast<QLineEdit*>(focused));
}

// ---- load and exit ---------------------------------------------------------------------

void ShipmentDetailForm::LoadDetailScreen(const std::function<void()>& init, const std::function<void()>& display)
{
    // The wait cursor covers the centring and both steps, and init always runs before display.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    CenterForm(form);
    init();
    display();
    QGuiApplication::restoreOverrideCursor();
}

void ShipmentDetailForm::ConnectTabsAndExit(std::function<void()> tabClick, std::function<void()> exitClick)
{
    // form is the context object, so both connections end when the form is destroyed.
    QObject::connect(TabStrip1, &QTabBar::currentChanged, form, std::move(tabClick));
    QObject::connect(cmdExit, &QPushButton::clicked, form, std::move(exitClick));
}

// grab renders the form with all its children as they are now.
QImage ShipmentDetailForm::Snapshot() const { return form->grab().toImage(); }

// ---- the editing screens -------------------------------------------------------------

void EditableDetailForm::BuildEditRules(DetailRuleChoices choices)
{
    // The choices are kept for the whole life of the screen. Their number, arrivalDate and
    // priceOnArrival are called without a check, so a screen must set all three; singleByteKeys
    // and ownKeys may be left empty.
    choices_ = std::move(choices);

    cmdRegist = new QPushButton(QStringLiteral("更新"), form);
    cmdRegist->setObjectName(QStringLiteral("cmdRegist"));
    cmdRegist->setGeometry(DetailFormRect("cmdRegist"));
    cmdRegist->setAutoDefault(false);
    cmdRegist->setDefault(false);
    // 更新 is put into the existing chain between the kanji remark and 戻 る.
    QWidget::setTabOrder(txtKanBiko, cmdRegist);
    QWidget::setTabOrder(cmdRegist, cmdExit);

    // The remark limits are those of tab 1 and follow the tab.
    SetTextBoxMaxLength(txtBarCD, 23);
    const RemarkBoxLimits limits = RemarkLimitsOfTab(1);
    SetTextBoxMaxLength(txtBiko, limits.biko);
    SetTextBoxMaxLength(txtKanBiko, limits.kanBiko);

    // findChildren searches the whole tree, so the boxes inside Picture1 are covered too; a box
    // created after this call gets no key rules.
    for (QLineEdit* box : form->findChildren<QLineEdit*>())
        InstallKeyPress(box, [this](QLineEdit* b, std::int16_t& k) { keyRules(b, k); });
    OnBoxChange(txtBarCD, BarCDChange);
    OnBoxChange(txtBiko, BikoChange);
    OnBoxChange(txtKanBiko, KanBikoChange);
    // A long product name gets a smaller font.
    OnBoxChange(txtAccHinName, [](QLineEdit* b) { SetPointSize(b, SjisByteLen(S(b)) > 50 ? 11 : 12); });

    // Only the seven boxes watched below report entering and leaving; the others have no focus
    // rules.
    focusRules_ = new BoxFocusRules(
        form, [this](QLineEdit* box) { boxEntered(box); },
        [this](QLineEdit* box, QWidget* next) { boxLeft(box, next); });
    for (QLineEdit* box : {txtShpDate, txtArvExpDate, txtShpVal, txtAccTan, txtBarCD, txtBiko, txtKanBiko})
        focusRules_->Watch(box);

    // Enter walks the form; on a button it presses the button.
    InstallKeyPreview(form, KeyPreview{nullptr, [](std::int16_t& key) {
                                           // Only Enter (13) is taken. It is consumed, and then
                                           // either clicks the focused button or moves the focus
                                           // on, so a button never gets Enter by Qt's default
                                           // handling.
                                           if (key != 13)
                                               return;
                                           QWidget* focused = QApplication::focusWidget();
                                           key = 0;
                                           if (auto* button = qobject_cast<QAbstractButton*>(focused))
                                               button->click();
                                           else
                                               MoveNextControl();
                                       }});
}

// The steps run in order, and each stops once the key is 0. Key 127 is dropped; Ctrl+V in the
// kanji remark is pasted; the screen's first filter runs; then the box's own filter; and ownKeys
// last. An Enter that the first filter lets through in the kanji remark is zeroed by
// KanBikoKeyPress, so ownKeys never sees it.
void EditableDetailForm::keyRules(QLineEdit* b, std::int16_t& k)
{
    if (k == 127) {
        k = 0;
        return;
    }
    if (b == txtKanBiko && PasteKanjiRemark(b, k))
        return;
    // What the screen lets through first.
    if (choices_.singleByteKeys && choices_.singleByteKeys(b))
        SingleByteKeyPress(k, "");
    else
        LimitKeyPress(b, k, TextBoxMaxLength(b), "");
    if (k == 0)
        return;
    if (b == txtKanBiko)
        KanBikoKeyPress(k);
    else if (b == txtShpDate || b == txtArvExpDate)
        DateKeyPress(b, DateModeYYMMDD, k, "");
    else if (b == txtShpVal || b == txtAccTan)
        NumberKeyPress(b, k, "");
    if (k != 0 && choices_.ownKeys)
        choices_.ownKeys(b, k);
}

void EditableDetailForm::boxEntered(QLineEdit* box)
{
    // Only the dates, the quantity and the price have entering rules; a remark box does nothing on
    // entry.
    if (box == txtShpDate)
        ShpDateGotFocus();
    else if (box == txtArvExpDate)
        ArvExpDateGotFocus();
    else if (box == txtShpVal || box == txtAccTan)
        NumberBoxGotFocus(box);
}

void EditableDetailForm::boxLeft(QLineEdit* box, QWidget* next)
{
    // Any other watched box, that is, one of the three remark boxes, keeps its text whether it is
    // locked or not.
    if (box == txtShpDate)
        ShpDateLostFocus(next);
    else if (box == txtArvExpDate)
        ArvExpDateLostFocus(next);
    else if (box == txtShpVal)
        ShpValLostFocus(next);
    else if (box == txtAccTan)
        AccTanLostFocus(next);
    else
        StoreRemarkBox(box);
}

// BoxFocusRules returns the focus, so that the focus rules do not treat the refused box as left
// and entered again.
void EditableDetailForm::FocusBack(QLineEdit* box) { focusRules_->FocusBack(box); }

std::string EditableDetailForm::GetKinFormat() const { return ::GetKinFormat(S(txtCurrCD1)); }

std::string EditableDetailForm::GetTanFormat() const { return ::GetTanFormat(S(txtCurrCD1)); }

// The rounding depends on the customer code in txtCustCD and on the amount spec of the line's
// currency.
double EditableDetailForm::RoundByFrcKBN(double amount) const
{
    return ::RoundByFrcKBN(amount, S(txtCustCD), GetKinFormat());
}

std::string EditableDetailForm::CalcArvExpDate(const std::string& shipDate, const std::string& custCD,
                                               const std::string& payDstCD) const
{
    return choices_.arrivalDate(shipDate, custCD, payDstCD);
}

double EditableDetailForm::BoxNumber(const QLineEdit* box) const
{
    return choices_.number(FormatPlainNumber(S(box)));
}

void EditableDetailForm::ShpDateGotFocus()
{
    // A read-only ship date keeps shipDateOnEntry as it was.
    if (txtShpDate->isReadOnly())
        return;
    DateGotFocus(txtShpDate, DateModeYYMMDD);
    // This is taken after DateGotFocus has turned the box into its edit form, so that it can be
    // compared with DateBoxValue when the box is left.
    shipDateOnEntry = AddCentury(S(txtShpDate));
}

void EditableDetailForm::ArvExpDateGotFocus()
{
    if (!txtArvExpDate->isReadOnly())
        DateGotFocus(txtArvExpDate, DateModeYYMMDD);
}

void EditableDetailForm::NumberBoxGotFocus(QLineEdit* box)
{
    if (!box->isReadOnly())
        NumberGotFocus(box);
}

void EditableDetailForm::ShpDateLostFocus(QWidget* newFocus)
{
    // A blank ship date passes with no message, and heading for 戻 る skips every check, so that the
    // screen can close without a refusal.
    if (txtShpDate->isReadOnly() || newFocus == cmdExit || IsBlankSpaces(S(txtShpDate)))
        return;
    // The box holds its six digits while edited; its slashed form (when
    // the focus came without the edit form) reads the same.
    if (!IsDate8(DateBoxValue(S(txtShpDate)))) {
        // The focus is taken back before message 8 shows.
        FocusBack(txtShpDate);
        ShowMsg(8);
        return;
    }
    DateLostFocus(txtShpDate, DateModeYYMMDD);
    // An unchanged ship date keeps an arrival date typed by hand.
    if (IsBlankSpaces(S(txtArvExpDate)) || DateBoxValue(S(txtShpDate)) != shipDateOnEntry)
        txtArvExpDate->setText(Q(CalcArvExpDate(RTrimAsciiBlanks(S(txtShpDate)), RTrimAsciiBlanks(S(txtCustCD)),
                                                RTrimAsciiBlanks(S(txtPayDstCD)))));
}

void EditableDetailForm::ArvExpDateLostFocus(QWidget* newFocus)
{
    if (txtArvExpDate->isReadOnly() || newFocus == cmdExit)
        return;
    // Unlike the ship date, a blank arrival date is refused.
    if (IsBlankSpaces(S(txtArvExpDate))) {
        FocusBack(txtArvExpDate);
        ShowMsg(10);
        return;
    }
    const std::string arrival = DateBoxValue(S(txtArvExpDate));
    if (!IsDate8(arrival)) {
        FocusBack(txtArvExpDate);
        ShowMsg(8);
        return;
    }
    DateLostFocus(txtArvExpDate, DateModeYYMMDD);
    // The ship date never stays after the arrival date.
    if (choices_.number(DateBoxValue(S(txtShpDate))) > choices_.number(arrival))
        txtShpDate->setText(txtArvExpDate->text());

    const std::optional<double> price = choices_.priceOnArrival(S(txtCustCD), arrival);
    // With no price, the unit price and the amount stay as they were.
    if (!price)
        return;
    txtAccTan->setText(Q(FormatBySpec(*price, "11.5", 1, true)));
    // Not rounded by the customer's kind: leaving the quantity or the price
    // box rounds it.
    txtShpKin->setText(Q(FormatBySpec(*price * BoxNumber(txtShpVal), "12.3", 1, true)));
}

void EditableDetailForm::ShpValLostFocus(QWidget* newFocus)
{
    if (txtShpVal->isReadOnly() || newFocus == cmdExit || IsBlankSpaces(S(txtShpVal)))
        return;
    // With refusedQuantityInEditForm set, the refused quantity is put back into its edit form
    // before message 9 shows.
    if (!IsNumberForSpec(S(txtShpVal), "9.3")) {
        FocusBack(txtShpVal);
        if (choices_.refusedQuantityInEditForm)
            NumberGotFocus(txtShpVal);
        ShowMsg(9);
        return;
    }
    // For example, 12 × 3.5 = 42 is rounded by the customer's kind, turned into plain text, and
    // then checked against the currency's amount spec.
    const std::string amount = FormatPlainNumber(RoundByFrcKBN(BoxNumber(txtShpVal) * BoxNumber(txtAccTan)));
    // A refused amount stays in the box as it came.
    txtShpKin->setText(Q(amount));
    if (!IsNumberForSpec(amount, GetKinFormat())) {
        FocusBack(txtShpVal);
        ShowMsg(9);
        return;
    }
    txtShpKin->setText(Q(FormatBySpec(amount, "12.3", 1, true)));
    // The quantity that is shown is either the typed text or its plain number, as the screen's
    // choice says, in the "9.3" display form.
    const std::string quantity = choices_.quantityShownAsNumber ? FormatPlainNumber(S(txtShpVal)) : S(txtShpVal);
    txtShpVal->setText(Q(FormatBySpec(quantity, "9.3", 1, true)));
}

void EditableDetailForm::AccTanLostFocus(QWidget* newFocus)
{
    // The same early returns apply as for the quantity: read-only, heading for 戻 る, or blank.
    if (txtAccTan->isReadOnly() || newFocus == cmdExit || IsBlankSpaces(S(txtAccTan)))
        return;
    if (!IsNumberForSpec(S(txtAccTan), GetTanFormat())) {
        FocusBack(txtAccTan);
        ShowMsg(9);
        return;
    }
    // Here, the rounded amount goes to its "12.3" display form without any check against the
    // amount spec.
    const std::string amount = FormatPlainNumber(RoundByFrcKBN(BoxNumber(txtShpVal) * BoxNumber(txtAccTan)));
    txtShpKin->setText(Q(FormatBySpec(amount, "12.3", 1, true)));
    txtAccTan->setText(Q(FormatBySpec(FormatPlainNumber(S(txtAccTan)), "11.5", 1, true)));
}

std::optional<double> OrderProductPrice(double accNo, const std::string& arrival, MasterPricePick pick)
{
    std::optional<double> price;
    // A missing product and an empty recordset both give no price; the recordset is closed after
    // the read in every case.
    RecordsetPtr product = OpenOrderProduct(accNo);
    if (product && !RsEOF(product))
        price = pick(product->Field("AccTan"), product->Field("SwichTan"), product->Field("SwichDay"), arrival);
    RsClose(product);
    return price;
}

// ---- screenshots of the detail screens ---------------------------------------------

bool OpenShotInstallation(const char* tool)
{
    // In test mode, every message box is answered at once, and its text is printed to standard
    // error.
    MsgBoxService::setTestMode(true);
    MsgBoxService::setObserver(
        [](const MsgBoxRecord& box) { std::fprintf(stderr, "message: %s\n", box.text.c_str()); });
    // The program id is set before InitEnvironment opens the installation.
    SetProgramId(tool);
    if (InitEnvironment())
        return true;
    std::fprintf(stderr, "%s: the installation could not be opened (QV_SYSTEM_DIR?)\n", tool);
    return false;
}

std::optional<ShotLineKey> ShotLine(const std::vector<std::string>& args, const char* tool)
{
    // With exactly four arguments, args[0] is the output path and the other three are the keys;
    // atof gives 0 for a key that is not a number. Any other argument count reads the key from the
    // database.
    if (args.size() == 4)
        return ShotLineKey{std::atof(args[1].c_str()), std::atof(args[2].c_str()), std::atof(args[3].c_str())};
    RecordsetPtr rs = DBOpenRecordset("Select AccNo, ShpSubNo, AccSubNo From QVSP0010 Where ShpSts = 3 And DpoFlg = 0 "
                                      "Order By AccNo, AccSubNo, ShpSubNo",
                                      true);
    if (!rs || RsEOF(rs)) {
        std::fprintf(stderr, "%s: no shipped line in the database\n", tool);
        return std::nullopt;
    }
    // The key is taken from the first row of the ordered query.
    const ShotLineKey key{rs->Field("AccNo").toDouble(), rs->Field("ShpSubNo").toDouble(),
                          rs->Field("AccSubNo").toDouble()};
    RsClose(rs);
    return key;
}

bool SaveDetailShot(ShipmentDetailForm& screen, const std::string& path, int tab, const char* tool)
{
    // The tab is 1-based here. Changing the index emits currentChanged, so the screen's tabClick
    // runs before the grab.
    screen.TabStrip1->setCurrentIndex(tab - 1);
    screen.form->show();
    // Pending layout and paint events are processed, so that the grab shows the form as it is
    // drawn.
    QApplication::processEvents();
    // A folder of pictures named with the file (build/shots/...) is made.
    std::error_code ec;
    // A failure to make the folder is not reported here; the save that follows then fails and is
    // reported.
    if (const std::filesystem::path folder = std::filesystem::path(path).parent_path(); !folder.empty())
        std::filesystem::create_directories(folder, ec);
    if (screen.Snapshot().save(QString::fromStdString(path), "PNG"))
        return true;
    std::fprintf(stderr, "%s: could not write %s\n", tool, path.c_str());
    return false;
}

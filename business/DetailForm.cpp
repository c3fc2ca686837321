#include "DetailForm.h"

#include "GridControl.h"
#include "MsgBox.h"
#include "SC030310Rules.h"
#include "ShipGauge.h"
#include "SjisText.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>

#include <iterator>
#include <memory>
#include <string>

namespace {

void SetBackColor(QLineEdit* box, unsigned bgr)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, VbColor(bgr));
    box->setPalette(p);
}

QLineEdit* MakeBox(QWidget* parent, const char* name, int x, int y, int w, int h = 24,
                   Qt::Alignment align = Qt::AlignLeft)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(x, y, w, h);
    box->setFont(DetailBoxFont());
    box->setAlignment(align | Qt::AlignVCenter);
    SetFieldLocked(box, true);
    const std::string n = name;
    if (n == "txtCustCD" || n == "txtCustName")
        SetBackColor(box, kFixedBackColor);
    return box;
}

QLabel* MakeLabel(QWidget* parent, const char* text, int x, int y, int w, int h = 24, bool field = true)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(x, y, w, h);
    if (field) {
        // Field captions stand on a dark plate, so a highlighted caption
        // shows its colour.
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        QPalette p = label->palette();
        p.setColor(QPalette::Window, VbColor(0x804000));
        p.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(p);
        QFont f = label->font();
        f.setPointSizeF(10.5);
        label->setFont(f);
    }
    return label;
}

} // namespace

void SetFieldLocked(QLineEdit* box, bool locked)
{
    if (!box)
        return;
    SetBackColor(box, locked ? kLockedBackColor : kUnlockedBackColor);
    box->setReadOnly(locked);
    box->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
}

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
    if (f.pointSizeF() == pointSize)
        return;
    f.setPointSizeF(pointSize);
    widget->setFont(f);
}

QFont DetailFormFont(double pointSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("ＭＳ 明朝"), QStringLiteral("Noto Serif CJK JP"),
                   QStringLiteral("Noto Sans CJK JP")});
    f.setPointSizeF(pointSize);
    return f;
}

void OnBoxChange(QLineEdit* box, std::function<void(QLineEdit*)> rule)
{
    auto busy = std::make_shared<bool>(false);
    QObject::connect(box, &QLineEdit::textChanged, box, [box, rule = std::move(rule), busy] {
        if (*busy)
            return;
        *busy = true;
        rule(box);
        *busy = false;
    });
}

BoxFocusRules::BoxFocusRules(QObject* owner, Entered entered, Left left)
    : QObject(owner), entered_(std::move(entered)), left_(std::move(left))
{
}

void BoxFocusRules::Watch(QLineEdit* box) { box->installEventFilter(this); }

void BoxFocusRules::FocusBack(QLineEdit* box)
{
    refocusing_ = true;
    box->setFocus(Qt::OtherFocusReason);
    refocusing_ = false;
}

bool BoxFocusRules::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) || refocusing_)
        return false;
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    const bool windowSwitch = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (event->type() == QEvent::FocusOut) {
        if (windowSwitch) {
            deactivatedIn_ = box;
            return false;
        }
        if (left_)
            left_(box, QApplication::focusWidget());
        return false;
    }
    const bool returning = windowSwitch && deactivatedIn_ == box;
    deactivatedIn_ = nullptr;
    if (!returning && entered_)
        entered_(box);
    return false;
}

QFont DetailBoxFont(double pointSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP"),
                   QStringLiteral("Noto Sans CJK JP")});
    f.setPointSizeF(pointSize);
    return f;
}

void ShipmentDetailForm::BuildDetailForm(QDialog* screen, const QString& caption)
{
    screen->setWindowTitle(caption);
    screen->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    screen->setFixedSize(Twips(12090), Twips(8130));
    screen->setFont(DetailFormFont());

    // Left: customer, product, order, keys, dates, destination, remarks.
    MakeLabel(screen, "得意先", 8, 8, 64);
    txtCustCD = MakeBox(screen, "txtCustCD", 74, 8, 90);
    txtCustName = MakeBox(screen, "txtCustName", 166, 8, 400);

    MakeLabel(screen, "商品名", 8, 36, 64);
    txtAccHinCD = MakeBox(screen, "txtAccHinCD", 74, 36, 176);
    txtAccHinName = MakeBox(screen, "txtAccHinName", 252, 36, 314);

    lblAccTan = MakeLabel(screen, "単　価", 8, 64, 64);
    lblAccTan->setObjectName(QStringLiteral("lblAccTan"));
    txtAccTan = MakeBox(screen, "txtAccTan", 74, 64, 150, 24, Qt::AlignRight);
    txtCurrCD1 = MakeBox(screen, "txtCurrCD1", 226, 64, 48);

    MakeLabel(screen, "単位", 8, 92, 64);
    txtUnit = MakeBox(screen, "txtUnit", 74, 92, 48);
    MakeLabel(screen, "ﾘｰﾄﾞﾀｲﾑ", 130, 92, 64);
    txtReadTime = MakeBox(screen, "txtReadTime", 196, 92, 36, 24, Qt::AlignRight);
    MakeLabel(screen, "製造№", 240, 92, 64);
    txtMfactNo = MakeBox(screen, "txtMfactNo", 306, 92, 260);

    MakeLabel(screen, "単価区分", 8, 120, 64);
    txtF014 = MakeBox(screen, "txtF014", 74, 120, 190);
    MakeLabel(screen, "決済条件区分", 270, 120, 100);
    txtF082 = MakeBox(screen, "txtF082", 372, 120, 194);

    MakeLabel(screen, "発注部門", 8, 148, 64);
    txtCustSecCD = MakeBox(screen, "txtCustSecCD", 74, 148, 80);
    txtCustSecName = MakeBox(screen, "txtCustSecName", 156, 148, 200);
    MakeLabel(screen, "購買担当", 362, 148, 64);
    txtKobaiTanto = MakeBox(screen, "txtKobaiTanto", 428, 148, 138);

    MakeLabel(screen, "注文№", 8, 176, 64);
    txtOdrNo = MakeBox(screen, "txtOdrNo", 74, 176, 120);
    lblPayKeyNO = MakeLabel(screen, "納品ｷｰ№", 198, 176, 64);
    txtPayKeyNo = MakeBox(screen, "txtPayKeyNo", 264, 176, 196);
    MakeLabel(screen, "納入№", 464, 176, 48);
    txtPayNo = MakeBox(screen, "txtPayNo", 514, 176, 52);

    auto* dates = new QGroupBox(QStringLiteral("納期と出荷日"), screen);
    dates->setObjectName(QStringLiteral("fraDates"));
    dates->setGeometry(8, 204, 558, 60);
    lblLimDate = MakeLabel(dates, "指定納期", 6, 26, 60);
    txtLimDate = MakeBox(dates, "txtLimDate", 68, 26, 70);
    lblAnsLimDate = MakeLabel(dates, "回答納期", 144, 26, 60);
    txtAnsLimDate = MakeBox(dates, "txtAnsLimDate", 206, 26, 70);
    lblShpDate = MakeLabel(dates, "出 荷 日", 282, 26, 60);
    txtShpDate = MakeBox(dates, "txtShpDate", 344, 26, 70);
    lblArvExpDate = MakeLabel(dates, "着荷予定", 418, 26, 60);
    txtArvExpDate = MakeBox(dates, "txtArvExpDate", 480, 26, 70);

    MakeLabel(screen, "納入先", 8, 272, 64);
    txtPayDstCD = MakeBox(screen, "txtPayDstCD", 74, 272, 80);
    txtPayDstName = MakeBox(screen, "txtPayDstName", 156, 272, 410);
    lblMstPayDstName = MakeLabel(screen, "", 156, 298, 410, 22, false);
    lblMstPayDstName->setObjectName(QStringLiteral("lblMstPayDstName"));

    TabStrip1 = new QTabBar(screen);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("発注者用情報"));
    TabStrip1->addTab(QStringLiteral("受注者用情報"));
    TabStrip1->addTab(QStringLiteral(" 備考"));
    TabStrip1->setGeometry(8, 326, 558, 28);
    // Clicking a tab takes the focus, so a remark box is left (and stored)
    // before the tab changes; Tab and Enter pass it by.
    TabStrip1->setFocusPolicy(Qt::ClickFocus);

    auto* panel = new QFrame(screen);
    Picture1 = panel;
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(8, 354, 558, 122);
    lblBarCD2 = new QFrame(panel);
    lblBarCD2->setObjectName(QStringLiteral("lblBarCD2"));
    lblBarCD2->setFrameShape(QFrame::Box);
    lblBarCD2->setGeometry(4, 4, 106, 28);
    lblBarCD = MakeLabel(panel, "ﾊﾞｰｺｰﾄﾞ情報", 6, 6, 102);
    lblBarCD->setObjectName(QStringLiteral("lblBarCD"));
    txtBarCD = MakeBox(panel, "txtBarCD", 114, 6, 260);
    shpBiko[0] = new QFrame(panel);
    shpBiko[0]->setObjectName(QStringLiteral("shpBiko0"));
    shpBiko[0]->setFrameShape(QFrame::Box);
    shpBiko[0]->setGeometry(4, 36, 106, Twips(500));
    shpBiko[1] = new QFrame(panel);
    shpBiko[1]->setObjectName(QStringLiteral("shpBiko1"));
    shpBiko[1]->setFrameShape(QFrame::Box);
    shpBiko[1]->setGeometry(4, 72, 106, 46);
    lblBiko[0] = MakeLabel(panel, "カ  ナ", 6, 38, 102);
    lblBiko[1] = MakeLabel(panel, "漢  字", 6, 76, 102);
    lblBiko[2] = MakeLabel(panel, "備  考", 6, 38, 102, 78);
    for (int i = 0; i < 3; ++i)
        lblBiko[i]->setObjectName(QStringLiteral("lblBiko%1").arg(i));
    lblBiko[0]->hide();
    lblBiko[1]->hide();
    txtBiko = MakeBox(panel, "txtBiko", 114, 38, 436, 28);
    txtKanBiko = MakeBox(panel, "txtKanBiko", 114, 72, 436, 44);
    txtKanBiko->setFont(DetailBoxFont(11.25));

    // Right: slip number, quantities, gauge.
    lblShpNo = MakeLabel(screen, "出荷№", 574, 8, 78);
    txtShpNo = MakeBox(screen, "txtShpNo", 654, 8, 142, 24, Qt::AlignHCenter);
    txtShpNo->setFrame(false);

    MakeLabel(screen, "注文数量", 574, 44, 78);
    txtAccVal = MakeBox(screen, "txtAccVal", 654, 44, 142, 24, Qt::AlignRight);
    MakeLabel(screen, "納入指示数", 574, 72, 78);
    txtIndVal = MakeBox(screen, "txtIndVal", 654, 72, 142, 24, Qt::AlignRight);
    lblShpVal = MakeLabel(screen, "出荷数量", 574, 100, 78);
    txtShpVal = MakeBox(screen, "txtShpVal", 654, 100, 142, 24, Qt::AlignRight);
    MakeLabel(screen, "注残数量", 574, 128, 78);
    txtZanVal = MakeBox(screen, "txtZanVal", 654, 128, 142, 24, Qt::AlignRight);
    MakeLabel(screen, "出荷金額", 574, 156, 78);
    txtShpKin = MakeBox(screen, "txtShpKin", 654, 156, 104, 24, Qt::AlignRight);
    txtCurrCD = MakeBox(screen, "txtCurrCD", 760, 156, 36);

    MakeLabel(screen, "納入状況", 574, 196, 78);
    ggeShpSts = new ShipGauge(screen);
    ggeShpSts->setObjectName(QStringLiteral("ggeShpSts"));
    ggeShpSts->setGeometry(574, 224, 222, 40);

    cmdExit = new QPushButton(QStringLiteral("戻 る"), screen);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(Twips(10680), kButtonRowY, 88, 28);
    cmdExit->setAutoDefault(false);
    cmdExit->setDefault(false);

    stbMain = new QStatusBar(screen);
    stbMain->setObjectName(QStringLiteral("stbMain"));
    stbMain->setSizeGripEnabled(false);
    stbMain->setGeometry(0, screen->height() - 24, screen->width(), 24);
    pnlMsg = new QLabel(stbMain);
    pnlMsg->setObjectName(QStringLiteral("MSG"));
    pnlUserId = new QLabel(stbMain);
    pnlUserId->setObjectName(QStringLiteral("USERID"));
    pnlDate = new QLabel(stbMain);
    pnlDate->setObjectName(QStringLiteral("DATE"));
    stbMain->addWidget(pnlMsg, 1);
    stbMain->addPermanentWidget(pnlUserId);
    stbMain->addPermanentWidget(pnlDate);

    // Tab order: top to bottom, left column first.
    QWidget* order[] = {txtCustCD, txtCustName, txtAccHinCD, txtAccHinName, txtAccTan, txtCurrCD1, txtUnit,
                        txtReadTime, txtMfactNo, txtF014, txtF082, txtCustSecCD, txtCustSecName, txtKobaiTanto,
                        txtOdrNo, txtPayKeyNo, txtPayNo, txtLimDate, txtAnsLimDate, txtShpDate, txtArvExpDate,
                        txtPayDstCD, txtPayDstName, txtShpNo, txtAccVal, txtIndVal, txtShpVal, txtZanVal,
                        txtShpKin, txtCurrCD, TabStrip1, txtBarCD, txtBiko, txtKanBiko, cmdExit};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool PasteKanjiRemark(QLineEdit* box, std::int16_t& key)
{
    if (key != 22)
        return false;
    key = 0;
    if (!box->isReadOnly()) {
        box->insert(QString::fromStdString(BlankControlBytes(ClipboardText())));
    }
    return true;
}

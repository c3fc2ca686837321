// Checks that every box of a form holds its designed content: filled as a
// screen fills it (its change rules run), at the font the screen's rule
// gives that content, the whole value shows and shows from its first
// character. The fonts are the ones this system really resolves.
//
// Also the entry detail screen's control table (twips, 15 to a pixel),
// which the three detail screens share, and the designed content of the
// detail form's boxes.
#pragma once

#include "DetailForm.h"
#include "ScreenLook.h"
#include "bCustRule.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

// n half-width characters (every one as wide as any other in the fonts
// the screens use).
inline QString Half(int n) { return QString(n, u'W'); }
// A text of `bytes` Shift-JIS bytes in full-width characters.
inline QString Wide(int bytes) { return QString(bytes / 2, u'漢'); }

struct DesignedValue {
    QLineEdit* box;
    QString value;
    double pointSize = 0;   // the size the screen's rule gives the value; 0: as the box has it
};

inline std::string NameOf(const QObject* o) { return o->objectName().toStdString(); }

// Whether the widget's font stands for the named face (in its weight).
inline bool InFace(const QWidget* w, const char* face)
{
    return w->font().families() == JapaneseFontFamilies(QString::fromUtf8(face), w->font().bold());
}

// Lays the form out at the size it opens with (as showing it would, without
// the activation a shown list runs), fills each box with its designed value
// and expects it whole and from its start. Every box the form shows must be
// in the table, save those in `exempt`.
inline void ExpectDesignedValuesShowWhole(QWidget* form, const std::vector<DesignedValue>& table,
                                          const std::vector<QLineEdit*>& exempt = {})
{
    form->ensurePolished();
    if (form->layout()) {
        form->layout()->activate();
        form->adjustSize();
        form->layout()->activate();
    }
    // No box has the focus: a value is seen as after the screen filled it.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    std::set<QLineEdit*> covered(exempt.begin(), exempt.end());
    for (const DesignedValue& d : table) {
        covered.insert(d.box);
        d.box->setText(d.value);
        if (d.pointSize > 0)
            SetPointSize(d.box, d.pointSize);
        EXPECT_EQ(d.box->text(), d.value) << NameOf(d.box) << ": the box cut its designed value";
        EXPECT_TRUE(BoxShowsWhole(d.box, d.value))
            << NameOf(d.box) << " " << d.value.toStdString() << " at " << d.box->font().pointSizeF() << " pt in "
            << d.box->width() << " x " << d.box->height() << " px (room " << BoxTextRoom(d.box) << ")";
        EXPECT_EQ(d.box->cursorPosition(), 0) << NameOf(d.box) << ": not shown from its first character";
    }
    auto insideGrid = [form](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
            if (p->inherits("QAbstractItemView"))
                return true;
        return false;
    };
    for (QLineEdit* box : form->findChildren<QLineEdit*>())
        if (box->isVisibleTo(form) && !insideGrid(box))
            EXPECT_TRUE(covered.count(box)) << NameOf(box) << " has no designed value";
}

// Every caption on a plate shows whole on it.
inline void ExpectPlateCaptionsShowWhole(QWidget* form)
{
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (!label->autoFillBackground() || label->text().isEmpty())
            continue;
        const QFontMetrics fm(label->font());
        EXPECT_LE(fm.horizontalAdvance(label->text()), label->width()) << NameOf(label);
        EXPECT_LE(fm.height(), label->height()) << NameOf(label);
    }
}

// ---- the detail screens ------------------------------------------------------------

struct DesignedPlace {
    const char* name;
    int x, y, w, h;
};

// The entry detail screen's control table: left, top, width, height in
// twips (the remark boxes inside Picture1).
inline const std::vector<DesignedPlace>& EntryDetailControlTable()
{
    static const std::vector<DesignedPlace> table = {
        {"txtCustCD", 1320, 180, 1575, 360},       {"txtCustName", 2940, 180, 3795, 360},
        {"txtAccHinCD", 1350, 720, 3105, 360},     {"txtAccHinName", 4500, 720, 7365, 360},
        {"txtAccTan", 1350, 1140, 3105, 360},      {"txtCurrCD1", 4500, 1140, 615, 375},
        {"txtUnit", 5970, 1140, 555, 360},         {"txtReadTime", 7740, 1140, 435, 360},
        {"txtMfactNo", 9360, 1140, 2505, 360},     {"txtF014", 1620, 1560, 2835, 360},
        {"txtF082", 6120, 1560, 4710, 360},        {"txtCustSecCD", 1680, 2100, 1095, 360},
        {"txtCustSecName", 2820, 2100, 5040, 360}, {"txtKobaiTanto", 9420, 2100, 1860, 360},
        {"txtOdrNo", 1320, 2640, 2895, 360},       {"txtPayKeyNo", 5760, 2640, 2895, 360},
        {"txtPayNo", 10140, 2640, 1335, 360},      {"txtLimDate", 3180, 3420, 1095, 360},
        {"txtAnsLimDate", 5700, 3420, 1095, 360},  {"txtShpDate", 8220, 3420, 1095, 360},
        {"txtArvExpDate", 10740, 3420, 1095, 360}, {"txtPayDstCD", 1380, 4200, 1095, 285},
        {"txtPayDstName", 2520, 4200, 3735, 285},  {"lblMstPayDstName", 2280, 4590, 4095, 315},
        {"txtAccVal", 8100, 4140, 2715, 360},      {"txtIndVal", 8100, 4560, 2715, 360},
        {"ggeShpSts", 7860, 5100, 3735, 345},      {"txtShpVal", 8100, 5700, 2715, 360},
        {"txtZanVal", 8100, 6120, 2715, 360},      {"txtShpKin", 8100, 6600, 3195, 360},
        {"txtCurrCD", 11340, 6600, 495, 375},      {"Picture1", 180, 5610, 5655, 1635},
        {"txtBarCD", 1680, 30, 3915, 360},         {"txtBiko", 1680, 420, 3915, 360},
        {"txtKanBiko", 1680, 780, 3915, 780},      {"cmdExit", 10680, 7260, 1275, 375},
    };
    return table;
}

inline int Px(int twips) { return int(std::lround(twips / 15.0)); }

// Each control of the table stands at its place; TabStrip1 spans its
// table width from its table top down to its table bottom (tabs and pane),
// and the status bar is the bottom 420 twips of the full width.
inline void ExpectAtEntryDetailPlaces(QWidget* form)
{
    EXPECT_EQ(form->size(), QSize(Px(12090), Px(8130)));
    for (const DesignedPlace& p : EntryDetailControlTable()) {
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->geometry(), QRect(Px(p.x), Px(p.y), Px(p.w), Px(p.h))) << p.name;
    }
    auto* strip = form->findChild<QWidget*>(QStringLiteral("TabStrip1"));
    auto* pane = form->findChild<QWidget*>(QStringLiteral("TabStrip1Pane"));
    ASSERT_TRUE(strip && pane);
    EXPECT_EQ(strip->geometry().topLeft(), QPoint(Px(120), Px(5250)));
    EXPECT_EQ(strip->width(), Px(5775));
    EXPECT_EQ(pane->geometry().bottom() + 1, Px(5250 + 2115));
    auto* bar = form->findChild<QWidget*>(QStringLiteral("stbMain"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), QRect(0, Px(8130 - 420), Px(12090), Px(420)));
}

// The sizes a detail screen's rules give the longest values.
struct DetailFontRules {
    double productName60Bytes;   // txtAccHinName
    double destination40Bytes;   // txtPayDstName
    double kanjiRemark100Bytes;  // txtKanBiko
};

// The widest value each box of the detail form is designed for.
inline std::vector<DesignedValue> DetailFormDesignedValues(const ShipmentDetailForm& f, const DetailFontRules& rules)
{
    std::vector<DesignedValue> t = {
        {f.txtCustCD, Half(12)},
        {f.txtCustName, Wide(20)},
        {f.txtAccHinCD, Half(25)},   // the product code of the EDI records and of the search
        {f.txtAccHinName, Wide(50), 12},
        {f.txtAccHinName, Wide(60), rules.productName60Bytes},
        {f.txtAccTan, QStringLiteral("99,999,999,999.99999")},   // "11.5"
        {f.txtCurrCD1, QStringLiteral("USD")},
        {f.txtCurrCD1, QStringLiteral("円")},
        {f.txtUnit, Half(3)},
        {f.txtReadTime, QStringLiteral("99")},
        {f.txtMfactNo, Half(19)},
        {f.txtCustSecCD, Half(8)},
        {f.txtCustSecName, Wide(40)},
        {f.txtKobaiTanto, Wide(14)},
        {f.txtOdrNo, Half(23)},
        {f.txtPayKeyNo, Half(23)},
        {f.txtPayNo, QStringLiteral("26000201")},
        {f.txtLimDate, QStringLiteral("26/12/24")},
        {f.txtAnsLimDate, QStringLiteral("26/12/24")},
        {f.txtShpDate, QStringLiteral("26/12/24")},
        {f.txtArvExpDate, QStringLiteral("26/12/24")},
        {f.txtPayDstCD, Half(8)},
        {f.txtPayDstName, Wide(30), 12},
        {f.txtPayDstName, Wide(40), rules.destination40Bytes},
        {f.txtAccVal, QStringLiteral("999,999,999.999")},   // "9.3"
        {f.txtIndVal, QStringLiteral("999,999,999.999")},
        {f.txtShpVal, QStringLiteral("999,999,999.999")},
        {f.txtZanVal, QStringLiteral("999,999,999.999")},
        {f.txtShpKin, QStringLiteral("999,999,999,999.999")},   // "12.3"
        {f.txtCurrCD, QStringLiteral("USD")},
        {f.txtBarCD, Half(23)},
        {f.txtBiko, Half(30)},   // the kana remark of the remark tab
        {f.txtKanBiko, Wide(100), rules.kanjiRemark100Bytes},
    };
    for (int code = 1; code <= 7; ++code) {
        const std::string c = std::to_string(code);
        t.push_back({f.txtF014, QString::fromStdString(c + " " + TanKindText(c))});
    }
    for (int code = 1; code <= 4; ++code) {
        const std::string c = std::to_string(code);
        t.push_back({f.txtF082, QString::fromStdString(c + " " + PayMethodKindText(c))});
    }
    if (f.txtShpNo->isVisibleTo(f.txtShpNo->window()))
        for (const char* shpNo : {"9999999999", "未出荷", "指示待ち", "------"})
            t.push_back({f.txtShpNo, QString::fromUtf8(shpNo)});
    return t;
}

// The destination's master name in brackets: 30 bytes padded at 12 pt, a
// longer one (40 bytes) at 9 pt.
inline void ExpectMasterDestinationShowsWhole(QLabel* label)
{
    for (const auto& [text, pt] : {std::pair{QStringLiteral("（") + Wide(30) + QStringLiteral("）"), 12.0},
                                   std::pair{QStringLiteral("（") + Wide(40) + QStringLiteral("）"), 9.0}}) {
        QFont f = label->font();
        f.setPointSizeF(pt);
        EXPECT_LE(QFontMetrics(f).horizontalAdvance(text), label->width()) << pt;
    }
}

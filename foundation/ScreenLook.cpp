#include "ScreenLook.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The inner margin a line edit keeps on either side of its text.
constexpr int kLineEditMargin = 2;

QStyleOptionFrame frameOption(const QLineEdit* box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (box->isReadOnly())
        opt.state |= QStyle::State_ReadOnly;
    return opt;
}

// The rectangle the box draws its text in.
QRect textRect(const QLineEdit* box)
{
    const QStyleOptionFrame opt = frameOption(box);
    QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    r = r.marginsRemoved(box->textMargins());
    return r.adjusted(kLineEditMargin, 0, -kLineEditMargin, 0);
}

// How much of a box's width is frame and margins.
int boxChrome(const QLineEdit* box) { return box->width() - textRect(box).width(); }

// A line edit scrolls its text once the text and the cursor after it no
// longer fit.
int textWidth(const QString& text, const QFont& font)
{
    return int(std::lround(QFontMetricsF(font).horizontalAdvance(text))) + 1;
}

QTextOption wrapping()
{
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

// The layout's text wrapped over lines of `width`; the height it takes.
qreal wrapLines(QTextLayout& layout, int width)
{
    layout.setTextOption(wrapping());
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// A box several lines high starts its first line this far below the top
// of its text rectangle.
constexpr int kFirstLineTop = 1;

} // namespace

QStringList JapaneseFontFamilies(const QString& face, bool bold)
{
    const QString f = face.trimmed();
    // BIZ UDMincho has no bold face, and a fixed-pitch face is never
    // emboldened: bold 明朝 takes its proportional sister, which is.
    if (bold && (f == QStringLiteral("ＭＳ 明朝") || f.compare(QStringLiteral("MS Mincho"), Qt::CaseInsensitive) == 0))
        return {QStringLiteral("BIZ UDPMincho"), QStringLiteral("BIZ UDMincho"), QStringLiteral("Noto Serif CJK JP"),
                QStringLiteral("Noto Sans CJK JP")};
    if (f == QStringLiteral("ＭＳ ゴシック") || f.compare(QStringLiteral("MS Gothic"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("BIZ UDGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                QStringLiteral("Noto Sans CJK JP")};
    if (f == QStringLiteral("ＭＳ 明朝") || f.compare(QStringLiteral("MS Mincho"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("BIZ UDMincho"), QStringLiteral("Noto Serif CJK JP"), QStringLiteral("Noto Sans CJK JP")};
    if (f == QStringLiteral("ＭＳ Ｐゴシック") || f.compare(QStringLiteral("MS PGothic"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("BIZ UDPGothic"), QStringLiteral("Noto Sans CJK JP")};
    if (f == QStringLiteral("ＭＳ Ｐ明朝") || f.compare(QStringLiteral("MS PMincho"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("BIZ UDPMincho"), QStringLiteral("Noto Serif CJK JP"), QStringLiteral("Noto Sans CJK JP")};
    return {f, QStringLiteral("BIZ UDGothic"), QStringLiteral("Noto Sans CJK JP")};
}

QFont ScreenFont(const char* face, double pointSize, bool bold)
{
    QFont font;
    font.setFamilies(JapaneseFontFamilies(QString::fromUtf8(face), bold));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

int BoxTextRoom(const QLineEdit* box) { return textRect(box).width(); }

bool BoxShowsWhole(const QLineEdit* box, const QString& text)
{
    const QRect r = textRect(box);
    const QFont font = box->font();
    if (qobject_cast<const MultiLineBox*>(box)) {
        QTextLayout layout(text, font);
        return kFirstLineTop + std::ceil(wrapLines(layout, r.width())) <= r.height();
    }
    return QFontMetrics(font).height() <= r.height() && textWidth(text, font) <= r.width();
}

int BoxWidthFor(const QLineEdit* box, const QString& text, const QFont& font)
{
    return textWidth(text, font) + boxChrome(box);
}

void FitBoxWidth(QLineEdit* box, const QString& widest) { FitBoxWidth(box, widest, box->font()); }

void FitBoxWidth(QLineEdit* box, const QString& widest, const QFont& font)
{
    box->setMinimumWidth(std::max(box->minimumWidth(), BoxWidthFor(box, widest, font)));
}

void ShowTextFromStart(QLineEdit* box)
{
    // Only the program moves the cursor of a box that has not the focus: a
    // box the user left, perhaps refused and given back, keeps the cursor
    // where the user had it.
    QObject::connect(box, &QLineEdit::cursorPositionChanged, box, [box](int, int now) {
        if (now != 0 && !box->hasFocus())
            box->setCursorPosition(0);
    });
    box->setCursorPosition(0);
}

void MultiLineBox::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    const QStyleOptionFrame opt = frameOption(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    const QRect r = textRect(this);
    QTextLayout layout(text(), font());
    wrapLines(layout, r.width());
    p.setClipRect(r);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    layout.draw(&p, QPointF(r.left(), r.top() + kFirstLineTop));
}

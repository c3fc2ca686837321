#include "ScreenLook.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextCharFormat>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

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

// Whether `position` on `line` is the end of a wrapped line, which is also
// where the next line starts.
bool isWrappedLineEnd(const QTextLayout& layout, const QTextLine& line, int position)
{
    return line.lineNumber() + 1 < layout.lineCount() && line.textLength() > 0
           && position == line.textStart() + line.textLength();
}

// The position on `line` nearest to `x`; past the line's text, its end (Qt
// would give a wrapped line's end as the place before its last character).
int positionOnLine(const QTextLine& line, qreal x)
{
    if (x >= line.naturalTextWidth())
        return line.textStart() + line.textLength();
    return line.xToCursor(x);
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

// ---- MultiLineBox ----------------------------------------------------------

// The box's text as shown, wrapped: the text with the input method's
// composition at the cursor, the cursor's place in it, and where the first
// line starts once the lines are scrolled to show the cursor's line.
struct MultiLineBox::Shown {
    std::unique_ptr<QTextLayout> layout;
    QRect rect;        // the text rectangle; nothing is drawn outside it
    QPointF origin;    // the layout's top left
    int cursor = 0;    // the cursor's position in the layout's text
};

MultiLineBox::MultiLineBox(QWidget* parent) : QLineEdit(parent)
{
    // The line edit repaints only around where its one line would show the
    // cursor or the change; the wrapped lines are repainted whole.
    connect(this, &QLineEdit::cursorPositionChanged, this, &MultiLineBox::restartBlink);
    connect(this, &QLineEdit::textChanged, this, &MultiLineBox::restartBlink);
    connect(this, &QLineEdit::selectionChanged, this, qOverload<>(&QWidget::update));
    // Any other move of the cursor puts it at the start of a line again;
    // moveCursorTo says so after its own.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { atLineEnd_ = false; });
}

MultiLineBox::~MultiLineBox() = default;

MultiLineBox::Shown MultiLineBox::shown() const
{
    Shown s;
    s.rect = textRect(this);
    const int at = cursorPosition();
    QString text = this->text();
    s.cursor = at;
    if (!preedit_.isEmpty()) {
        text.insert(at, preedit_);
        s.cursor = at + preeditCursor_;
    }
    s.layout = std::make_unique<QTextLayout>(text, font());
    const qreal height = wrapLines(*s.layout, s.rect.width());
    const qreal room = s.rect.height() - kFirstLineTop;
    if (!hasFocus()) {
        scrollY_ = 0;   // shown from its first line, as any box the user is not in
    } else {
        const QTextLine line = cursorLine(s);
        if (line.isValid()) {
            if (line.y() < scrollY_)
                scrollY_ = line.y();
            else if (line.y() + line.height() > scrollY_ + room)
                scrollY_ = line.y() + line.height() - room;
        }
        scrollY_ = std::clamp<qreal>(scrollY_, 0, std::max<qreal>(0, height - room));
    }
    s.origin = QPointF(s.rect.left(), s.rect.top() + kFirstLineTop - scrollY_);
    return s;
}

void MultiLineBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QStyleOptionFrame opt = frameOption(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    const Shown s = shown();
    const bool editing = hasFocus();
    QList<QTextLayout::FormatRange> formats;
    if (editing && hasSelectedText()) {
        QTextLayout::FormatRange selection;
        selection.start = selectionStart();
        selection.length = selectionLength();
        if (!preedit_.isEmpty() && selection.start >= cursorPosition())
            selection.start += int(preedit_.size());
        selection.format.setBackground(palette().brush(QPalette::Highlight));
        selection.format.setForeground(palette().brush(QPalette::HighlightedText));
        formats.append(selection);
    }
    for (QTextLayout::FormatRange f : preeditFormats_) {
        f.start += cursorPosition();
        formats.append(f);
    }
    p.setClipRect(s.rect);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    s.layout->draw(&p, s.origin, formats);
    const QTextLine line = cursorLine(s);
    if (editing && !isReadOnly() && cursorOn_ && line.isValid()) {
        // At the end of a full line the cursor stands on the box's right
        // edge, inside it.
        const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
        const qreal x = std::min(s.origin.x() + line.cursorToX(s.cursor), qreal(s.rect.right() + 1 - width));
        p.fillRect(QRectF(x, s.origin.y() + line.y(), width, line.height()), p.pen().brush());
    }
}

// The line the cursor is shown on: that of its position, or the line before
// when the cursor stands at that line's end.
QTextLine MultiLineBox::cursorLine(const Shown& s) const
{
    const QTextLine line = s.layout->lineForTextPosition(s.cursor);
    if (atLineEnd_ && preedit_.isEmpty() && line.isValid() && line.lineNumber() > 0 && s.cursor == line.textStart())
        return s.layout->lineAt(line.lineNumber() - 1);
    return line;
}

QVariant MultiLineBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The input method places its candidate window by the cursor as shown.
    if (query == Qt::ImCursorRectangle) {
        const Shown s = shown();
        const QTextLine line = cursorLine(s);
        if (line.isValid())
            return QRectF(s.origin.x() + line.cursorToX(s.cursor), s.origin.y() + line.y(), 1, line.height())
                .toAlignedRect();
    }
    return QLineEdit::inputMethodQuery(query);
}

int MultiLineBox::positionAt(const QPointF& point, bool* lineEnd) const
{
    const Shown s = shown();
    const QPointF at = point - s.origin;
    const QTextLayout& layout = *s.layout;
    if (lineEnd)
        *lineEnd = false;
    if (layout.lineCount() == 0)
        return 0;
    int n = 0;
    while (n + 1 < layout.lineCount() && at.y() >= layout.lineAt(n + 1).y())
        ++n;
    const int position = positionOnLine(layout.lineAt(n), at.x());
    if (lineEnd)
        *lineEnd = isWrappedLineEnd(layout, layout.lineAt(n), position);
    return position;
}

void MultiLineBox::moveCursorTo(int position, bool extend, bool lineEnd)
{
    if (!extend) {
        setCursorPosition(position);
    } else {
        // The end of the selection that stays where it is.
        int anchor = cursorPosition();
        if (hasSelectedText())
            anchor = cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
        setSelection(anchor, position - anchor);
    }
    atLineEnd_ = lineEnd;
    update();
}

void MultiLineBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    const bool lineWise = key == Qt::Key_Home || key == Qt::Key_End;
    const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool control = others == Qt::ControlModifier;
    if (!(vertical || lineWise) || !preedit_.isEmpty() || (others != Qt::NoModifier && !(lineWise && control))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    if (control) {
        // Ctrl+Home and Ctrl+End: the start and the end of the whole text.
        moveCursorTo(key == Qt::Key_Home ? 0 : int(text().size()), extend);
        event->accept();
        return;
    }
    const Shown s = shown();
    const QTextLayout& layout = *s.layout;
    const QTextLine line = cursorLine(s);
    if (!line.isValid()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (lineWise) {
        // The start or the end of the line the cursor is shown on.
        const int to = key == Qt::Key_Home ? line.textStart() : line.textStart() + line.textLength();
        moveCursorTo(to, extend, isWrappedLineEnd(layout, line, to));
    } else {
        // The line above or below, as near to where the cursor stands
        // across as that line allows.
        const int n = line.lineNumber() + (key == Qt::Key_Up ? -1 : 1);
        if (n >= 0 && n < layout.lineCount()) {
            const QTextLine target = layout.lineAt(n);
            const int to = positionOnLine(target, line.cursorToX(s.cursor));
            moveCursorTo(to, extend, isWrappedLineEnd(layout, target, to));
        }
    }
    event->accept();
}

void MultiLineBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    if (!preedit_.isEmpty())
        QGuiApplication::inputMethod()->commit();
    bool lineEnd = false;
    const int at = positionAt(event->position(), &lineEnd);
    moveCursorTo(at, event->modifiers() & Qt::ShiftModifier, lineEnd);
    event->accept();
}

void MultiLineBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    bool lineEnd = false;
    const int at = positionAt(event->position(), &lineEnd);
    moveCursorTo(at, true, lineEnd);
    event->accept();
}

void MultiLineBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the pointer, without the blanks after it.
    QTextLayout layout(text(), font());
    wrapLines(layout, textRect(this).width());
    const int at = positionAt(event->position());
    const int start = layout.previousCursorPosition(std::min(at + 1, int(text().size())), QTextLayout::SkipWords);
    int end = layout.nextCursorPosition(start, QTextLayout::SkipWords);
    while (end > at && end > start && text().at(end - 1).isSpace())
        --end;
    setSelection(start, end - start);
    event->accept();
}

void MultiLineBox::inputMethodEvent(QInputMethodEvent* event)
{
    QLineEdit::inputMethodEvent(event);
    preedit_ = event->preeditString();
    preeditCursor_ = int(preedit_.size());
    preeditFormats_.clear();
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            preeditCursor_ = std::clamp(a.start, 0, int(preedit_.size()));
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat f = a.value.value<QTextFormat>().toCharFormat();
            if (f.isValid())
                preeditFormats_.append({a.start, a.length, f});
        }
    }
    if (!preedit_.isEmpty() && preeditFormats_.isEmpty()) {
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        preeditFormats_.append({0, int(preedit_.size()), underline});
    }
    restartBlink();
}

void MultiLineBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    restartBlink();
}

void MultiLineBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    blink_.stop();
    preedit_.clear();
    preeditFormats_.clear();
    update();
}

void MultiLineBox::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != blink_.timerId()) {
        QLineEdit::timerEvent(event);
        return;
    }
    cursorOn_ = !cursorOn_;
    update();
}

void MultiLineBox::restartBlink()
{
    cursorOn_ = true;
    blink_.stop();
    const int period = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    if (hasFocus() && period > 0)
        blink_.start(period, this);
    update();
}

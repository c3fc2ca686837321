// How the screens look on this system: the fonts their forms name, and how
// a text box shows its value.
//
// Fonts. The forms name the faces ＭＳ ゴシック and ＭＳ 明朝 (and their
// proportional Ｐ forms). They are taken as BIZ UDGothic and BIZ UDMincho:
// like the faces they stand for, these are one em high (16 px at 12 pt)
// with half-width characters exactly half an em wide, so a box laid out in
// twips for N characters holds N characters here too. The Noto CJK faces
// are the fall-backs where BIZ UD is not installed (taller lines, and
// proportional digits in the serif face).
//
// Boxes. A box the program fills while it is not being edited shows the
// value from its first character (ShowTextFromStart): a value longer than
// the box then shows its beginning, not its end. BoxShowsWhole tells whether a text fits a
// box as the box draws it, at its font; FitBoxWidth makes a box of a laid-out
// form wide enough for the widest value it is meant to hold.
#pragma once

#include <QBasicTimer>
#include <QFont>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTextLayout>

inline constexpr const char* kGothicFace = "ＭＳ ゴシック";
inline constexpr const char* kMinchoFace = "ＭＳ 明朝";

// The families, best first, that stand for a face the forms name (in bold
// when `bold`); a face this system does not know is asked for as it is,
// with the Japanese Gothic stand-in as its fall-back.
QStringList JapaneseFontFamilies(const QString& face, bool bold = false);
// A screen font of a named face.
QFont ScreenFont(const char* face, double pointSize, bool bold = false);

// The width a box leaves for its text, as it draws it (its frame, text
// margins and the inner margin of a line edit taken off).
int BoxTextRoom(const QLineEdit* box);
// Whether `text` shows whole in the box at its present font and size:
// wide enough on one line (a MultiLineBox: wrapped over its lines) and high
// enough for the font's line.
bool BoxShowsWhole(const QLineEdit* box, const QString& text);
// The smallest box width that shows `text` whole at `font`.
int BoxWidthFor(const QLineEdit* box, const QString& text, const QFont& font);
// Gives a box of a laid-out form at least the width for `widest` at its
// present font (or at `font`, the font a change rule gives that value).
void FitBoxWidth(QLineEdit* box, const QString& widest);
void FitBoxWidth(QLineEdit* box, const QString& widest, const QFont& font);
// The box shows a value the program writes while it has not the focus from
// the value's first character.
void ShowTextFromStart(QLineEdit* box);

// A text box several lines high: it shows its text wrapped over its lines,
// also while it is being edited, when the line of the cursor is kept in view
// (scrolled up or down when the text needs more lines than the box has). It
// is a line edit in all else: one line of text, its length, key rules, input
// method and signals as any box's; the Up and Down keys and the mouse move
// the cursor over the wrapped lines, and Home and End to the start and the
// end of the line it is shown on, as in any text box of several lines. The
// end of a wrapped line is where the next line starts in the text: the
// cursor put there by End, Up, Down or the mouse is shown at the end of
// its line, not at the start of the next.
class MultiLineBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MultiLineBox(QWidget* parent = nullptr);
    ~MultiLineBox() override;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Shown;
    Shown shown() const;
    QTextLine cursorLine(const Shown& s) const;
    // The position shown nearest to `point`; `lineEnd` tells whether it is
    // the end of a wrapped line.
    int positionAt(const QPointF& point, bool* lineEnd = nullptr) const;
    void moveCursorTo(int position, bool extend, bool lineEnd = false);
    void restartBlink();

    QString preedit_;              // the input method's text being composed at the cursor
    int preeditCursor_ = 0;
    QList<QTextLayout::FormatRange> preeditFormats_;
    mutable qreal scrollY_ = 0;    // how far the lines are scrolled up to show the cursor's
    bool atLineEnd_ = false;       // the cursor is shown at the end of a wrapped line
    QBasicTimer blink_;
    bool cursorOn_ = true;
};

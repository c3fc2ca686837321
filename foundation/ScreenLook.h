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

#include <QFont>
#include <QLineEdit>
#include <QString>
#include <QStringList>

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

// A text box several lines high: while it is not being edited it shows its
// text wrapped over its lines; while it is, it edits one line as any box.
class MultiLineBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MultiLineBox(QWidget* parent = nullptr) : QLineEdit(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The look the inquiry program's screens share: their fonts, how boxes,
// buttons and labels are made, and how a box the user may not change looks
// (locked back colour &H02DBDFE6, no tab stop).
#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// ＭＳ ゴシック of the boxes and labels (12 pt on every screen).
QFont InquiryGothicFont(double pt = 12);
// ＭＳ 明朝 of the screen titles.
QFont InquiryMinchoFont(double pt, bool bold);

// A text box wide enough for its widest value `widest` (in bold when
// `bold`), showing its value from the first character.
QLineEdit* NewInquiryBox(QWidget* parent, const char* name, const QString& widest, bool bold = false);
// Read-only, the locked back colour, reached by the mouse but not by Tab.
void LockInquiryBox(QLineEdit* box);
// A button that Enter does not press by itself (the screens decide).
QPushButton* NewInquiryButton(QWidget* parent, const char* name, const char* caption);
QLabel* NewInquiryLabel(QWidget* parent, const char* name, const char* text);

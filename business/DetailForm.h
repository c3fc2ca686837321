// The form the shipment detail screens are drawn on: the entry program's
// 出荷入力, the change program's 出荷入力 and the inquiry program's read-only
// 出荷照会 show the same line in the same places, so a user who knows one
// finds everything in the other.
//
// BuildDetailForm lays out every label and box where the entry detail
// screen's control table puts it (twips, 15 to a pixel): all boxes locked,
// light grey, the customer boxes pale yellow, each showing its value from
// its first character; the remark panel Picture1 on the pane of TabStrip1;
// the gauge; 戻 る; the status bar. The slip number (出荷№) stands at the top
// of the quantity column; the entry screen hides it. The form connects
// nothing: each screen adds its own buttons (at DetailFormRect), fills the
// boxes and wires its own change and tab rules.
#pragma once

#include <cstdint>

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QDialog;
class QEvent;
class QFont;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QTabBar;
class QWidget;
class ShipGauge;
class StatusPanels;

// Back colours of the boxes (classic 0x00BBGGRR numbers).
inline constexpr unsigned kLockedBackColor = 0xDBDFE6;     // &H02DBDFE6
inline constexpr unsigned kFixedBackColor = 0xC0FFFF;      // &H02C0FFFF
inline constexpr unsigned kUnlockedBackColor = 0xFFFFFF;

// 15 twips to a pixel at the usual 96 dots per inch.
constexpr int Twips(int twips) { return (twips + 7) / 15; }

// Locked: back colour &H02DBDFE6, read-only, skipped by Tab and Enter;
// unlocked: white, editable, a tab stop.
void SetFieldLocked(QLineEdit* box, bool locked);
// Shows or hides the bar-code row of a remark area. The area's children
// are found by name: "lblBarCD", "lblBarCD2", "txtBarCD" take the flag,
// "lblBiko2" (備  考) too, "lblBiko0" (カ  ナ) and "lblBiko1" (漢  字) its
// opposite; "shpBiko0" becomes 500 twips high when shown, else 360.
void ShowBarcodeRow(QWidget* remarkArea, bool visible);
// Ctrl+V (key 22) in the kanji remark box: the clipboard's text goes in
// with its line breaks, tabs and other control characters as spaces, so
// the text after a line break is kept (full-width on leaving; the change
// rule cuts the box to its byte limit).
// Answers whether it took the key (then set to 0).
bool PasteKanjiRemark(QLineEdit* box, std::int16_t& key);
// Where the form puts the control of that name (its twips in pixels);
// "cmdRegist" is the place of a screen's 更新.
QRect DetailFormRect(const char* name);
// Sets the widget's font size, leaving it alone when it already has it.
void SetPointSize(QWidget* widget, double pointSize);
// The boxes' font, ＭＳ ゴシック (ScreenLook.h).
QFont DetailBoxFont(double pointSize = 12);
// The form's own font, ＭＳ 明朝 (ScreenLook.h), which the labels keep; a
// highlighted label in bold.
QFont DetailFormFont(double pointSize = 12, bool bold = false);

// Runs `rule` after every change of the box's text, also one the screen
// makes; the text the rule itself writes back does not run it again.
void OnBoxChange(QLineEdit* box, std::function<void(QLineEdit*)> rule);

// Entering and leaving the boxes of a screen as its field rules see them
// (the detail screens' fields, the condition screens' dates). A box is left when the focus moves on to another control of the
// screen (`next`, nullptr when none has it); another window taking the
// focus, a message box among them, is no leaving, and coming back from it
// into the same box no entering. A rule that refuses a box takes the focus
// back with FocusBack, whose own focus events reach no rule.
class BoxFocusRules : public QObject {
public:
    using Entered = std::function<void(QLineEdit* box)>;
    using Left = std::function<void(QLineEdit* box, QWidget* next)>;
    BoxFocusRules(QObject* owner, Entered entered, Left left);

    void Watch(QLineEdit* box);
    void FocusBack(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Entered entered_;
    Left left_;
    bool refocusing_ = false;
    QLineEdit* deactivatedIn_ = nullptr;
};

struct ShipmentDetailForm {
    // Builds the form on `screen`: caption, fixed size 12090 x 8130 twips,
    // no control box, ＭＳ 明朝 12.
    void BuildDetailForm(QDialog* screen, const QString& caption);

    // ---- boxes, labels and controls (named as on the form) ----
    QLineEdit *txtCustCD = nullptr, *txtCustName = nullptr, *txtAccHinCD = nullptr, *txtAccHinName = nullptr;
    QLineEdit *txtAccTan = nullptr, *txtCurrCD1 = nullptr, *txtUnit = nullptr, *txtReadTime = nullptr;
    QLineEdit *txtMfactNo = nullptr, *txtF014 = nullptr, *txtF082 = nullptr, *txtCustSecCD = nullptr;
    QLineEdit *txtCustSecName = nullptr, *txtKobaiTanto = nullptr, *txtOdrNo = nullptr, *txtPayKeyNo = nullptr;
    QLineEdit *txtPayNo = nullptr, *txtLimDate = nullptr, *txtAnsLimDate = nullptr, *txtShpDate = nullptr;
    QLineEdit *txtArvExpDate = nullptr, *txtPayDstCD = nullptr, *txtPayDstName = nullptr, *txtAccVal = nullptr;
    QLineEdit *txtIndVal = nullptr, *txtShpVal = nullptr, *txtZanVal = nullptr, *txtShpKin = nullptr;
    QLineEdit *txtCurrCD = nullptr, *txtShpNo = nullptr;
    QLineEdit *txtBarCD = nullptr, *txtBiko = nullptr;
    QLineEdit* txtKanBiko = nullptr;    // several lines high (MultiLineBox)
    QLabel *lblAccTan = nullptr, *lblPayKeyNO = nullptr, *lblShpVal = nullptr, *lblShpDate = nullptr;
    QLabel *lblArvExpDate = nullptr, *lblMstPayDstName = nullptr;
    QLabel *lblLimDate = nullptr, *lblAnsLimDate = nullptr;   // 指定納期, 回答納期
    QLabel* lblShpNo = nullptr;                                  // 出荷№
    QLabel* lblBarCD = nullptr;
    std::array<QLabel*, 3> lblBiko{};    // カ  ナ, 漢  字, 備  考
    QFrame* lblBarCD2 = nullptr;         // the bar-code caption's background shape
    std::array<QFrame*, 2> shpBiko{};
    QTabBar* TabStrip1 = nullptr;
    QWidget* Picture1 = nullptr;         // the remark panel
    ShipGauge* ggeShpSts = nullptr;
    QPushButton* cmdExit = nullptr;
    StatusPanels* stbMain = nullptr;
    QLabel *pnlMsg = nullptr, *pnlUserId = nullptr, *pnlDate = nullptr;
};

// The form the shipment detail screens are drawn on: the change program's
// 出荷入力 and the inquiry program's read-only 出荷照会 show the same line
// in the same places, so a user who knows one finds everything in the other.
//
// BuildDetailForm lays out every label and box (all locked, light grey; the
// customer boxes pale yellow), the remark panel under TabStrip1, the gauge,
// 戻 る and the status bar. It connects nothing: each screen adds its own
// buttons, fills the boxes and wires its own change and tab rules.
#pragma once

#include <QString>

#include <array>

class QDialog;
class QFont;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabBar;
class QWidget;
class ShipGauge;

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
// Sets the widget's font size, leaving it alone when it already has it.
void SetPointSize(QWidget* widget, double pointSize);
// The boxes' font, ＭＳ ゴシック (or the closest Japanese monospace font).
QFont DetailBoxFont(double pointSize = 12);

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
    QLineEdit *txtBarCD = nullptr, *txtBiko = nullptr, *txtKanBiko = nullptr;
    QLabel *lblAccTan = nullptr, *lblPayKeyNO = nullptr, *lblShpVal = nullptr, *lblShpDate = nullptr;
    QLabel *lblArvExpDate = nullptr, *lblMstPayDstName = nullptr;
    QLabel* lblBarCD = nullptr;
    std::array<QLabel*, 3> lblBiko{};    // カ  ナ, 漢  字, 備  考
    QFrame* lblBarCD2 = nullptr;         // the bar-code caption's background shape
    std::array<QFrame*, 2> shpBiko{};
    QTabBar* TabStrip1 = nullptr;
    QWidget* Picture1 = nullptr;         // the remark panel
    ShipGauge* ggeShpSts = nullptr;
    QPushButton* cmdExit = nullptr;
    QStatusBar* stbMain = nullptr;
    QLabel *pnlMsg = nullptr, *pnlUserId = nullptr, *pnlDate = nullptr;

protected:
    // Where a screen's own buttons stand in the bottom row, beside 戻 る.
    static constexpr int kButtonRowY = Twips(7260);
};

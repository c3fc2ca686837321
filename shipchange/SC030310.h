// SC030310 "出荷入力": one shipment line of the change list with its order,
// product, customer, destination and EDI items, in view mode (EntryMode 0)
// or change mode (EntryMode 1). It never writes a table: 更新 stores the
// user's changes as the line's pending edit (bEditedLines.h), writes the
// dates and the quantity into the list row through DetailListGrid, sets
// LineShpVal, LineShpDate and LineArvExpDate and closes.
//
// The screen reads the hand-over variables (bSC030111.h, bSC030310.h) when
// it is constructed; Main shows it with exec().
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabBar;
class ShipGauge;

// ---- handlers the entry program's detail screen shares ------------------------

// Locked: back colour &H02DBDFE6, read-only, skipped by Tab and Enter;
// unlocked: white, editable, a tab stop.
void SetFieldLocked(QLineEdit* box, bool locked);
// Shows or hides the bar-code row of a remark area. The area's children
// are found by name: "lblBarCD", "lblBarCD2", "txtBarCD" take the flag,
// "lblBiko2" (備  考) too, "lblBiko0" (カ  ナ) and "lblBiko1" (漢  字) its
// opposite; "shpBiko0" becomes 500 twips high when shown, else 360.
void ShowBarcodeRow(QWidget* remarkArea, bool visible);
// 戻る: closes the screen, nothing else.
void DetailExitClick(QDialog* screen);
// Change of the bar-code box: single-byte characters within its byte limit.
void BarCDChange(QLineEdit* box);
// Change of the kana remark box: single-byte characters within its byte
// limit; 10.5 pt beyond 30 bytes, else 12 pt.
void BikoChange(QLineEdit* box);
// Change of the kanji remark box: cut to its byte limit; 11 pt beyond 50
// bytes, else 12 pt.
void KanBikoChange(QLineEdit* box);
// Key press of the kanji remark box: drops Enter, Tab and line feed.
void KanBikoKeyPress(std::int16_t& keyCode);
// Key press of the ship-date and arrival-date boxes (date mode 1).
void ShpDateKeyPress(QLineEdit* box, std::int16_t& keyCode);
void ArvExpDateKeyPress(QLineEdit* box, std::int16_t& keyCode);
// Key press of the quantity box.
void ShpValKeyPress(QLineEdit* box, std::int16_t& keyCode);
// GetOrderTankaSaiyoKBN is in SC030310Rules.h.

// Back colours of the boxes (classic 0x00BBGGRR numbers).
inline constexpr unsigned kLockedBackColor = 0xDBDFE6;     // &H02DBDFE6
inline constexpr unsigned kFixedBackColor = 0xC0FFFF;      // &H02C0FFFF
inline constexpr unsigned kUnlockedBackColor = 0xFFFFFF;

class SC030310 : public QDialog {
    Q_OBJECT
public:
    // Builds the screen and runs its load: centre, InitEditMode,
    // DispShipmentDetail (which may show message 13 or the missing-product
    // message).
    explicit SC030310(QWidget* parent = nullptr);

    // ---- boxes, labels and controls (named as on the form) ----
    QLineEdit *txtCustCD, *txtCustName, *txtAccHinCD, *txtAccHinName, *txtAccTan, *txtCurrCD1;
    QLineEdit *txtUnit, *txtReadTime, *txtMfactNo, *txtF014, *txtF082;
    QLineEdit *txtCustSecCD, *txtCustSecName, *txtKobaiTanto, *txtOdrNo, *txtPayKeyNo, *txtPayNo;
    QLineEdit *txtLimDate, *txtAnsLimDate, *txtShpDate, *txtArvExpDate, *txtPayDstCD, *txtPayDstName;
    QLineEdit *txtAccVal, *txtIndVal, *txtShpVal, *txtZanVal, *txtShpKin, *txtCurrCD, *txtShpNo;
    QLineEdit *txtBarCD, *txtBiko, *txtKanBiko;
    QLabel *lblAccTan, *lblPayKeyNO, *lblShpVal, *lblShpDate, *lblArvExpDate, *lblMstPayDstName;
    QLabel *lblBarCD;
    std::array<QLabel*, 3> lblBiko{};
    QFrame* lblBarCD2;
    std::array<QFrame*, 2> shpBiko{};
    QTabBar* TabStrip1;
    QWidget* Picture1;
    ShipGauge* ggeShpSts;
    QPushButton *cmdRegist, *cmdExit;
    QStatusBar* stbMain;
    QLabel *pnlMsg, *pnlUserId, *pnlDate;

    // ---- screen state ----
    // Slots 1..9 (0 is only written when a tab changes before a line was shown).
    std::array<std::string, 10> RemarkSlots{};
    int CurrentRemarkTab = 0;
    std::string ShpDateOnFocus;

    // ---- procedures ----
    void InitEditMode();
    void DispShipmentDetail();
    // Click of TabStrip1 for the tab now selected.
    void TabStrip1Click();
    std::string GetKinFormat() const;
    std::string GetTanFormat() const;
    double RoundByFrcKBN(double amount) const;

    // Leave rules; newFocus is the control that gets the focus.
    void ShpDateLostFocus(QWidget* newFocus);
    void ArvExpDateLostFocus(QWidget* newFocus);
    void ShpValLostFocus(QWidget* newFocus);
    void AccTanLostFocus(QWidget* newFocus);
    void ShpDateGotFocus();
    void ArvExpDateGotFocus();
    // Stores a remark box into its slot of the current tab.
    void StoreRemarkBox(QLineEdit* box);

    void cmdRegistClick();
    void cmdExitClick();

    // Grabs the screen as shown, for screenshots.
    QImage Snapshot();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    QLineEdit* makeBox(QWidget* parent, const char* name, int x, int y, int w, int h = 24,
                       Qt::Alignment align = Qt::AlignLeft);
    QLabel* makeLabel(QWidget* parent, const char* text, int x, int y, int w, int h = 24,
                      bool field = true);
    void installKeyHandling(QLineEdit* box);
    void connectChangeRules();
    void focusBack(QLineEdit* box);
    void highlight(QLabel* label, unsigned bgr);
    double boxNumber(const QLineEdit* box) const;

    bool refocusing_ = false;
    QLineEdit* deactivatedIn_ = nullptr;
};

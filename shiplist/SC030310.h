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

#include "DetailForm.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// ---- handlers the entry program's detail screen shares ------------------------

// SetFieldLocked and ShowBarcodeRow are in DetailForm.h.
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

class SC030310 : public QDialog, public ShipmentDetailForm {
    Q_OBJECT
public:
    // Builds the screen and runs its load: centre, InitEditMode,
    // DispShipmentDetail (which may show message 13 or the missing-product
    // message).
    explicit SC030310(QWidget* parent = nullptr);

    // The boxes, labels and controls are those of the form
    // (ShipmentDetailForm); 更新 is the change mode's own.
    QPushButton* cmdRegist;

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
    void reject() override;

private:
    void installKeyHandling(QLineEdit* box);
    void connectChangeRules();
    void focusBack(QLineEdit* box);
    void highlight(QLabel* label, unsigned bgr);
    double boxNumber(const QLineEdit* box) const;

    void boxEntered(QLineEdit* box);
    void boxLeft(QLineEdit* box, QWidget* next);

    BoxFocusRules* focusRules_ = nullptr;
};

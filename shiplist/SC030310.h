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
#include <string>

class SC030310 : public QDialog, public EditableDetailForm {
    Q_OBJECT
public:
    // Builds the screen and runs its load: centre, InitEditMode,
    // DispShipmentDetail (which may show message 13 or the missing-product
    // message).
    explicit SC030310(QWidget* parent = nullptr);

    // The boxes, labels, 更新 and the field rules are those of the form
    // (EditableDetailForm); what follows is this screen's own.

    // ---- screen state (the form's, by this screen's names) ----
    // Slots 1..9 (0 is only written when a tab changes before a line was shown).
    std::array<std::string, 10>& RemarkSlots = remarkTexts;
    int& CurrentRemarkTab = remarkTab;
    std::string& ShpDateOnFocus = shipDateOnEntry;

    // ---- procedures ----
    void InitEditMode();
    void DispShipmentDetail();
    // Click of TabStrip1 for the tab now selected: the change mode's locks,
    // the view mode's.
    void TabStrip1Click();

    void cmdRegistClick();
    void cmdExitClick();

protected:
    void reject() override;
};

// SC030130 "出荷入力": the entry program's detail screen of one shipment line
// still to ship, with its order, product, customer, destination and EDI
// items. The entry list hands the line over in the Line variables and
// DtlAccNo: -1 opens it editable, any other value read-only (and a line
// whose product is missing is always read-only).
//
// Editable, the user changes the delivery key (item-added orders only), the
// delivery number, the orderer section, the dates, the quantity, the price
// (customers taking the line's own price only) and the remarks of the three
// remark tabs; each box follows its entry, key and leave rules. 更新 checks
// the boxes and writes the line itself, in one transaction
// (SC030130Rules.h); after the commit it leaves the new values in the Line
// variables, sets DetailUpdated for the list, shows message 14 and closes.
// A failed update is rolled back whole, shows message 15 (naming the line
// and how it stands now when another desk registered, deleted or changed it
// since it was shown) and leaves 更新 disabled; the screen stays open until
// 戻 る.
//
// The screen reads the hand-over variables when it is constructed; the
// program shows it with exec() (RunEntryDetailScreen, EntryDetailLink.h).
#pragma once

#include "DetailForm.h"
#include "SC030130Rules.h"

#include <QDialog>

#include <array>
#include <string>

class SC030130 : public QDialog, public EditableDetailForm {
    Q_OBJECT
public:
    // Builds the screen and runs its load: centre, InitInputFields,
    // DispShipmentDetail (which may show message 13 or the missing-product
    // message).
    explicit SC030130(QWidget* parent = nullptr);

    // The boxes, labels, 更新 and the field rules are those of the form
    // (EditableDetailForm); what follows is this screen's own.

    // ---- screen state ----
    // The selection of the line shown (EntryLineCondition); "" until shown.
    std::string LineCondition;
    // The line as read when shown, which 更新 names as the state it expects.
    EntryLineRead LineRead;
    // The form's remark state by this screen's names: the remark tab the
    // three remark boxes show, 1 to 3 (0 before a line was shown), and the
    // remark texts of all tabs: for tab t, t the bar code, t + 3 the kana
    // remark, t + 6 the kanji remark.
    int& RemarkTab = remarkTab;
    std::array<std::string, 10>& RemarkTexts = remarkTexts;
    // The ship date ("YYYYMMDD") as it stood when its box got the focus.
    std::string& ShpDateOnEntry = shipDateOnEntry;

    // ---- procedures ----
    void InitInputFields();
    void DispShipmentDetail();
    // Click of TabStrip1 for the tab now selected: a read-only line keeps
    // the remark boxes locked.
    void TabStrip1Click();

    // 更新: checks, writes in one transaction, hands back. True when the
    // update was committed.
    bool RegistShipment();
    bool CheckInput();
    void DisableRegist();

    void cmdRegistClick();
    void cmdExitClick();

protected:
    void reject() override;

private:
    void designLabels();
    bool editable() const;
    EntryInput input() const;
};

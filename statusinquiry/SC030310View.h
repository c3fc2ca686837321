// SC030310 出荷照会: the inquiry program's read-only view of one shipment
// line with its order, product, customer, destination, EDI items, remarks
// and the order's shipped-percentage gauge. Every box is locked; the screen
// writes nothing. 戻 る (the default button) closes it.
//
// The status list opens it through RunShipmentView (InquiryLinks.h) with the
// line in DtlAccNo, DtlAccSubNo, DtlShpSubNo and ViewOpening set to 1. The
// view fills itself when it is constructed, only while ViewOpening is 1, and
// sets it back to 0: a view shown any other way loads nothing.
//
// The class is the inquiry's own screen SC030310 (its object name); it is
// called SC030310View so that it never meets the change program's SC030310
// in one binary.
#pragma once

#include "DetailForm.h"

#include <QDialog>

#include <array>
#include <string>

class SC030310View : public QDialog, public ShipmentDetailForm {
    Q_OBJECT
public:
    explicit SC030310View(QWidget* parent = nullptr);

    // The form's remark state by this screen's names: RemarkTexts 1..9 (0
    // unused), for tab t, t the bar code, t + 3 the kana remark, t + 6 the
    // kanji remark; the tab whose texts the remark boxes show (1 after
    // loading).
    std::array<std::string, 10>& RemarkTexts = remarkTexts;
    int& CurrentRemarkTab = remarkTab;

    void InitViewForm();
    void DispShipmentDetail();
    // Click of TabStrip1 for the tab now selected: texts and byte limits
    // only, every box staying locked.
    void TabStrip1Click();
    void cmdExitClick();

protected:
    // Esc presses 戻 る.
    void reject() override;
};

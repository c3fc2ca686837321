/*
 * Connects the two picker hooks to the modal picker screens. Each hook passes its request in, and
 * reads the choice back, through the shared Pick and CustPick variables of bPick.h, then reports
 * false when the picker left its result code empty.
 */
#include "PickerLink.h"

#include "SC040220R.h"
#include "SC040230R.h"
#include "bPick.h"

#include <QApplication>

CustomerPickerFn RunCustomerPicker = [](const std::string& custCD, std::string& pickedCD, std::string& pickedName) {
    CustPickCD = custCD;
    ShowCustomerPicker(QApplication::activeWindow());
    if (CustPickCD.empty())
        return false;
    pickedCD = CustPickCD;
    pickedName = CustPickName;
    return true;
};

ProductPickerFn RunProductPicker = [](const std::string& custCD, const std::string& accHinCD,
                                      std::string& pickedCD, std::string& pickedName,
                                      std::string& pickedKanName) {
    ShowProductPicker(QApplication::activeWindow(), custCD, accHinCD);
    // On 戻 る or Escape the product picker empties every Pick variable, so an empty PickAccHinCD
    // here means that nothing was chosen.
    if (PickAccHinCD.empty())
        return false;
    pickedCD = PickAccHinCD;
    pickedName = PickAccHinName;
    pickedKanName = PickKanAccHinName;
    return true;
};

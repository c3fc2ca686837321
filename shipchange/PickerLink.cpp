#include "PickerLink.h"

// Until the picker screens are part of the program nothing is ever chosen.
CustomerPickerFn RunCustomerPicker = [](const std::string&, std::string&, std::string&) { return false; };
ProductPickerFn RunProductPicker = [](const std::string&, const std::string&, std::string&, std::string&,
                                      std::string&) { return false; };

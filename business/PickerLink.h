// How the search screen reaches the customer and product pickers. The
// screen calls these two and nothing else of the pickers, so the pickers
// can be swapped (and tests can answer in their place).
#pragma once

#include <functional>
#include <string>

// The customer picker, started from `custCD`; true with the chosen code and
// name, false when nothing was chosen.
using CustomerPickerFn = std::function<bool(const std::string& custCD, std::string& pickedCD,
                                            std::string& pickedName)>;
// The product picker for the customer, started from the product codes
// beginning with `accHinCD`; true with the chosen code, its name and its
// kanji name, false when nothing was chosen.
using ProductPickerFn = std::function<bool(const std::string& custCD, const std::string& accHinCD,
                                           std::string& pickedCD, std::string& pickedName,
                                           std::string& pickedKanName)>;

extern CustomerPickerFn RunCustomerPicker;
extern ProductPickerFn RunProductPicker;

// What a caller hands to the product and customer pickers and what they
// hand back. Screens take no arguments and return nothing: the caller fills
// the preset variables, shows the picker modally and reads the results.
//
// Product picker (SC040220R):
//   in:  PickCustCD   customer whose products are listed ("" or an unknown
//                     code: every customer whose code begins with it)
//        PickAccHinCD prefix of the product code; "" lists all
//        PickCurrCD   prefix of the currency code; callers leave it ""
//   out: after 確 定 every Pick variable describes the chosen product
//        (PickCurrCD "" for yen); after 戻 る all of them are "", so an empty
//        PickAccHinCD means that nothing was chosen.
//
// Customer picker (SC040230R):
//   in:  CustPickCD   prefix of the customer code; "" lists all
//   out: CustPickCD, CustPickName of the chosen customer; both "" after 戻 る.
//
// Program-wide, one screen at a time uses them (every screen is modal), so
// they need no locking.
#pragma once

#include <cstdint>
#include <string>

// ---- product picker ------------------------------------------------------
inline std::string PickCustCD;
inline std::string PickAccHinCD;
inline std::string PickAccHinName;
inline std::string PickKanAccHinName;
inline std::string PickHinCD;
inline std::string PickHinName;
inline std::string PickKanHinName;
inline std::string PickCurrCD;
// Reset with the results for the callers that keep a mode beside them; the
// picker itself never reads it.
inline std::int16_t PickMode = 0;

// Every Pick variable "" and PickMode 0; callers call it before presetting
// PickCustCD and PickAccHinCD.
void ClearProductPickerResult();

// ---- customer picker -----------------------------------------------------
inline std::string CustPickCD;
inline std::string CustPickName;

/*
 * Empties every product-picker variable and sets PickMode to 0 before presetting.
 */
#include "bPick.h"

void ClearProductPickerResult()
{
    PickCustCD.clear();
    PickAccHinCD.clear();
    PickAccHinName.clear();
    PickKanAccHinName.clear();
    PickHinCD.clear();
    PickHinName.clear();
    PickKanHinName.clear();
    PickCurrCD.clear();
    PickMode = 0;
}

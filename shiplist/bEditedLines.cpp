/*
 * Keeps the change program's pending detail edits in one vector numbered from 1. Lookups scan the
 * vector for the three-part line key, a new entry is appended only after a failed lookup, and
 * EditedLine throws out_of_range for any index outside 1 to the count.
 */
#include "bEditedLines.h"

#include <stdexcept>

std::vector<ShipmentRec> EditedLines;

int EditedLineCount() { return static_cast<int>(EditedLines.size()); }

int FindEditedLine(double accNo, std::int16_t shpSubNo, std::int16_t accSubNo)
{
    for (std::size_t i = 0; i < EditedLines.size(); ++i) {
        const ShipmentRec& e = EditedLines[i];
        if (e.AccNo == accNo && e.ShpSubNo == shpSubNo && e.AccSubNo == accSubNo)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

int FindOrAppendEditedLine(double accNo, std::int16_t shpSubNo, std::int16_t accSubNo)
{
    if (const int found = FindEditedLine(accNo, shpSubNo, accSubNo))
        return found;
    // Blank means every number 0, the answered-date flag included, so the
    // entry holds nothing the caller did not write.
    ShipmentRec blank;
    InitShipmentRec(blank);
    blank.AnsLimUmu = 0;
    blank.AccNo = accNo;
    blank.ShpSubNo = shpSubNo;
    blank.AccSubNo = accSubNo;
    EditedLines.push_back(std::move(blank));
    // The new entry is always the last, so its index equals the new count.
    return EditedLineCount();
}

ShipmentRec& EditedLine(int index)
{
    if (index < 1 || index > EditedLineCount())
        throw std::out_of_range("EditedLine: no entry " + std::to_string(index));
    return EditedLines[static_cast<std::size_t>(index) - 1];
}

void ClearEditedLines()
{
    EditedLines.clear();
    // shrink_to_fit also asks the vector to give back its storage.
    EditedLines.shrink_to_fit();
}

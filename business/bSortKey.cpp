#include "bSortKey.h"

#include "bPlovan.h"

#include <filesystem>

int SortKeyNumber(const std::string& name)
{
    for (std::size_t i = 0; i < kSortKeyNames.size(); ++i) {
        if (name == kSortKeyNames[i])
            return static_cast<int>(i) + 1;
    }
    return 0;
}

namespace {

// True when the first five characters are each the first occurrence of
// itself in the whole text (so they are all different) and each is a
// digit 1 to 5. A short text fails at its first missing position.
bool IsValidSortText(const std::string& text)
{
    for (std::size_t i = 0; i < 5; ++i) {
        if (i >= text.size())
            return false;
        if (text.find(text[i]) != i)
            return false;
        // All different and each within 1..5 makes a permutation; a digit
        // out of range (e.g. "12346") would name a position that is not
        // there.
        if (text[i] < '1' || text[i] > '5')
            return false;
    }
    return true;
}

} // namespace

SortKeyOrder SortKeysFromText(const std::string& stored)
{
    const std::string text = IsValidSortText(stored) ? stored : std::string(kDefaultSortText);
    SortKeyOrder order;
    for (std::size_t k = 0; k < 5; ++k) {
        const std::size_t position = static_cast<std::size_t>(text[k] - '1');
        order[position] = kSortKeyNames[k];
    }
    return order;
}

std::string SortKeysToText(const SortKeyOrder& order)
{
    std::string text = kDefaultSortText;
    std::array<bool, 5> seen {};
    for (std::size_t p = 0; p < 5; ++p) {
        const int k = SortKeyNumber(order[p]);
        if (k == 0 || seen[static_cast<std::size_t>(k - 1)])
            return kDefaultSortText;
        seen[static_cast<std::size_t>(k - 1)] = true;
        text[static_cast<std::size_t>(k - 1)] = static_cast<char>('1' + p);
    }
    return text;
}

std::string SortSettingsFile(const std::string& settingsDir)
{
    return (std::filesystem::path(settingsDir) / "PLOVAN.INI").string();
}

SortKeyOrder LoadSortKeys(const std::string& settingsDir)
{
    return SortKeysFromText(GetIniValue(SortSettingsFile(settingsDir), "SORT", "SHP", kDefaultSortText));
}

void SaveSortKeys(const std::string& settingsDir, const SortKeyOrder& order)
{
    // The result is deliberately not checked: a settings file that cannot
    // be written keeps its old order, and the program goes on.
    PutIniValue(SortSettingsFile(settingsDir), "SORT", "SHP", SortKeysToText(order));
}

// The sort order of the shipment lists: five keys in an order the user
// picks on the search screen, kept in PLOVAN.INI [SORT] SHP so that the
// change, entry and re-creation programs share it between runs.
//
// Stored form: five digits; character k is the sort position (1 = first) of
// key number k (1 ACCHINCD, 2 ODRNO, 3 MFACTNO, 4 LIMDATE, 5 SHPDATE).
// In memory: element p - 1 holds the name of the key that sorts at
// position p; always a permutation of the five names.
#pragma once

#include <array>
#include <string>

using SortKeyOrder = std::array<std::string, 5>;

// Key names by key number - 1.
inline constexpr std::array<const char*, 5> kSortKeyNames = {
    "ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};

// The order kept when nothing valid is stored.
inline constexpr const char* kDefaultSortText = "12345";

// Key number (1 to 5) of a key name, compared exactly; 0 for any other text.
int SortKeyNumber(const std::string& name);

// The stored text as an order. A text whose first five characters are not
// all different (also a shorter or empty one), or that names a position
// outside 1 to 5 (such as "12346" or letters), reads as "12345".
// Characters after the fifth are ignored.
SortKeyOrder SortKeysFromText(const std::string& stored);

// The stored text of an order: five digits. An array that is not a
// permutation of the five names gives "12345".
std::string SortKeysToText(const SortKeyOrder& order);

// PLOVAN.INI in the settings folder.
std::string SortSettingsFile(const std::string& settingsDir);

// Reads [SORT] SHP of PLOVAN.INI in settingsDir (default "12345").
SortKeyOrder LoadSortKeys(const std::string& settingsDir);

// Writes the order to [SORT] SHP of PLOVAN.INI in settingsDir, creating the
// file, section or key when missing. A failed write leaves the stored order
// as it was and shows nothing.
void SaveSortKeys(const std::string& settingsDir, const SortKeyOrder& order);

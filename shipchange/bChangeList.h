// The change list's own work that touches the database, kept out of the
// screen so that it runs without a window: the pending edit of a row set to
// 変更, made before its detail screen opens in change mode.
#pragma once

#include <string>

// The pending edit of a 変更 row before its detail screen opens: the entry
// of the line in EditedLines, appended and filled from the stored line when
// there is none; then its quantity, dates and unit price from the handed
// values. False, with nothing added, when the stored line is missing.
bool SeedPendingEdit(double accNo, double accSubNo, double shpSubNo, double shpVal, const std::string& shpDate,
                     const std::string& arvExpDate);

// Pieces both pickers share: the prefix condition of their queries, the
// busy pointer, the read-only row grid and the Enter key of the screen.
#pragma once

#include <QStringList>

#include <string>
#include <vector>

class GridControl;
class QDialog;

// "<column> Like '<prefix>*'" where every character of the prefix stands for
// itself: apostrophes doubled, pattern characters bracketed. Trailing blanks
// of the prefix are dropped, as SqlQuote drops them from every value.
std::string PickPrefixCondition(const std::string& column, const std::string& prefix);

// "<column> = '<value>'" comparing the stored text without its trailing
// blanks, so a row whose key was stored padded is still found by the value
// SqlQuote makes of it.
std::string PickKeyCondition(const std::string& column, const std::string& value);

// A value as one item of a tab-separated grid row: tabs and line breaks,
// which would start another cell or row, become spaces.
std::string PickRowItem(const std::string& value);


// Shows the busy pointer for its lifetime.
class PickBusyPointer {
public:
    PickBusyPointer();
    ~PickBusyPointer();
    void release();
    PickBusyPointer(const PickBusyPointer&) = delete;
    PickBusyPointer& operator=(const PickBusyPointer&) = delete;

private:
    bool on_ = false;
};

// Columns with titles and widths (character units; 0 leaves the default),
// whole-row selection, every cell locked, no filler rows.
void SetUpPickGrid(GridControl* grid, const QStringList& titles, const std::vector<double>& widths);

// The rows just loaded as the user first sees them: the matched row (from 1
// on) selected as a whole row and made the active one; without a match (0)
// no row is selected, not even one of a list shown before, and the cursor
// is on the first row.
void ShowPickMatch(GridControl* grid, int matchedRow);

// Enter walks the screen (MoveNextControl) and goes no further; on a
// focused push button it presses the button, as a user of a form expects.
void InstallPickerEnterKey(QDialog* screen);

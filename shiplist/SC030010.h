// SC030010 出荷検索条件入力: the search-condition screen of the change,
// entry and re-creation programs. Shown modally; shows the Srch variables
// when it opens and, when left with 一 覧 or 戻　る, stores its fields back
// and sets GoToList.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class StatusPanels;

enum class SearchScreenKind {
    Change,     // 戻　る stores the fields too
    Entry,      // as Change; Esc presses 戻　る
    Recreate,   // no product-name box; 戻　る stores nothing
};

class SC030010 : public QDialog {
public:
    explicit SC030010(SearchScreenKind kind = SearchScreenKind::Change, QWidget* parent = nullptr);

    // Controls, named as on the form.
    QTabBar* tabDate;
    QLabel* lblDate;
    QLineEdit* txtFromDate;
    QLabel* lblFrom;
    QLineEdit* txtToDate;
    QLineEdit* txtCustCD;
    QPushButton* cmdTSansho;
    QLineEdit* txtCustName;
    QLabel* lblAccHin;          // Label1(5)
    QLineEdit* txtAccHinCD;
    QPushButton* cmdSSansho;
    QLineEdit* txtAccHinName;   // nullptr in the re-creation program
    QLineEdit* txtOdrNo;
    QLineEdit* txtMfactNo;
    QLineEdit* txtPayKeyNo;
    QGroupBox* Frame1_2;
    // optSortKey[N - 1][row]: column N (sort position), row = key number - 1.
    std::array<std::array<QRadioButton*, 5>, 5> optSortKey{};
    std::array<QButtonGroup*, 5> picSort{};
    QPushButton* cmdList;
    QPushButton* cmdExit;
    StatusPanels* stbMain;

    void ShowConditions();
    void StoreConditions();
    void AdjustLayout();

    void cmdList_Click();
    void cmdExit_Click();
    void cmdTSansho_Click();
    void cmdSSansho_Click();
    // Key row `row` was selected in sort column `col` (1 to 5).
    void optSortKey_Click(int col, int row);
    // Selects key row `row` in column `col` as a click would.
    void SelectSortKey(int col, int row);
    // The key row selected in column `col`, -1 for none.
    int SelectedSortRow(int col) const;
    void tabDate_Click();
    // The entry program's product-name box: 9 points for a name of more
    // than 40 Shift-JIS bytes, else 12, whenever its text changes.
    void txtAccHinName_Change();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Esc: only where 戻　る is the cancel button (a window's close is
    // refused in every program, FixedDialog.h).
    void reject() override;

private:
    void buildForm();
    void sortOptionGotFocus(QRadioButton* opt, Qt::FocusReason reason);
    void custCDLostFocus();
    void accHinCDLostFocus();

    SearchScreenKind kind_;
    // The codes that stood in the two boxes right after the last product pick.
    std::string pickedCustCD_;
    std::string pickedAccHinCD_;
};

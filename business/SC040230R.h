// Customer picker SC040230R ("得意先一覧"): the user chooses one customer of
// the customer master. Preset CustPickCD with a code prefix, call
// ShowCustomerPicker, then read CustPickCD and CustPickName (bPick.h); an
// empty CustPickCD means that nothing was chosen. Reads only.
#pragma once

#include "GridControl.h"
#include "SpreadX.h"

#include <QDialog>

#include <string>
#include <vector>

class QPushButton;

// ---- the list, without a window -----------------------------------------

struct CustomerPickRow {
    std::string custCD;
    std::string custName;
    std::string tel;
};

struct CustomerPickList {
    std::vector<CustomerPickRow> rows;
    int matchedRow = 0;   // 1-based row of the one customer the prefix found, 0 for none
};

// The customers the picker lists for a code prefix, ordered by code: those
// whose code begins with the prefix when it finds two or more; otherwise
// every customer, with the single match (if any) as the matched row. Every
// character of the prefix is searched as itself. Rows are read whatever
// their DpoFlg. A failed query has shown the database error box and counts
// as no rows.
CustomerPickList LoadCustomerPickList(const std::string& prefix);

// Grid row text of a customer: code, name and telephone, tab-separated.
std::string CustomerPickRowText(const CustomerPickRow& row);

// ---- the screen ------------------------------------------------------------

class SC040230R : public QDialog {
    Q_OBJECT
public:
    explicit SC040230R(QWidget* parent = nullptr);
    ~SC040230R() override;

    GridControl* spdTokui = nullptr;
    QPushButton* cmdKakute = nullptr;   // 確 定
    QPushButton* cmdEnd = nullptr;      // 戻 る

    SpreadX& Spread() { return spread_; }

    void ClearCustomerGrid();
    // Fills the list from CustPickCD; runs once per opening, when the screen
    // is first shown. An empty customer master shows message 13 and closes
    // the screen as 戻 る does.
    void FillCustomerList();

    void cmdKakute_Click();
    void cmdEnd_Click();
    void spdTokui_DblClick(int col, int row);

    // Escape and the window manager's close act as 戻 る.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    SpreadX spread_;
    bool filled_ = false;
    bool centred_ = false;
};

// Shows the picker modally; true when a customer was chosen (CustPickCD
// not empty).
bool ShowCustomerPicker(QWidget* parent = nullptr);
// CustPickCD = prefix, then the same.
bool ShowCustomerPicker(QWidget* parent, const std::string& prefix);

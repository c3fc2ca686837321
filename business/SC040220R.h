// Product picker SC040220R (caption "商品マスタメンテ"): the user chooses one
// product of the product master, normally of one customer. The caller calls
// ClearProductPickerResult, presets PickCustCD and PickAccHinCD (bPick.h),
// calls ShowProductPicker and reads the Pick variables; an empty
// PickAccHinCD means that nothing was chosen. Reads only.
#pragma once

#include "GridControl.h"
#include "SpreadX.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// ---- the list, without a window -----------------------------------------

// The product-master columns the picker reads, as stored.
struct ProductPickRow {
    std::string custCD;
    std::string hinCD;
    std::string hinName;
    std::string currCD;
    std::string accHinCD;
    std::string accHinName;
    std::string kanAccHinName;
    std::string kanHinName;
};

struct ProductPickList {
    std::vector<ProductPickRow> rows;
    int matchedRow = 0;   // 1-based row of the one product the prefixes found, 0 for none
};

// The products the picker lists, ordered by CustCD, AccHinCD, AccHinName.
// The customer condition is CustCD = custCD when customerExact, else CustCD
// beginning with custCD. When the product-code and currency prefixes find
// two or more products of those customers, only they are listed; otherwise
// every product of those customers, with the single match (if any) as the
// matched row. Every character of a prefix is searched as itself; rows are
// read whatever their DpoFlg. A failed query has shown the database error
// box and counts as no rows.
ProductPickList LoadProductPickList(const std::string& custCD, bool customerExact,
                                    const std::string& accHinPrefix, const std::string& currPrefix);

// Grid row text of a product: the seven columns of the grid, tab-separated
// (the Japanese name where there is one, "円 " for a blank currency).
std::string ProductPickRowText(const ProductPickRow& row);

// The product of that four-part key (CustCD, HinCD, HinName, CurrCD; a
// blank currency is yen), nullopt when there is none or the query failed.
std::optional<ProductPickRow> ReadPickProduct(const std::string& custCD, const std::string& hinCD,
                                              const std::string& hinName, const std::string& currCD);

// ---- the screen ------------------------------------------------------------

class SC040220R : public QDialog {
    Q_OBJECT
public:
    // Loads the screen from the preset Pick variables (the list is read here).
    explicit SC040220R(QWidget* parent = nullptr);
    ~SC040220R() override;

    QLabel* Label7_1 = nullptr;         // 得意先
    QLineEdit* txtCustCD = nullptr;
    QLineEdit* txtCustName = nullptr;
    QPushButton* cmdTSansho = nullptr;  // 参照
    GridControl* spdPrdt = nullptr;
    QPushButton* cmdSure = nullptr;     // 確 定
    QPushButton* cmdEnd = nullptr;      // 戻 る
    QStatusBar* stbMain = nullptr;

    SpreadX& Spread() { return spread_; }
    // Text of status-bar panel 1 (customer code), 2 (its name) or 3 (today).
    QString PanelText(int panel) const;

    void InitProductPicker();
    void ShowCustomerAndLoad();
    void LoadProductList();

    void cmdSure_Click();
    void cmdEnd_Click();
    void cmdTSansho_Click();
    void spdPrdt_DblClick(int col, int row);
    void spdPrdt_LeaveRow(int newRow);
    void txtCustCD_LostFocus();

    // Escape and the window manager's close act as 戻 る.
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showCustomerInPanels(const std::string& custCD);

    SpreadX spread_;
    QLabel* panels_[3] = {};
    std::string lastLoadedCustCD_;   // code the list was last loaded with from the customer box
    bool shown_ = false;
    bool closing_ = false;
};

// Shows the picker modally; true when a product was chosen (PickAccHinCD
// not empty).
bool ShowProductPicker(QWidget* parent = nullptr);
// The usual call from a search screen: ClearProductPickerResult, preset the
// customer and the product-code prefix, show.
bool ShowProductPicker(QWidget* parent, const std::string& custCD, const std::string& accHinPrefix);

// SC030020 出荷状況検索条件入力: the first screen of the inquiry program and
// the one Main comes back to after every other. Shown modally; it opens
// with the company's default customer and the saved conditions (bQV030201.h)
// and leaves its results in the condition record and NextScreen.
//
// Every button that uses the conditions stores them first (SaveConditions),
// once the dates of all three tabs hold: a wrong date refuses the button
// with message 8, as it refuses a switch of the date tab, so that nothing
// runs on it.
// 一 覧 and a successful 表 示 close the screen for the list or the graph;
// 戻 る closes it and saves nothing; 印 刷 and the graph print buttons run
// their print jobs (InquiryLinks.h) and leave it open.
#pragma once

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class StatusPanels;

class SC030020 : public QDialog {
public:
    explicit SC030020(QWidget* parent = nullptr);

    // Controls, named as on the form (Label1_1 is Label1(1)).
    QTabBar* TabStrip1;
    QLabel* Label1_1;                    // caption of the selected date tab
    std::array<QLineEdit*, 2> txtDate{}; // From, To of the selected tab's range
    QLineEdit* txtCustCD;
    QPushButton* cmdTSansho;
    QLineEdit* txtCustName;              // locked
    QLineEdit* txtOdrNo;
    QLineEdit* txtPayKeyNo;
    QLineEdit* txtAccHinCD;
    QPushButton* cmdSSansho;
    QLineEdit* txtAccHinName;            // locked
    QGroupBox* Frame1_0;                 // 月度別出荷グラフ
    QWidget* picGraph;                   // the small bar-chart picture
    std::array<QPushButton*, 2> cmdPrintGraph{};   // 得意先毎に印刷, 得意先合計を印刷
    QPushButton* cmdShpGraph;
    QGroupBox* Frame1_1;                 // 出力帳票
    QCheckBox* chkTien;
    QCheckBox* chkYotei;
    QCheckBox* chkSumi;
    QPushButton* cmdPrint;
    QPushButton* cmdList;
    QPushButton* cmdExit;
    StatusPanels* stbMain;

    // The date tab whose range the two date boxes hold (1 to 3).
    int CurrentDateTab() const { return currentDateTab_; }

    // The condition record from the boxes, the check boxes and the selected
    // tab's range.
    void SaveConditions();

    void cmdList_Click();
    void cmdExit_Click();
    void cmdPrint_Click();
    void cmdShpGraph_Click();
    void cmdPrintGraph_Click(int index);
    void cmdTSansho_Click();
    void cmdSSansho_Click();
    void TabStrip1_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // The screen has no cancel button: Esc does nothing, as a window's close
    // (FixedDialog.h), so it is only ever left through a button that sets
    // NextScreen.
    void reject() override;

private:
    void buildForm();
    void showConditionRecord();
    // The dates of all three tabs before a button acts on them (一 覧,
    // 表 示, the prints): false after a wrong one was refused, its tab
    // shown and the focus in its box.
    bool datesHold();
    void applyPerCustomerPrintRule();
    void txtCustCD_LostFocus();
    void txtAccHinCD_LostFocus();
    void txtAccHinName_Change();
    // CondHinName from a picker result: "" while the name box is blank, so
    // a code typed by hand or cleared carries no name of an earlier pick.
    std::string pickedNameUnlessBlank(const std::string& name) const;

    int currentDateTab_ = 1;
    // The customer and product codes that stood in their boxes when a
    // product was last picked on this screen; productPicked_ is false until
    // the first pick of this pass.
    std::string pickedCustCD_;
    std::string pickedAccHinCD_;
    bool productPicked_ = false;
};

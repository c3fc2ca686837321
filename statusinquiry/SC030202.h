// SC030202 月度別出荷グラフ: the quantities of one product shipped in twelve
// months of account, as twelve bars on a power-of-ten scale. Main shows it
// modally after 表 示 on the condition screen; it reads the customer, the
// product and the ship-date From of the condition record and writes nothing.
//
// The load (constructor) fills the screen once: header, product row,
// twelve month sums, scale, bars. When there is nothing to show (no product
// row for the code and customer prefix, or nothing shipped in the twelve
// months) the activation shows message 13 once and closes the screen; a
// failed read has shown the database box already and closes it without one.
//
// 印　刷 prints the graphs of the same conditions with the customers summed
// (PrintMonthlyGraphs(false), InquiryLinks.h), without asking first and
// without a box afterwards; 閉じる (the default button) closes the screen.
#pragma once

#include "SC030202Layout.h"
#include "bMonthlyGraph.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QLineEdit;
class QPushButton;

// Picture1: the white graph area. It paints the layout of SC030202Layout,
// back to front, 15 twips to a pixel.
class GraphPicture : public QWidget {
public:
    explicit GraphPicture(QWidget* parent);

    void SetLayout(const GraphLayout& layout) { layout_ = layout; update(); }
    const GraphLayout& Layout() const { return layout_; }
    // The background picture of Image1; a null pixmap leaves it empty.
    void SetBackground(const QPixmap& picture) { background_ = picture; update(); }
    const QPixmap& Background() const { return background_; }

    // A caption's size in one of the graph's fonts, in twips.
    static TwipSize Measure(const std::string& caption, GraphFont font);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    GraphLayout layout_;
    QPixmap background_;
};

class SC030202 : public QDialog {
public:
    explicit SC030202(QWidget* parent = nullptr);

    // Controls, named as on the form.
    QLineEdit* txtCustCD;
    QLineEdit* txtCustName;
    QLineEdit* txtAccHinCD;
    QLineEdit* txtAccHinName;
    QLineEdit* txtUnit;
    GraphPicture* Picture1;
    QPushButton* cmdPrint;
    QPushButton* cmdExit;

    // The scale maximum; 0 when there is nothing to show.
    double GraphMax() const { return figures_.GraphMax; }
    const GraphFigures& Figures() const { return figures_; }

    void Form_Activate();
    void cmdPrint_Click();
    void cmdExit_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildForm();
    void loadGraph();
    void clearGraph();
    void showFigures();
    void txtAccHinName_Change();

    GraphFigures figures_;
    bool loadFailed_ = false;   // a read failed: its box has been shown
    bool activated_ = false;
};

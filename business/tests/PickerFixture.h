// A database with customers and products for the picker tests, and helpers
// to read a picker's grid and to answer a picker that runs modally.
#pragma once

#include "BusinessDbFixture.h"
#include "GridControl.h"
#include "WindowManagerSteps.h"
#include "bPick.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class PickerDbFixture : public BusinessDbFixture {
protected:
    void SetUp() override
    {
        BusinessDbFixture::SetUp();
        ClearProductPickerResult();
        CustPickCD.clear();
        CustPickName.clear();
    }

    // Values are written as given (trailing blanks kept), so a test can
    // store padded keys.
    static void AddCustomer(const std::string& cd, const std::string& name, const std::string& tel = "",
                            int dpoFlg = 0)
    {
        InsertRow("QVMT0040", {{"CustCD", cd}, {"CustName", name}, {"TEL", tel}, {"DpoFlg", dpoFlg}});
    }

    struct Product {
        std::string custCD, accHinCD, hinCD, hinName, currCD, accHinName, kanAccHinName, kanHinName;
    };
    static void AddProduct(const Product& p)
    {
        InsertRow("QVMT0020", {{"CustCD", p.custCD}, {"HinCD", p.hinCD}, {"HinName", p.hinName},
                               {"CurrCD", p.currCD}, {"AccHinCD", p.accHinCD}, {"AccHinName", p.accHinName},
                               {"KanAccHinName", p.kanAccHinName}, {"KanHinName", p.kanHinName}});
    }

    // Column `col` of the grid's rows in use.
    static std::vector<std::string> Column(GridControl* grid, int col, int lines)
    {
        std::vector<std::string> out;
        for (int r = 1; r <= lines; ++r) {
            QString t;
            grid->GetText(col, r, t);
            out.push_back(t.toStdString());
        }
        return out;
    }

    static std::vector<std::string> Titles(GridControl* grid)
    {
        std::vector<std::string> out;
        for (int c = 1; c <= grid->MaxCols(); ++c) {
            QString t;
            grid->GetText(c, 0, t);
            out.push_back(t.toStdString());
        }
        return out;
    }
};

// The ways a user leaves a picker without choosing: 戻 る, Esc in the grid,
// or the window manager's close, which does what Esc does.
enum class Leave { Back, EscapeKey, WindowClose };
inline void LeavePicker(QDialog* picker, QPushButton* back, GridControl* grid, Leave leave)
{
    switch (leave) {
    case Leave::Back:
        back->click();
        break;
    case Leave::EscapeKey:
        QTest::keyClick(grid, Qt::Key_Escape);
        break;
    case Leave::WindowClose:
        ExpectFixedDialogHints(picker);
        CloseAsTheWindowManagerDoes(picker);
        break;
    }
}

// Runs `answer` on the visible dialog of type T once the event loop of its
// exec() has handled what the showing queued; `answer` closes the dialog.
template <class T>
void AnswerModal(std::function<void(T*)> answer)
{
    QTimer::singleShot(0, qApp, [answer] {
        QTimer::singleShot(0, qApp, [answer] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                    answer(d);
                    return;
                }
            ADD_FAILURE() << "no dialog to answer";
        });
    });
}

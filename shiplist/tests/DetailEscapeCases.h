// Esc in every kind of box of a shipment detail screen (the change
// program's and the entry program's) presses 戻 る: the screen closes
// rejected and shows nothing, whatever the box holds; the test checks that
// nothing was written. A window manager's close (its close button, Alt+F4)
// does what Esc does, from every box alike.
#pragma once

#include "DetailForm.h"
#include "EventPump.h"
#include "MsgBox.h"
#include "WindowManagerSteps.h"
#include "bScreen.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <ostream>
#include <string>
#include <tuple>

struct DetailEscapeCase {
    const char* name;
    QLineEdit* ShipmentDetailForm::*box;
    const char* typed;    // typed into the box before Esc ("" with fillToLimit)
    bool fillToLimit;     // the box filled to its byte limit instead
};

inline void PrintTo(const DetailEscapeCase& c, std::ostream* os) { *os << c.name; }

enum class DetailLeave { EscapeKey, WindowClose };
using DetailEscapeParam = std::tuple<DetailEscapeCase, DetailLeave>;

// The name of a case of ::testing::Combine(ValuesIn(kDetailEscapeCases),
// Values(DetailLeave::EscapeKey, DetailLeave::WindowClose)).
inline std::string DetailEscapeName(const ::testing::TestParamInfo<DetailEscapeParam>& info)
{
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == DetailLeave::EscapeKey ? "_EscapeKey" : "_WindowClose");
}

inline const DetailEscapeCase kDetailEscapeCases[] = {
    {"NumberPrice", &ShipmentDetailForm::txtAccTan, "12.5", false},
    {"NumberQuantity", &ShipmentDetailForm::txtShpVal, "7", false},
    {"WrongShipDate", &ShipmentDetailForm::txtShpDate, "991399", false},
    {"ArrivalDate", &ShipmentDetailForm::txtArvExpDate, "24", false},
    {"Code", &ShipmentDetailForm::txtPayNo, "X1", false},
    {"RemarkAtItsLimit", &ShipmentDetailForm::txtBiko, "", true},
    {"KanjiRemarkAtItsLimit", &ShipmentDetailForm::txtKanBiko, "", true},
    {"KanjiRemark", &ShipmentDetailForm::txtKanBiko, "備考", false},
};

// On a shown, active screen: the box gets the focus and the typing, then
// Esc or the window's close.
inline void PressEscapeIn(QDialog& screen, ShipmentDetailForm& form, const DetailEscapeParam& param)
{
    const auto& [c, leave] = param;
    QLineEdit* box = form.*c.box;
    ASSERT_FALSE(box->isReadOnly()) << box->objectName().toStdString();
    box->setFocus(Qt::TabFocusReason);
    Pump();
    if (c.fillToLimit) {
        const int bytes = TextBoxMaxLength(box);
        ASSERT_GT(bytes, 0);
        box->setText(box == form.txtKanBiko ? QString(bytes / 2, QChar(0x5099)) : QString(bytes, QLatin1Char('A')));
    } else {
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(box, &press);
        }
    }
    MsgBoxService::clear();
    if (leave == DetailLeave::EscapeKey) {
        QTest::keyClick(box, Qt::Key_Escape);
        Pump();
    } else {
        ExpectFixedDialogHints(&screen);
        CloseAsTheWindowManagerDoes(&screen);
    }
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.result(), QDialog::Rejected);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// Qt's own texts in Japanese: the real boxes of the box service, shown as
// a user sees them (the service out of test mode for the one box), read and
// answered from a timer.
#include "MsgBox.h"
#include "QtJapanese.h"
#include "RealBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The visible caption of a button: its mnemonic marks taken out.
QString Caption(const QAbstractButton* b)
{
    QString t = b->text();
    t.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    t.remove(u'&');
    return t;
}

class QtJapanese : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadQtJapanese()); }
};

TEST_F(QtJapanese, AYesNoBoxShowsHaiAndIie)
{
    QStringList captions;
    MsgAnswer answer = MsgAnswer::None;
    WithRealBox([&] { answer = MsgBox("出荷情報も再作成しますか？", MsgButtons::YesNo, MsgIcon::Question, "確認"); },
                [&](QDialog* dialog) {
                    auto* box = qobject_cast<QMessageBox*>(dialog);
                    ASSERT_NE(box, nullptr);
                    for (QAbstractButton* b : box->buttons())
                        captions << Caption(b);
                    box->button(QMessageBox::No)->click();
                });
    captions.sort();
    EXPECT_EQ(captions.join(u'/').toStdString(), "いいえ/はい");
    EXPECT_EQ(answer, MsgAnswer::No);   // the translated box still answers by its buttons
}

TEST_F(QtJapanese, TheInputBoxOffersOkAndCancelInJapanese)
{
    QStringList captions;
    std::optional<std::string> typed = "untouched";
    WithRealBox([&] { typed = InputBox("出荷日を入力してください", "出荷日設定", "24/04/01"); },
                [&](QDialog* dialog) {
                    auto* buttons = dialog->findChild<QDialogButtonBox*>();
                    ASSERT_NE(buttons, nullptr);
                    for (QAbstractButton* b : buttons->buttons())
                        captions << Caption(b);
                    dialog->reject();
                });
    captions.sort();
    EXPECT_EQ(captions.join(u'/').toStdString(), "OK/キャンセル");
    EXPECT_EQ(typed, std::nullopt);
}

} // namespace

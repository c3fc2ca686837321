// The screen faces as this system draws them, and a box several lines high.
#include "ScreenLook.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Dark pixels of a text drawn in the font.
int Ink(const QFont& font, const QString& text)
{
    QImage image(400, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(4, 60, text);
    p.end();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

TEST(ScreenFaces, HalfWidthCharactersAreHalfAnEmAndALineOneEm)
{
    // What a box laid out in twips for N characters relies on.
    for (const char* face : {kGothicFace, kMinchoFace}) {
        const QFontMetricsF m(ScreenFont(face, 12));
        EXPECT_EQ(m.horizontalAdvance(QStringLiteral("26000201")), 64) << face;
        EXPECT_EQ(m.horizontalAdvance(QStringLiteral("ｶﾀｶﾅ")), 32) << face;
        EXPECT_EQ(m.horizontalAdvance(QStringLiteral("漢字")), 32) << face;
        EXPECT_LE(m.height(), 16.5) << face;
    }
}

TEST(ScreenFaces, BoldIsDrawnBoldInBothFaces)
{
    for (const char* face : {kGothicFace, kMinchoFace}) {
        const QString title = QStringLiteral("荷状況一覧");
        EXPECT_GT(Ink(ScreenFont(face, 24, true), title), Ink(ScreenFont(face, 24), title) * 11 / 10) << face;
    }
}

// Dark pixels of a widget as drawn, between rows y0 and y1.
int InkBetween(QWidget& w, int y0, int y1)
{
    const QImage image = w.grab().toImage();
    int ink = 0;
    for (int x = 4; x < image.width() - 4; ++x)
        for (int y = y0; y < y1; ++y)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

// The kanji remark box of the detail screens: 261 x 52 pixels, 11 points.
constexpr int kThirdLineTop = 33;
const QString kRemark(50, u'漢');   // 100 bytes: three lines at 11 points

TEST(MultiLineBox, ShowsItsTextWrappedOverItsLines)
{
    MultiLineBox box;
    box.setFont(ScreenFont(kGothicFace, 11));
    box.setGeometry(0, 0, 261, 52);
    box.setText(kRemark);
    EXPECT_TRUE(BoxShowsWhole(&box, kRemark));
    EXPECT_FALSE(BoxShowsWhole(&box, kRemark + kRemark));
    EXPECT_GT(InkBetween(box, kThirdLineTop + 3, 48), 50);
}

// The box as the user edits it: in an active window, with the focus.
class EditedMultiLineBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        box = new MultiLineBox(&window);
        box->setFont(ScreenFont(kGothicFace, 11));
        box->setGeometry(0, 0, 261, 52);
        window.resize(300, 80);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
    }
    // The cursor as shown (where the input method puts its window).
    QRect cursor() const { return box->inputMethodQuery(Qt::ImCursorRectangle).toRect(); }
    // The line (0, 1, 2 ...) of the box the cursor is shown on; -1 outside the box.
    int cursorLine() const
    {
        const QRect c = cursor();
        if (c.top() < 0 || c.bottom() >= box->height())
            return -1;
        return c.center().y() < 18 ? 0 : c.center().y() < kThirdLineTop ? 1 : 2;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(box, k, m);
    }

    QWidget window;
    MultiLineBox* box = nullptr;
};

// While edited the text stays wrapped over the box's lines, and the cursor
// is shown on its own line, scrolled into view when the text has more lines
// than the box.
TEST_F(EditedMultiLineBox, WrapsWhileEditedAndShowsTheCursorsLine)
{
    box->setText(kRemark);
    EXPECT_EQ(box->cursorPosition(), 50);
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_GT(InkBetween(*box, 4, 16), 50);   // the first line is still there
    EXPECT_GT(InkBetween(*box, kThirdLineTop + 3, 48), 50);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(cursorLine(), 0);
    EXPECT_LE(cursor().left(), 6);

    // Five lines in a box of three: the cursor's line is shown.
    box->setText(kRemark + QString(30, u'字'));
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_GT(InkBetween(*box, kThirdLineTop + 3, 48), 20);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(cursorLine(), 0);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_EQ(box->text(), kRemark + QString(30, u'字'));   // shown, not changed

    // Left alone, the box shows its first lines again.
    window.setFocus();
    EXPECT_FALSE(box->hasFocus());
    EXPECT_GT(InkBetween(*box, 4, 16), 50);
}

// Home and End keep to the line the cursor is shown on, as in a text box of
// three lines; with Ctrl they go to the start and the end of the remark.
// The end of a wrapped line is where the next starts in the text, and the
// cursor there is shown at the end of its own line.
TEST_F(EditedMultiLineBox, HomeAndEndGoToTheStartAndEndOfTheLineShown)
{
    box->setText(kRemark);
    key(Qt::Key_Home);
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_LE(cursor().left(), 6);
    const int thirdLine = box->cursorPosition();
    EXPECT_GT(thirdLine, 25);
    EXPECT_LT(thirdLine, 50);

    key(Qt::Key_Up);
    const int secondLine = box->cursorPosition();
    EXPECT_EQ(cursorLine(), 1);
    key(Qt::Key_End);
    EXPECT_EQ(box->cursorPosition(), thirdLine);
    EXPECT_EQ(cursorLine(), 1);
    EXPECT_GE(cursor().left(), 240);
    // And it is drawn there, inside the box: the right half of the second
    // line looks otherwise than with the cursor at the line's start.
    const QImage atEnd = box->grab().toImage();
    key(Qt::Key_Home);
    const QImage atStart = box->grab().toImage();
    int moved = 0;
    for (int x = box->width() / 2; x < box->width(); ++x)
        for (int y = 18; y < kThirdLineTop; ++y)
            moved += atEnd.pixel(x, y) != atStart.pixel(x, y);
    EXPECT_GE(moved, 8);
    key(Qt::Key_End);
    key(Qt::Key_Home, Qt::ShiftModifier);   // with Shift: selects the line
    EXPECT_EQ(box->cursorPosition(), secondLine);
    EXPECT_EQ(box->selectedText(), kRemark.mid(secondLine, thirdLine - secondLine));
    // From a line's end to the end of the line below.
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_End);
    EXPECT_EQ(box->cursorPosition(), secondLine);
    EXPECT_EQ(cursorLine(), 0);
    key(Qt::Key_Down);
    EXPECT_EQ(box->cursorPosition(), thirdLine);
    EXPECT_EQ(cursorLine(), 1);
    key(Qt::Key_Down);
    EXPECT_EQ(box->cursorPosition(), 50);
    EXPECT_EQ(cursorLine(), 2);

    // Typed at a line's end, a character follows that line's last one.
    key(Qt::Key_Up);
    key(Qt::Key_End);
    EXPECT_EQ(cursorLine(), 1);
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("字"), Qt::NoModifier);
    EXPECT_EQ(box->text(), kRemark.left(thirdLine) + u'字' + kRemark.mid(thirdLine));

    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(box->cursorPosition(), 0);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(box->cursorPosition(), 51);
    EXPECT_EQ(cursorLine(), 2);
}

TEST_F(EditedMultiLineBox, UpDownAndTheMouseMoveOverTheWrappedLines)
{
    box->setText(kRemark);
    const int end = box->cursorPosition();
    const int x = cursor().left();
    key(Qt::Key_Up);
    EXPECT_EQ(cursorLine(), 1);
    EXPECT_NEAR(cursor().left(), x, 8);   // as near across as the line allows
    key(Qt::Key_Up);
    EXPECT_EQ(cursorLine(), 0);
    key(Qt::Key_Up);   // no line above: stays
    EXPECT_EQ(cursorLine(), 0);
    const int top = box->cursorPosition();
    key(Qt::Key_Down, Qt::ShiftModifier);   // with Shift: selects a line's worth
    EXPECT_EQ(cursorLine(), 1);
    EXPECT_EQ(box->selectedText(), kRemark.mid(top, box->cursorPosition() - top));
    key(Qt::Key_Down);
    key(Qt::Key_Down);   // no line below: stays
    EXPECT_EQ(cursorLine(), 2);

    // A click puts the cursor where the text is shown: the start of the
    // second line, then the end of the text on the third.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, 25));
    EXPECT_EQ(cursorLine(), 1);
    EXPECT_LE(cursor().left(), 6);
    EXPECT_FALSE(box->hasSelectedText());
    const int secondLine = box->cursorPosition();
    EXPECT_GT(secondLine, 10);
    EXPECT_LT(secondLine, 25);
    QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, QPoint(258, 42));
    EXPECT_EQ(box->cursorPosition(), end);
    EXPECT_EQ(box->selectedText(), kRemark.mid(secondLine));
    // Past the end of the first line: the cursor is shown there, at the
    // position where the second line starts.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(258, 8));
    EXPECT_EQ(box->cursorPosition(), secondLine);
    EXPECT_EQ(cursorLine(), 0);
    EXPECT_GE(cursor().left(), 240);
}

} // namespace

// The screen faces as this system draws them, and a box several lines high.
#include "ScreenLook.h"

#include <QImage>
#include <QPainter>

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

TEST(MultiLineBox, ShowsItsTextWrappedOverItsLinesUnlessBeingEdited)
{
    MultiLineBox box;
    box.setFont(ScreenFont(kGothicFace, 11));
    box.setGeometry(0, 0, 261, 52);
    const QString remark(50, u'漢');   // 100 bytes
    box.setText(remark);
    EXPECT_TRUE(BoxShowsWhole(&box, remark));
    EXPECT_FALSE(BoxShowsWhole(&box, remark + remark));
    // Drawn over three lines: ink on the third.
    const QImage image = box.grab().toImage();
    int thirdLine = 0;
    for (int x = 4; x < 250; ++x)
        for (int y = 36; y < 48; ++y)
            thirdLine += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(thirdLine, 50);
}

} // namespace

/*
 * Works out, without any widget, where each bar, shadow, label, band and line of the monthly graph
 * stands in twips. LayoutMonthlyGraph places the twelve month rows first, then the fixed scale
 * labels, bands, axis, scale lines and background box. Each label's size comes from the caller's
 * measure function, so the result depends on the fonts that function uses.
 */
#include "SC030202Layout.h"

#include "SjisText.h"
#include "bValue.h"

#include <cmath>

namespace {

constexpr int kRowStep = 420;        // bar k stands 420 twips below bar k - 1
constexpr int kBarTop = 360;         // top of bar 0
constexpr int kBarHeight = 315;
constexpr int kShadowOffset = 60;    // shadow: this much lower and wider
constexpr int kQuantityGap = 105;    // from a bar's end to its quantity
constexpr int kScaleTop = 5400;      // axis, scale band
constexpr int kScaleLabelTop = 5460;
constexpr int kMonthWidth = 855;

// Scales the quantity against the maximum and rounds, e.g. q = 500, M = 1000 gives 3720 twips. A
// zero maximum or a quantity that is not above 0 gives 0; a NaN quantity also fails the test.
int BarWidth(double q, double graphMax)
{
    if (graphMax == 0 || !(q > 0))
        return 0;
    return static_cast<int>(std::lround(q / graphMax * kBarFullWidth));
}

// The caption is measured before it is moved into the label, so the box takes the measured width
// and height at the given corner.
GraphLabel Label(int x, int y, std::string caption, GraphFont font, const MeasureCaption& measure)
{
    const TwipSize size = measure(caption, font);
    return {{x, y, size.Width, size.Height}, std::move(caption)};
}

}  // namespace

// Pads by UTF-8 character count, not bytes, so "kg" becomes "（kg ）" and a longer unit is cut to
// three characters.
std::string UnitCaption(const std::string& unit)
{
    std::string three = Utf8Left(unit, 3);
    for (int n = Utf8CharCount(three); n < 3; ++n)
        three += ' ';
    return "（" + three + "）";
}

GraphLayout LayoutMonthlyGraph(const GraphFigures& figures, const MeasureCaption& measure)
{
    GraphLayout g;
    const double max = figures.GraphMax;

    for (int k = 0; k < kGraphMonths; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const double q = figures.Quantities[i];
        // Bar 3, for example, has its top at 360 + 3 x 420 = 1620.
        const int top = kBarTop + kRowStep * k;
        const int width = BarWidth(q, max);
        g.GraphQTY[i] = {kBarLeft, top, width, kBarHeight};
        // A month below 0 has no bar to shade.
        const int shadow = max != 0 && q > 0 ? width + kShadowOffset : 0;
        g.GraphQTY[i + kGraphMonths] = {kBarLeft, top + kShadowOffset, shadow, kBarHeight};
        // The last quantity keeps clear of the axis.
        const int qtyTop = k == kGraphMonths - 1 ? 4980 : 420 + kRowStep * k;
        g.lblQTY[i] = Label(kBarLeft + width + kQuantityGap, qtyTop, FormatThousands(q), GraphFont::Quantity, measure);

        const std::string month = figures.FirstYM.empty() ? std::string()
                                                          : GraphMonthLabel(AddMonthsYM(figures.FirstYM, k), k);
        // The width is then fixed at 855 whatever was measured, so right alignment ends months 1
        // to 11 at 795 and month 0 at 855.
        g.lblYYMM[i] = Label(k == 0 ? 0 : -60, top, month, GraphFont::Month, measure);
        g.lblYYMM[i].Rect.Width = kMonthWidth;
    }

    g.lblMax[0] = Label(930, kScaleLabelTop, "0", GraphFont::Scale, measure);
    g.lblMax[1] = Label(4305, kScaleLabelTop, FormatThousands(max / 2), GraphFont::Scale, measure);
    g.lblMax[2] = Label(8085, kScaleLabelTop, FormatThousands(max), GraphFont::Scale, measure);
    // The unit starts at the measured right edge of the maximum label, so it follows that caption
    // however wide it is.
    g.lblUnit = Label(g.lblMax[2].Rect.Right(), kScaleLabelTop, UnitCaption(figures.Unit), GraphFont::Unit, measure);
    g.Label2 = Label(120, 120, "(月度)", GraphFont::Heading, measure);

    g.Shape4[0] = {0, 0, 1035, kScaleTop};
    g.Shape4[1] = {0, kScaleTop, kGraphAreaWidth, kGraphAreaHeight - kScaleTop};
    g.Line2 = {0, kScaleTop, 10080, kScaleTop, false};
    g.Line3 = {{{4620, 0, 4620, 5340, false},
                {2940, 0, 2940, 5340, true},
                {6540, 0, 6540, 5340, true},
                {kBarLeft + kBarFullWidth, 0, kBarLeft + kBarFullWidth, 5340, false}}};
    g.Image1 = {1620, 0, 6870, 6435};
    return g;
}

// Where everything inside the graph area Picture1 of SC030202 stands, in
// twips inside Picture1 (15 twips to a pixel on the screen), worked out
// without a widget: the screen paints exactly this, and tests read it.
//
// The items keep the names of the form; GraphQTY(0..11) are the bars and
// GraphQTY(12..23) their shadows. Front to back: lblMax, lblUnit, Label2,
// lblYYMM, Shape4, lblQTY, Line2, the bars, Line3, the shadows, Image1.
//
// Bar rule, bar k with quantity q: with a scale maximum M above 0 the bar
// is q / M x 7440 twips wide (the full-scale line stands at 1020 + 7440 =
// 8460), its shadow 60 wider and 60 lower when q is not 0, else 0 wide; with
// M = 0 both are 0 wide. A month below 0 (returns above shipments) has no
// bar and no shadow. The quantity label starts 105 twips right of the bar's
// end, so a month without a bar shows its label at 1125.
#pragma once

#include "bMonthlyGraph.h"

#include <array>
#include <functional>
#include <string>

struct TwipRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    int Right() const { return X + Width; }
    bool operator==(const TwipRect&) const = default;
};
struct TwipSize {
    int Width = 0, Height = 0;
};
struct GraphLabel {
    TwipRect Rect;
    std::string Caption;
};
struct GraphLine {
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool Dotted = false;
};

// The fonts of the graph's labels; the caller measures a caption in one of
// them (twips).
enum class GraphFont {
    Scale,      // lblMax: Times New Roman 9.75 italic
    Unit,       // lblUnit: ＭＳ 明朝 11.25
    Heading,    // Label2(0)
    Month,      // lblYYMM: Times New Roman 12 bold italic
    Quantity,   // lblQTY: Times New Roman 9.75 bold italic
};
using MeasureCaption = std::function<TwipSize(const std::string& caption, GraphFont font)>;

// What the load found: the first month ("" while it is not known), the
// twelve quantities, the scale maximum (0: nothing to show) and the unit of
// the product.
struct GraphFigures {
    std::string FirstYM;
    MonthlyQuantities Quantities{};
    double GraphMax = 0;
    std::string Unit;
};

struct GraphLayout {
    std::array<TwipRect, 2 * kGraphMonths> GraphQTY;
    std::array<GraphLabel, kGraphMonths> lblQTY;
    std::array<GraphLabel, kGraphMonths> lblYYMM;   // right-aligned in their box
    std::array<GraphLabel, 3> lblMax;               // "0", half, the maximum
    GraphLabel lblUnit;
    GraphLabel Label2;                              // "(月度)"
    std::array<TwipRect, 2> Shape4;                 // month column, scale band
    GraphLine Line2;                                // axis under the bars
    std::array<GraphLine, 4> Line3;                 // scale lines
    TwipRect Image1;                                // background picture
};

// Size of Picture1 and of the form, in twips.
inline constexpr int kGraphAreaWidth = 9675, kGraphAreaHeight = 5775;
inline constexpr int kGraphFormWidth = 10155, kGraphFormHeight = 8340;
// Left edge and full-scale width of a bar.
inline constexpr int kBarLeft = 1020, kBarFullWidth = 7440;

// Colours, as the form's &H00BBGGRR numbers.
inline constexpr unsigned kBarColor = 0x800000;
inline constexpr unsigned kShadowColor = 0xC0C0C0;
inline constexpr unsigned kScaleLineColor = 0x80C0FF;
inline constexpr unsigned kQuantityColor = 0x404000;
inline constexpr unsigned kMonthColumnColor = 0x808000;
inline constexpr unsigned kScaleBandColor = 0xF0F0E0;

// "（" + the first three characters of the unit, padded with blanks + "）".
std::string UnitCaption(const std::string& unit);

GraphLayout LayoutMonthlyGraph(const GraphFigures& figures, const MeasureCaption& measure);

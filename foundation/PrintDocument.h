// A print job as data, and the one renderer that puts it on paper.
//
// The report print object (PrintK.h) and the graph printer
// (GraphPrinter.h) never draw on a device while a program prints: they
// record pages of operations here, and the output service (PrintOutput.h)
// replays the finished document on the preview, a printer or a PDF file
// through RenderPrintDocument. Preview and paper therefore cannot differ,
// and a test can read exactly what was printed.
//
// Coordinates: every position of an operation is in millimetres from the
// top-left corner of the document's area, x to the right, y downward. The
// y of a text is the top of its line: the renderer puts the baseline at
// y + the font's ascent. The area sits on the sheet in one of two ways:
//   AreaPlacement::Offset     at (areaLeft, areaTop) mm from the sheet's
//                             corner, one millimetre a millimetre (the
//                             report object's page set-up);
//   AreaPlacement::Printable  stretched over the device's printable
//                             rectangle, as a printer's user scale is (the
//                             graph printer); a PDF page has no margin, so
//                             there the area is the sheet.
// Font sizes are points on every device: nothing scales a font. Drawing is
// clipped by the sheet, never by the area, so a text that runs past the
// area's edge still shows.
#pragma once

#include "WholeFile.h"

#include <cstdint>
#include <string>
#include <vector>

#include <QStringList>

class QByteArray;
class QFont;
class QPainter;
class QPrinter;
class QPagedPaintDevice;
class QRectF;

enum class TextAnchor : std::uint8_t { Left, Right, Centre };

// A font as the programs name it; PrintQFont maps the face to the fonts
// installed here.
struct PrintFontSpec {
    std::string face = "ＭＳ 明朝";
    double points = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool operator==(const PrintFontSpec&) const = default;
};

struct PrintOp {
    enum class Kind : std::uint8_t { Text, Line, Box, FillBox };
    Kind kind = Kind::Text;
    TextAnchor anchor = TextAnchor::Left;
    bool dashed = false;          // Line, Box
    int font = 0;                 // Text: index into PrintDocument::fonts
    std::uint32_t colour = 0;     // &H00BBGGRR: text and rule colour, FillBox's fill
    // Text: Left starts at x1, Right ends at x1, Centre is centred between
    //       x1 and x2; y1 is the top of the line.
    // Line: from (x1, y1) to (x2, y2).
    // Box, FillBox: corners (x1, y1) and (x2, y2), in any order.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string text;
};

struct PrintPage {
    std::vector<PrintOp> ops;
};

enum class AreaPlacement : std::uint8_t { Offset, Printable };

struct PrintDocument {
    std::string title;
    int paperKind = 9;            // the classic paper numbers: 9 A4 (PaperSizeMm)
    bool landscape = true;
    double sheetWidth = 297;      // mm, as the sheet lies (orientation applied)
    double sheetHeight = 210;
    AreaPlacement placement = AreaPlacement::Offset;
    double areaLeft = 0, areaTop = 0, areaWidth = 297, areaHeight = 210;
    double lineWidth = 0.2;       // mm, every rule and frame
    std::vector<PrintFontSpec> fonts;
    std::vector<PrintPage> pages;

    // Index of the font in `fonts`, added when new.
    int fontIndex(const PrintFontSpec& font);
    // Number of operations over all pages.
    std::size_t opCount() const;
};

// Portrait width and height in mm of a classic paper number: 8 A3, 9 A4,
// 11 A5, 12 B4 (JIS), 13 B5 (JIS). False for any other number.
bool PaperSizeMm(int paperKind, double& width, double& height);

// The installed families a face prints in, best first: the face itself
// (should it be installed), then its stand-in: "ＭＳ 明朝" BIZ UDMincho,
// "ＭＳ Ｐ明朝" BIZ UDPMincho, "ＭＳ ゴシック" BIZ UDGothic, "ＭＳ Ｐゴシック"
// BIZ UDPGothic (fonts-morisawa-bizud-mincho, -gothic), each followed by
// Noto Serif or Sans CJK JP for a machine without them; "Times New Roman"
// Liberation Serif or DejaVu Serif; last BIZ UDGothic and Noto Sans CJK JP,
// so a Japanese character never prints as a box. Bold "ＭＳ 明朝" takes BIZ
// UDPMincho first, which has no fixed pitch and is therefore emboldened.
QStringList PrintFontFamilies(const std::string& face, bool bold = false);
QFont PrintQFont(const PrintFontSpec& font);

// Measures in mm, the same on every device (outline metrics, no hinting):
// line height (ascent + descent), ascent, and the advance of a text. A
// font's measures live as long as the process; a print object keeps the
// handle of its current font rather than looking it up per text.
class PrintFontMeasure {
public:
    virtual ~PrintFontMeasure() = default;
    virtual double lineHeightMm() const = 0;
    virtual double ascentMm() const = 0;
    virtual double textWidthMm(const std::string& text) const = 0;
};
const PrintFontMeasure& PrintMeasure(const PrintFontSpec& font);
double PrintLineHeightMm(const PrintFontSpec& font);
double PrintAscentMm(const PrintFontSpec& font);
double PrintTextWidthMm(const PrintFontSpec& font, const std::string& text);

// Sets the printer's page to the document's sheet and orientation with no
// margin (full-page mode: the painter's origin is the sheet's corner) and
// names the job after the title.
void PreparePrinter(QPrinter& printer, const PrintDocument& doc);

// Draws every page on `painter`, which is active on `device` whose page is
// the document's sheet with its origin at the sheet's corner; pages after
// the first begin with device.newPage(). `printableMm` is the device's
// printable rectangle on the sheet in mm (the whole sheet for a PDF); only
// AreaPlacement::Printable uses it. A blank of a text is advanced over, not
// drawn, so that a PDF's text layer never names it a tab.
void RenderPrintDocument(const PrintDocument& doc, QPainter& painter, QPagedPaintDevice& device,
                         const QRectF& printableMm);
// Renders on a printer prepared with PreparePrinter (its printable
// rectangle from the printer's own margins). False when the printer did
// not take the job (it could not be opened, or it reported an error).
bool RenderToPrinter(const PrintDocument& doc, QPrinter& printer);
// The document as the bytes of a PDF file; empty when it cannot be made.
QByteArray PrintPdfBytes(const PrintDocument& doc);
// Writes the document as a PDF file, whole or not at all, by the rule
// given (WholeFile.h: Replace for a file the user chose, NewName for a
// name that must not be taken). 0 on success, else the errno value (EIO
// when the PDF could not be made).
int WritePrintPdf(const PrintDocument& doc, const std::string& path, WholeFileRule rule);

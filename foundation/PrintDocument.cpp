#include "PrintDocument.h"

#include "GridControl.h" // VbColor
#include "ScreenLook.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cerrno>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <unordered_map>

namespace {

constexpr double kMmPerInch = 25.4;
// Measuring happens at the PDF writer's resolution, where hinting no
// longer moves a glyph: the measures a program reads while it records
// (CharHeight, whether a right-aligned text fits) are those the PDF shows.
constexpr int kMeasureDpi = 1200;

// Dashes of a dashed rule, in mm.
constexpr double kDashMm = 1.5;
constexpr double kGapMm = 1.0;

const QPaintDevice& measureDevice()
{
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = static_cast<int>(kMeasureDpi / kMmPerInch * 1000.0 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return image;
}

double pxToMm(double px)
{
    return px * kMmPerInch / kMeasureDpi;
}

class MeasuredFont final : public PrintFontMeasure {
public:
    explicit MeasuredFont(const PrintFontSpec& spec)
        : spec(spec), metrics_(PrintQFont(spec), &measureDevice())
    {
    }
    double lineHeightMm() const override { return pxToMm(metrics_.ascent() + metrics_.descent()); }
    double ascentMm() const override { return pxToMm(metrics_.ascent()); }
    double textWidthMm(const std::string& text) const override
    {
        if (text.empty())
            return 0;
        // Reports right-align the same labels, dates and amounts page after
        // page; shaping a text costs far more than finding it again.
        if (const auto it = widths_.find(text); it != widths_.end())
            return it->second;
        if (widths_.size() > 8192)
            widths_.clear();
        const double w = pxToMm(metrics_.horizontalAdvance(QString::fromStdString(text)));
        widths_.emplace(text, w);
        return w;
    }
    const PrintFontSpec spec;

private:
    QFontMetricsF metrics_;
    mutable std::unordered_map<std::string, double> widths_;
};

// Qt's PDF writer (which also feeds CUPS printers) compresses every page
// through buffers of some 10 to 20 MB. With glibc's default thresholds each
// page maps, zeroes and hands back that memory, which costs more than
// drawing the page; kept on the heap, a report renders about twice as
// fast. The price: the heap may hold up to 64 MB it no longer uses.
void keepPageBuffersOnTheHeap()
{
#ifdef __GLIBC__
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)done;
#endif
}

QPageSize pageSizeOf(const PrintDocument& doc)
{
    switch (doc.paperKind) {
    case 8: return QPageSize(QPageSize::A3);
    case 11: return QPageSize(QPageSize::A5);
    case 12: return QPageSize(QPageSize::JisB4);
    case 13: return QPageSize(QPageSize::JisB5);
    default: return QPageSize(QPageSize::A4);
    }
}

QPageLayout pageLayoutOf(const PrintDocument& doc)
{
    return QPageLayout(pageSizeOf(doc), doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Draws `s` with its baseline starting at `origin`, each blank only
// advanced over, never drawn. The printing faces map tab and space to one
// glyph, and the PDF writer names a glyph after the lowest code point that
// maps to it: a drawn blank would read back as U+0009, and a copy from some
// PDF viewers would give tabs. Without the glyph, viewers (and pdftotext)
// read the gap as a space. Each piece starts where the whole text, laid out
// at once, puts it (kerning between a blank and the next letter included),
// so the page looks as before. An underlined or struck-out text is drawn
// whole, so that its line runs on under its blanks; its blanks still read
// back as tabs.
void drawTextAdvancingOverBlanks(QPainter& painter, const QPointF& origin, const QString& s)
{
    const QFont& font = painter.font();
    if (!s.contains(u' ') || font.underline() || font.strikeOut()) {
        painter.drawText(origin, s);
        return;
    }
    QTextLayout layout(s, font, painter.device());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(static_cast<int>(s.size()));
    layout.endLayout();
    qsizetype from = 0;
    while (from < s.size()) {
        qsizetype to = s.indexOf(u' ', from);
        if (to < 0)
            to = s.size();
        if (to > from)
            painter.drawText(QPointF(origin.x() + line.cursorToX(static_cast<int>(from)), origin.y()),
                             s.mid(from, to - from));
        from = to;
        while (from < s.size() && s[from] == u' ')
            ++from;
    }
}

} // namespace

int PrintDocument::fontIndex(const PrintFontSpec& font)
{
    for (std::size_t i = fonts.size(); i-- > 0;)
        if (fonts[i] == font)
            return static_cast<int>(i);
    fonts.push_back(font);
    return static_cast<int>(fonts.size() - 1);
}

std::size_t PrintDocument::opCount() const
{
    std::size_t n = 0;
    for (const auto& p : pages)
        n += p.ops.size();
    return n;
}

bool PaperSizeMm(int paperKind, double& width, double& height)
{
    switch (paperKind) {
    case 8: width = 297; height = 420; return true;
    case 9: width = 210; height = 297; return true;
    case 11: width = 148; height = 210; return true;
    case 12: width = 257; height = 364; return true;
    case 13: width = 182; height = 257; return true;
    default: return false;
    }
}

QStringList PrintFontFamilies(const std::string& face, bool bold)
{
    // The screens' stand-ins print too (ScreenLook.h): the BIZ UD faces keep
    // the fixed pitch the print positions were laid out for (a half-width
    // character half an em) and map every code point to a glyph of its own,
    // so the PDF's text layer reads back as printed. The Noto faces share
    // one glyph between an ideograph and its radical and leave the digits of
    // a Latin run unnamed: they only stand in when BIZ UD is missing.
    const QString f = QString::fromStdString(face);
    QStringList families{f};
    if (face == "Times New Roman")
        families << QStringLiteral("Liberation Serif") << QStringLiteral("DejaVu Serif");
    else
        for (const QString& family : JapaneseFontFamilies(f, bold))
            if (!families.contains(family))
                families << family;
    for (const char* last : {"BIZ UDGothic", "Noto Sans CJK JP"})
        if (!families.contains(QString::fromUtf8(last)))
            families << QString::fromUtf8(last);
    return families;
}

QFont PrintQFont(const PrintFontSpec& spec)
{
    QFont font;
    font.setFamilies(PrintFontFamilies(spec.face, spec.bold));
    font.setPointSizeF(spec.points > 0 ? spec.points : 9);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeout);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

const PrintFontMeasure& PrintMeasure(const PrintFontSpec& font)
{
    // A program sets a handful of fonts and then measures thousands of
    // texts in them.
    static std::vector<std::unique_ptr<MeasuredFont>> cache;
    for (auto& m : cache)
        if (m->spec == font)
            return *m;
    cache.push_back(std::make_unique<MeasuredFont>(font));
    return *cache.back();
}

double PrintLineHeightMm(const PrintFontSpec& font)
{
    return PrintMeasure(font).lineHeightMm();
}

double PrintAscentMm(const PrintFontSpec& font)
{
    return PrintMeasure(font).ascentMm();
}

double PrintTextWidthMm(const PrintFontSpec& font, const std::string& text)
{
    return PrintMeasure(font).textWidthMm(text);
}

void PreparePrinter(QPrinter& printer, const PrintDocument& doc)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc));
    printer.setDocName(QString::fromStdString(doc.title));
    printer.setCreator(QStringLiteral("QV"));
}

void RenderPrintDocument(const PrintDocument& doc, QPainter& painter, QPagedPaintDevice& device,
                         const QRectF& printableMm)
{
    keepPageBuffersOnTheHeap();
    const double pxX = device.logicalDpiX() / kMmPerInch;
    const double pxY = device.logicalDpiY() / kMmPerInch;

    // Area millimetres to device pixels.
    double ox = doc.areaLeft, oy = doc.areaTop, sx = 1.0, sy = 1.0;
    if (doc.placement == AreaPlacement::Printable) {
        ox = printableMm.left();
        oy = printableMm.top();
        sx = doc.areaWidth > 0 ? printableMm.width() / doc.areaWidth : 1.0;
        sy = doc.areaHeight > 0 ? printableMm.height() / doc.areaHeight : 1.0;
    }
    const auto X = [&](double x) { return (ox + x * sx) * pxX; };
    const auto Y = [&](double y) { return (oy + y * sy) * pxY; };

    std::vector<QFont> fonts;
    std::vector<QFontMetricsF> metrics;
    fonts.reserve(doc.fonts.size());
    for (const auto& f : doc.fonts) {
        fonts.push_back(PrintQFont(f));
        metrics.emplace_back(fonts.back(), &device);
    }

    QPen solid(Qt::black, doc.lineWidth * pxX, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    QPen dashed(Qt::black, doc.lineWidth * pxX, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    if (doc.lineWidth > 0)
        dashed.setDashPattern({kDashMm / doc.lineWidth, kGapMm / doc.lineWidth});

    painter.setBrush(Qt::NoBrush);
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        if (p > 0)
            device.newPage();
        int currentFont = -1;
        // The pen holds a text colour (a rule's pen is set per rule).
        bool textPen = false;
        std::uint32_t textColour = 0;
        for (const PrintOp& op : doc.pages[p].ops) {
            switch (op.kind) {
            case PrintOp::Kind::Text: {
                if (op.font < 0 || op.font >= static_cast<int>(fonts.size()) || op.text.empty())
                    break;
                if (op.font != currentFont) {
                    painter.setFont(fonts[op.font]);
                    currentFont = op.font;
                }
                if (!textPen || textColour != op.colour) {
                    painter.setPen(QPen(VbColor(op.colour)));
                    textPen = true;
                    textColour = op.colour;
                }
                const QString s = QString::fromStdString(op.text);
                const QFontMetricsF& fm = metrics[op.font];
                double x = X(op.x1);
                if (op.anchor == TextAnchor::Right)
                    x -= fm.horizontalAdvance(s);
                else if (op.anchor == TextAnchor::Centre)
                    x = (X(op.x1) + X(op.x2) - fm.horizontalAdvance(s)) / 2.0;
                drawTextAdvancingOverBlanks(painter, QPointF(x, Y(op.y1) + fm.ascent()), s);
                break;
            }
            case PrintOp::Kind::Line: {
                QPen pen = op.dashed ? dashed : solid;
                pen.setColor(VbColor(op.colour));
                painter.setPen(pen);
                painter.drawLine(QPointF(X(op.x1), Y(op.y1)), QPointF(X(op.x2), Y(op.y2)));
                textPen = false;
                break;
            }
            case PrintOp::Kind::Box: {
                QPen pen = op.dashed ? dashed : solid;
                pen.setColor(VbColor(op.colour));
                painter.setPen(pen);
                painter.drawRect(QRectF(QPointF(X(op.x1), Y(op.y1)), QPointF(X(op.x2), Y(op.y2))).normalized());
                textPen = false;
                break;
            }
            case PrintOp::Kind::FillBox:
                painter.fillRect(QRectF(QPointF(X(op.x1), Y(op.y1)), QPointF(X(op.x2), Y(op.y2))).normalized(),
                                 VbColor(op.colour));
                break;
            }
        }
    }
}

bool RenderToPrinter(const PrintDocument& doc, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The printer cannot reach its minimum margins; a user scale spans what
    // it can reach.
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QMarginsF min = layout.minimumMargins();
    RenderPrintDocument(doc, painter, printer, full.marginsRemoved(min));
    return painter.end() && printer.printerState() != QPrinter::Error;
}

QByteArray PrintPdfBytes(const PrintDocument& doc)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QPdfWriter writer(&buffer);
    writer.setResolution(kMeasureDpi);
    writer.setPageLayout(pageLayoutOf(doc));
    writer.setTitle(QString::fromStdString(doc.title));
    writer.setCreator(QStringLiteral("QV"));
    QPainter painter;
    if (!painter.begin(&writer))
        return {};
    RenderPrintDocument(doc, painter, writer, QRectF(0, 0, doc.sheetWidth, doc.sheetHeight));
    if (!painter.end())
        return {};
    return bytes;
}

int WritePrintPdf(const PrintDocument& doc, const std::string& path, WholeFileRule rule)
{
    const QByteArray bytes = PrintPdfBytes(doc);
    if (bytes.isEmpty())
        return EIO;
    return WriteWholeFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), rule);
}

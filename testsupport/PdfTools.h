// Reading a PDF back in a test through poppler's command-line tools
// (pdftotext, pdfinfo, pdftoppm; scripts/install-deps.sh installs them).
// A test that needs them calls SKIP_WITHOUT_PDF_TOOLS() first, so a machine
// without them skips it with the reason instead of failing.
#pragma once

#include <QImage>

#include <set>
#include <string>
#include <vector>

// A word of `pdftotext -bbox`: its box in points from the page's top-left,
// its text exactly as the PDF's text layer gives it back.
struct PdfWord {
    int page = 1;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

bool HavePdfTools();
#define SKIP_WITHOUT_PDF_TOOLS()                                                                  \
    do {                                                                                          \
        if (!HavePdfTools())                                                                      \
            GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo, pdftoppm) are not installed";     \
    } while (0)

std::vector<PdfWord> PdfWords(const std::string& pdfPath);
// The first word whose text is `text`, or the first run of words that touch
// on one line and read `text` together (poppler splits a line where the
// script changes under a synthesized bold), as one box; a default word
// (text "") when none.
PdfWord FindPdfWord(const std::vector<PdfWord>& words, const std::string& text);
// The text of every page as `pdftotext` (UTF-8, reading order) gives it:
// what a search or a copy in a PDF viewer finds.
std::string PdfText(const std::string& pdfPath);
// Every code point the PDF's ToUnicode maps give a glyph of its fonts:
// what a viewer's copy reads for that glyph. pdftotext reads any glyph it
// takes for white space as a gap between words, so only these maps show
// what a blank was named.
std::set<char32_t> PdfGlyphCodePoints(const std::string& pdfPath);
// pdfinfo's "Pages:"; -1 when it cannot be read.
int PdfPageCount(const std::string& pdfPath);
// pdfinfo's "Page size:" in points (width, height); (0, 0) when unread.
std::pair<double, double> PdfPageSize(const std::string& pdfPath);
// One page rendered by pdftoppm at `dpi` (null image on failure).
QImage PdfPageImage(const std::string& pdfPath, int page, int dpi);

inline constexpr double kPtPerMm = 72.0 / 25.4;

/*
 * Reads a PDF back through poppler's pdftotext, pdfinfo and pdftoppm, each started by run() as a
 * plain process whose standard output is parsed with regular expressions. PdfWords turns the -bbox
 * listing into page-numbered boxes, which FindPdfWord searches while joining words that touch.
 * PdfGlyphCodePoints reads the file's own bytes instead, following each ToUnicode reference to its
 * CMap stream.
 */
#include "PdfTools.h"

#include "TempDir.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

// Runs a tool with plain arguments (no shell) and returns its standard output.
QString run(const QString& program, const QStringList& args, bool* ok = nullptr)
{
    QProcess p;
    p.start(program, args);
    // Success needs all three: the tool ended within 60 seconds, did not crash, and returned 0.
    // The output is returned either way, so a caller that passes no ok gets whatever was printed.
    const bool done = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString unescape(QString s)
{
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    // &amp; is replaced last so that an escaped entity stays literal: "&amp;lt;" becomes "&lt;",
    // not "<".
    return s.replace("&amp;", "&");
}

} // namespace

bool HavePdfTools()
{
    for (const char* tool : {"pdftotext", "pdfinfo", "pdftoppm"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    return true;
}

std::vector<PdfWord> PdfWords(const std::string& pdfPath)
{
    const QString out = run("pdftotext", {"-bbox", QString::fromStdString(pdfPath), "-"});
    std::vector<PdfWord> words;
    static const QRegularExpression rx(
        R"re(<page\b|<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    // The first alternative matches each page element, and the counter rises before that page's
    // words, so the first page is 1.
    int page = 0;
    for (auto it = rx.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble(), unescape(m.captured(5)).toStdString()});
    }
    return words;
}

PdfWord FindPdfWord(const std::vector<PdfWord>& words, const std::string& text)
{
    // Two words touch when their tops, and the first one's right edge and the next one's left
    // edge, differ by at most half a point.
    constexpr double kTouchPt = 0.5;
    for (std::size_t i = 0; i < words.size(); ++i) {
        PdfWord run = words[i];
        // Words are appended only while the run is shorter than `text`. For "abcd", a word "ab"
        // ending at x 20.0 and "cd" starting at x 20.3 on the same line join into "abcd", boxed
        // from the first's xMin to the second's xMax.
        for (std::size_t j = i + 1; run.text.size() < text.size() && j < words.size(); ++j) {
            const PdfWord& w = words[j];
            if (w.page != run.page || std::abs(w.yMin - run.yMin) > kTouchPt || std::abs(w.xMin - run.xMax) > kTouchPt)
                break;
            run.text += w.text;
            run.xMax = w.xMax;
            run.yMax = std::max(run.yMax, w.yMax);
        }
        if (run.text == text)
            return run;
    }
    return {};
}

std::string PdfText(const std::string& pdfPath)
{
    return run("pdftotext", {"-enc", "UTF-8", QString::fromStdString(pdfPath), "-"}).toStdString();
}

std::set<char32_t> PdfGlyphCodePoints(const std::string& pdfPath)
{
    QFile file(QString::fromStdString(pdfPath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = file.readAll();
    // The body of object `n`'s stream, inflated when it is compressed.
    const auto streamOf = [&pdf](const QByteArray& n) -> QByteArray {
        // The header is searched with the newline before it, so object 3 does not match inside "13
        // 0 obj".
        const QByteArray head = "\n" + n + " 0 obj";
        qsizetype dict = pdf.indexOf(head);
        if (dict < 0)
            return {};
        dict += head.size();
        qsizetype from = pdf.indexOf("stream", dict);
        const qsizetype to = pdf.indexOf("endstream", from);
        if (from < 0 || to < 0)
            return {};
        // Skips the keyword "stream" and then a CR, LF or CRLF line end before the data.
        from += 6;
        if (pdf.at(from) == '\r')
            ++from;
        if (pdf.at(from) == '\n')
            ++from;
        QByteArray body = pdf.mid(from, to - from);
        // Only the dictionary between the object header and "stream" is checked for the filter.
        if (!pdf.mid(dict, from - dict).contains("/FlateDecode"))
            return body;
        // qUncompress takes zlib data behind a length hint.
        return qUncompress(QByteArray(4, '\0') + body);
    };
    std::set<char32_t> named;
    // Reads the hex as UTF-16 units of four digits each, so a surrogate pair such as D83D DE00
    // becomes the one code point U+1F600. Trailing digits fewer than four are dropped.
    const auto name = [&named](const QString& utf16Hex) {
        QList<char16_t> units;
        for (qsizetype i = 0; i + 4 <= utf16Hex.size(); i += 4)
            units.push_back(static_cast<char16_t>(utf16Hex.mid(i, 4).toUInt(nullptr, 16)));
        for (const char32_t c : QString::fromUtf16(units.constData(), units.size()).toUcs4())
            named.insert(c);
    };
    static const QRegularExpression toUnicode(R"(/ToUnicode\s+(\d+)\s+0\s+R)");
    static const QRegularExpression block(R"(begin(bfchar|bfrange)(.*?)end\1)",
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pair(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>)");
    static const QRegularExpression range(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(?:<([0-9A-Fa-f]+)>|\[([^\]]*)\]))");
    static const QRegularExpression hex(R"(<([0-9A-Fa-f]+)>)");
    // ToUnicode references are looked for in the raw file bytes, read as Latin-1.
    for (auto maps = toUnicode.globalMatch(QString::fromLatin1(pdf)); maps.hasNext();) {
        const QString cmap = QString::fromLatin1(streamOf(maps.next().captured(1).toLatin1()));
        for (auto b = block.globalMatch(cmap); b.hasNext();) {
            const auto m = b.next();
            // Each bfchar entry is a source code and a destination; only the destination is kept.
            if (m.captured(1) == "bfchar") {
                for (auto e = pair.globalMatch(m.captured(2)); e.hasNext();)
                    name(e.next().captured(2));
                continue;
            }
            for (auto e = range.globalMatch(m.captured(2)); e.hasNext();) {
                const auto r = e.next();
                // A bfrange entry either lists one destination per code in brackets, each named as
                // written, or gives the first destination of a consecutive run.
                if (!r.captured(4).isEmpty()) {
                    for (auto d = hex.globalMatch(r.captured(4)); d.hasNext();)
                        name(d.next().captured(1));
                    continue;
                }
                // A range names consecutive glyphs with consecutive code points.
                const uint count = r.captured(2).toUInt(nullptr, 16) - r.captured(1).toUInt(nullptr, 16) + 1;
                const char32_t first = r.captured(3).toUInt(nullptr, 16);
                // For <0003> <0005> <0041> the count is 3, and U+0041 to U+0043 are added; one
                // range adds at most 0x10000 values.
                for (uint i = 0; i < count && i < 0x10000; ++i)
                    named.insert(first + i);
            }
        }
    }
    return named;
}

int PdfPageCount(const std::string& pdfPath)
{
    bool ok = false;
    const QString out = run("pdfinfo", {QString::fromStdString(pdfPath)}, &ok);
    const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(out);
    return ok && m.hasMatch() ? m.captured(1).toInt() : -1;
}

std::pair<double, double> PdfPageSize(const std::string& pdfPath)
{
    // Only a matching line counts, whatever the exit status.
    const QString out = run("pdfinfo", {QString::fromStdString(pdfPath)});
    const auto m = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
    if (!m.hasMatch())
        return {0, 0};
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

QImage PdfPageImage(const std::string& pdfPath, int page, int dpi)
{
    TempDir dir;
    const QString prefix = QString::fromStdString(dir.file("page"));
    bool ok = false;
    // -singlefile makes pdftoppm write prefix.png with no page number in the name, which is the
    // path loaded below.
    run("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                     "-singlefile", QString::fromStdString(pdfPath), prefix},
        &ok);
    if (!ok)
        return {};
    // The image is read into memory here, before the temporary folder and its file are removed on
    // return.
    return QImage(prefix + ".png");
}

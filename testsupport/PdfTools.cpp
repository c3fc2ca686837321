#include "PdfTools.h"

#include "TempDir.h"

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
    const bool done = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString unescape(QString s)
{
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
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
    constexpr double kTouchPt = 0.5;
    for (std::size_t i = 0; i < words.size(); ++i) {
        PdfWord run = words[i];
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

int PdfPageCount(const std::string& pdfPath)
{
    bool ok = false;
    const QString out = run("pdfinfo", {QString::fromStdString(pdfPath)}, &ok);
    const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(out);
    return ok && m.hasMatch() ? m.captured(1).toInt() : -1;
}

std::pair<double, double> PdfPageSize(const std::string& pdfPath)
{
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
    run("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                     "-singlefile", QString::fromStdString(pdfPath), prefix},
        &ok);
    if (!ok)
        return {};
    return QImage(prefix + ".png");
}

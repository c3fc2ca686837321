// printsample [report|graph]: prints a three-page sample list report and a
// two-page sample graph through the print layer, the way the inquiry
// program's reports and graph call it, and exits. Without an argument both.
//
// Where the pages go is the print layer's choice: the preview window on the
// desktop (close it to go on), PDF files when QV_PRINT_DIR is set. A job
// that cannot begin prints its run-time error and exits with 1.
#include "GraphPrinter.h"
#include "PrintK.h"

#include <QApplication>

#include <cstdio>
#include <string>

namespace {

void heading(PrintK& p)
{
    p.SetFont("ＭＳ 明朝", 16, true, false, false, false);
    p.MXYPrint(0, p.ContentsWidth(), 0, p.PrintName());
    p.SetFont("ＭＳ 明朝", 9, false, false, false, false);
    p.RXYPrint(p.ContentsWidth(), 0, "2024/01/05  09:30:00");
    p.SetFont("ＭＳ 明朝", 9, false, false, false);
    p.RXYPrint(25, 5, "得意先ｺｰﾄﾞ :");
    p.XYPrint(25, 5, "C0001");
    p.RXYPrint(25, 10, "得意先名   :");
    p.XYPrint(25, 10, "株式会社見本商事");
    p.RXYPrint(120, 10, "納　期 :");
    p.XYPrint(120, 10, "2024年01月01日～2024年12月31日");
    p.DrawBox(0, 15, p.ContentsWidth(), 10);
    p.DrawHLine(0, 170, p.ContentsWidth());
    const struct { double x, y; const char* t; } titles[] = {
        {4, 16, "商品"}, {52, 16, "注文№"}, {52, 21, "納品キーNo"}, {91, 16, "製造№"}, {140, 16, "単価"},
        {150, 16, "通貨"}, {140, 21, "単価区分"}, {169, 16, "出荷遅延数"}, {214, 16, "金額"},
        {242, 16, "注文日"}, {262, 16, "納期"}};
    for (const auto& t : titles)
        p.XYPrint(t.x, t.y, t.t);
}

void foot(PrintK& p, const std::string& company)
{
    p.SetFont("ＭＳ 明朝", 9, false, false, false, false);
    const float y = static_cast<float>(p.ContentsHeight() - p.CharHeight());
    p.MXYPrint(0, p.ContentsWidth(), y, p.PageCount());
    p.RXYPrint(p.ContentsWidth(), y, company);
}

bool report()
{
    PrintK p;
    if (!p.BeginPrint("出荷遅延一覧表", 9, 2, 15, 10, 277, 185, false, false)) {
        if (p.Failed())
            std::fprintf(stderr, "printsample: %d %s\n", p.Error().number, p.Error().description.c_str());
        return !p.Failed();
    }
    heading(p);
    const int lines = 34;
    for (int i = 0, line = 0; i < lines; ++i, ++line) {
        if (p.Cancel())
            break;
        if (line > 13) {
            foot(p, "見本工業株式会社");
            p.NewPagePrint();
            heading(p);
            line = 0;
        }
        const double y = 30 + 10 * line;
        const std::string n = std::to_string(1001 + i);
        p.XYPrint(0, y, "HIN-" + n);
        p.XYPrint(0, y + 5, "見本製品 " + n);
        p.XYPrint(52, y, "ODR" + n);
        p.XYPrint(52, y + 5, "PK" + n);
        p.XYPrint(91, y, "MF-" + n);
        p.RXYPrint(157, y, "1,250.00000");
        p.XYPrint(158, y, i % 5 ? "（円 ）" : "（USD）");
        p.XYPrint(140, y + 5, "1 確定");
        p.RXYPrint(192, y, std::to_string(10 + i) + ".000");
        p.RXYPrint(230, y, std::to_string(12500 + 1250 * i) + ".000");
        p.XYPrint(240, y, "23/12/01");
        p.XYPrint(260, y, "24/01/15");
        p.XYPrint(260, y + 5, i % 4 ? Variant() : Variant("指示待ち"));
    }
    p.RXYPrint(185, 171, "※※※ 金額合計 ※※※");
    p.RXYPrint(226, 171, "1,234,567.000（円 ）");
    p.RXYPrint(185, 175, "※※※ 金額合計 ※※※");
    p.RXYPrint(226, 175, "9,876.500（USD）");
    foot(p, "見本工業株式会社");
    return p.EndPrint();
}

bool graph()
{
    GraphPrinter g;
    g.SetJobTitle("月度別出荷グラフ");
    g.SetLandscape();
    if (!g.SetScale(0, 0, 297, 210)) {
        std::fprintf(stderr, "printsample: %d %s\n", g.Error().number, g.Error().description.c_str());
        return false;
    }
    const double quantities[2][12] = {{600, 120, 0, 340, 1000, 75, 480, 260, 0, 910, 530, 150},
                                      {12, 40, 33, 0, 64, 18, 50, 7, 22, 45, 61, 30}};
    const double scales[2] = {1000, 100};
    for (int page = 0; page < 2; ++page) {
        if (page)
            g.NewPage();
        const auto text = [&](double x, double y, const std::string& t) {
            g.SetCurrentXY(x, y);
            g.Print(t);
        };
        g.SetFont("ＭＳ 明朝", 16, true);
        text(125, 5, "月度別出荷グラフ");
        g.SetFont("ＭＳ 明朝", 11, false);
        text(127, 11, "（2008/04～2009/03）");
        g.SetFont("ＭＳ 明朝", 9, false);
        text(5, 15, "得意先 : ");
        text(20, 15, "C0001");
        text(20, 20, "株式会社見本商事");
        text(120, 15, "商品名：");
        text(135, 15, page ? "HIN-1002" : "HIN-1001");
        text(135, 20, page ? "見本製品 1002" : "見本製品 1001");
        text(258, 6, "2024/01/05  09:30:00");
        g.Line(10, 25, 285, 25);
        g.Line(25, 190, 25, 30);
        g.Line(25, 190, 275, 190);
        g.SetDashed(true);
        g.Line(85, 190, 85, 40);
        g.Line(205, 190, 205, 40);
        g.SetDashed(false);
        g.Line(145, 190, 145, 40);
        g.Line(265, 190, 265, 40);
        g.SetFont("ＭＳ 明朝", 10, false);
        const char* months[12] = {"2008/4", "5", "6", "7", "8", "9", "10", "11", "12", "2009/1", "2", "3"};
        for (int k = 0; k < 12; ++k) {
            const std::string m = months[k];
            text(21 - 1.5 * m.size(), 43 + 12.5 * k, m);
        }
        text(267, 192, "（個 ）");
        text(250, 197, "見本工業株式会社");
        text(145, 197, std::to_string(page + 1) + "/2");
        const double max = scales[page];
        for (int i = 0; i <= 4; ++i) {
            const std::string label = std::to_string(static_cast<int>(max * i / 4));
            text(25 + 60 * i - 1.5 * label.size(), 192, label);
        }
        const double tops[12] = {40, 52, 65, 78, 90, 102, 115, 128, 140, 152, 165, 178};
        for (int k = 0; k < 12; ++k) {
            const double q = quantities[page][k];
            const double y = tops[k];
            const double w = static_cast<double>(static_cast<long>(q / max * 240 + 0.5));
            g.FillBox(25, y, 25 + w, y + 8, 0xCCCCCC);
            g.Box(25, y, 25 + w, y + 8);
            if (q != 0) {
                g.FillBox(25 + w, y + 1, 26 + w, y + 9, 0);
                g.FillBox(25, y + 8, 26 + w, y + 9, 0);
            }
            text(w + 31, y + 3, std::to_string(static_cast<int>(q)));
        }
        g.Line(25, 190, 25, 30);
    }
    return g.EndDoc();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string what = argc > 1 ? argv[1] : "";
    bool ok = true;
    if (what.empty() || what == "report")
        ok = report() && ok;
    if (what.empty() || what == "graph")
        ok = graph() && ok;
    return ok ? 0 : 1;
}

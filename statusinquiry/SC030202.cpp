#include "SC030202.h"

#include "FixedDialog.h"
#include "GridControl.h"
#include "InquiryLinks.h"
#include "PrintDocument.h"
#include "ScreenLook.h"
#include "SjisText.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bQV030201.h"
#include "bScreen.h"
#include "bStartup.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <cmath>

namespace {

// 15 twips to a pixel at the usual 96 dots per inch.
constexpr int Twips(int twips) { return (twips + 7) / 15; }
constexpr double kTwipsPerPixel = 15;

// Back colour of a box the user may not change (&H02DBDFE6).
constexpr unsigned kLockedBackColor = 0xDBDFE6;

// A product name longer than this (Shift-JIS bytes) steps down to 10.5 pt.
constexpr int kProductNameBytesAtFullSize = 45;

const char* const kBackgroundFile = "PLOVANBK.bmp";

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QLineEdit* box) { return box->text().toStdString(); }

QFont FontOf(QStringList families, double pt, bool bold = false, bool italic = false)
{
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(pt);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}
// Header boxes and labels, as on the other screens.
QStringList Mincho() { return JapaneseFontFamilies(QString::fromUtf8(kMinchoFace)); }
QStringList Gothic() { return JapaneseFontFamilies(QString::fromUtf8(kGothicFace)); }

// The font of a graph caption, sized in twips: the graph is painted in a
// twip coordinate system (1 unit = 1/15 pixel), so a point is 20 units.
// The faces take the stand-ins the screens and the print give them.
QFont GraphQFont(GraphFont font)
{
    auto twipFont = [](const char* face, double pt, bool bold, bool italic) {
        QFont f = FontOf(PrintFontFamilies(face, bold), pt, bold, italic);
        f.setPixelSize(static_cast<int>(std::lround(pt * 20)));
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    };
    switch (font) {
    case GraphFont::Scale: return twipFont("Times New Roman", 9.75, false, true);
    case GraphFont::Unit: return twipFont("ＭＳ 明朝", 11.25, false, false);
    case GraphFont::Heading: return twipFont("ＭＳ ゴシック", 9.75, false, false);
    case GraphFont::Month: return twipFont("Times New Roman", 12, true, true);
    case GraphFont::Quantity: return twipFont("Times New Roman", 9.75, true, true);
    }
    return {};
}

QRect R(const TwipRect& r) { return QRect(r.X, r.Y, r.Width, r.Height); }

void Lock(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);   // no tab stop; nothing to type
    QPalette p = box->palette();
    p.setColor(QPalette::Base, VbColor(kLockedBackColor));
    box->setPalette(p);
}

}  // namespace

// ---- Picture1 ---------------------------------------------------------------------

GraphPicture::GraphPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TwipSize GraphPicture::Measure(const std::string& caption, GraphFont font)
{
    const QFontMetricsF m(GraphQFont(font));
    return {static_cast<int>(std::ceil(m.horizontalAdvance(Q(caption)))), static_cast<int>(std::ceil(m.height()))};
}

void GraphPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
    const GraphLayout& g = layout_;

    auto fill = [&p](const TwipRect& r, unsigned color) {
        if (r.Width > 0 && r.Height > 0)
            p.fillRect(R(r), VbColor(color));
    };
    auto line = [&p](const GraphLine& l, unsigned color, int pixels) {
        QPen pen(VbColor(color), pixels, l.Dotted ? Qt::DotLine : Qt::SolidLine);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.drawLine(l.X1, l.Y1, l.X2, l.Y2);
    };
    auto text = [&p](const GraphLabel& l, GraphFont font, QColor color, Qt::Alignment align = Qt::AlignLeft) {
        if (l.Caption.empty())
            return;
        p.setFont(GraphQFont(font));
        p.setPen(color);
        p.drawText(R(l.Rect), static_cast<int>(align | Qt::AlignTop) | Qt::TextDontClip, Q(l.Caption));
    };

    // Back to front.
    if (!background_.isNull()) {
        p.save();
        p.setClipRect(R(g.Image1));
        p.drawPixmap(QRectF(g.Image1.X, g.Image1.Y, background_.width() * kTwipsPerPixel,
                            background_.height() * kTwipsPerPixel),
                     background_, QRectF(background_.rect()));
        p.restore();
    }
    for (int k = kGraphMonths; k < 2 * kGraphMonths; ++k)
        fill(g.GraphQTY[static_cast<std::size_t>(k)], kShadowColor);
    for (const GraphLine& l : g.Line3)
        line(l, kScaleLineColor, 1);
    for (int k = 0; k < kGraphMonths; ++k)
        fill(g.GraphQTY[static_cast<std::size_t>(k)], kBarColor);
    line(g.Line2, 0x000000, 2);
    for (const GraphLabel& l : g.lblQTY)
        text(l, GraphFont::Quantity, VbColor(kQuantityColor));
    fill(g.Shape4[0], kMonthColumnColor);
    fill(g.Shape4[1], kScaleBandColor);
    for (const GraphLabel& l : g.lblYYMM)
        text(l, GraphFont::Month, Qt::white, Qt::AlignRight);
    text(g.Label2, GraphFont::Heading, Qt::white);
    text(g.lblUnit, GraphFont::Unit, Qt::black);
    for (const GraphLabel& l : g.lblMax)
        text(l, GraphFont::Scale, Qt::black);
}

// ---- the screen ---------------------------------------------------------------------

SC030202::SC030202(QWidget* parent) : QDialog(parent)
{
    buildForm();
    loadGraph();
}

void SC030202::buildForm()
{
    setObjectName(QStringLiteral("SC030202"));
    setWindowTitle(QStringLiteral("月度別出荷グラフ"));
    // Fixed single border with the icon and a control box: its close is 閉じる.
    MakeFixedDialog(this, WindowClose::AsEscape, true);
    setModal(true);
    setWindowIcon(QApplication::windowIcon());
    // The form's outer size less its border and caption.
    setFixedSize(Twips(kGraphFormWidth - 120), Twips(kGraphFormHeight - 420));
    setFont(FontOf(Mincho(), 12));

    auto label = [this](const char* name, const char* caption, int x, int y, int w) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(Twips(x), Twips(y), Twips(w), Twips(360));
        return l;
    };
    auto box = [this](const char* name, int x, int y, int w) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(Twips(x), Twips(y), Twips(w), Twips(390));
        b->setFont(FontOf(Gothic(), 12));
        Lock(b);
        return b;
    };
    label("Label1_0", "得意先", 240, 165, 840);
    txtCustCD = box("txtCustCD", 1140, 150, 1935);
    txtCustName = box("txtCustName", 3135, 150, 6780);
    label("Label1_1", "商品名", 240, 615, 840);
    txtAccHinCD = box("txtAccHinCD", 1140, 600, 2715);
    txtAccHinName = box("txtAccHinName", 3915, 600, 4545);
    label("Label1_2", "単位", 8580, 615, 540);
    txtUnit = box("txtUnit", 9180, 600, 735);
    txtUnit->setMaxLength(3);

    Picture1 = new GraphPicture(this);
    Picture1->setGeometry(Twips(240), Twips(1140), Twips(kGraphAreaWidth), Twips(kGraphAreaHeight));

    cmdPrint = new QPushButton(QStringLiteral("印　刷"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setGeometry(Twips(6735), Twips(7185), Twips(1530), Twips(495));
    cmdExit = new QPushButton(QStringLiteral("閉じる"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(Twips(8385), Twips(7185), Twips(1530), Twips(495));
    // Enter presses the button that has the focus, else 閉じる.
    cmdExit->setDefault(true);
    setTabOrder(cmdPrint, cmdExit);
    cmdExit->setFocus();

    connect(txtAccHinName, &QLineEdit::textChanged, this, [this] { txtAccHinName_Change(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

void SC030202::clearGraph()
{
    ClearTextBoxes(this);
    figures_ = {};
    showFigures();
}

void SC030202::showFigures()
{
    Picture1->SetLayout(LayoutMonthlyGraph(figures_, &GraphPicture::Measure));
}

void SC030202::loadGraph()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CenterForm(this);
    clearGraph();

    txtCustCD->setText(Q(CondCustCD));
    bool failed = false;
    const std::string custName = GetCustName(S(txtCustCD), &failed);
    txtCustName->setText(Q(custName));

    const QString background = QString::fromStdString(ProgramDir() + "/" + kBackgroundFile);
    if (QFileInfo::exists(background))
        Picture1->SetBackground(QPixmap(background));

    // The product heading the graph: any customer's row when the code is
    // blank, that customer's (or those of the prefix) otherwise.
    GraphProduct product;
    bool found = false;
    if (failed || !ReadGraphProduct(CondAccHinCD, CondCustCD, false, product, found)) {
        loadFailed_ = true;
    } else if (found) {
        txtUnit->setText(Q(product.Unit));
        figures_.Unit = product.Unit;
        txtAccHinCD->setText(Q(product.AccHinCD));
        txtAccHinName->setText(Q(product.Name));

        figures_.FirstYM = FirstGraphMonth(CondShpDate.From, CompanyInfo.CloseDay);
        // A code that names a live customer is that customer alone; any
        // other code is a prefix, and a blank one takes every customer.
        const bool exactCustomer = !TrimAsciiBlanks(custName).empty();
        MonthlyQuantities quantities{};
        if (!LoadMonthlyQuantities(CondAccHinCD, S(txtCustCD), exactCustomer, figures_.FirstYM,
                                   CompanyInfo.CloseDay, quantities)) {
            loadFailed_ = true;
        } else {
            figures_.Quantities = quantities;
            const double largest = LargestQuantity(quantities);
            if (largest != 0)
                figures_.GraphMax = GraphScale(largest);
        }
    }
    // With nothing to show the bars stay cleared and the activation closes
    // the screen.
    if (figures_.GraphMax != 0)
        showFigures();
    QApplication::restoreOverrideCursor();
}

void SC030202::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The activation runs once the screen is up, inside its modal loop, so
    // that it may close the screen again.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            Form_Activate();
    });
}

void SC030202::Form_Activate()
{
    if (activated_)
        return;
    activated_ = true;
    if (loadFailed_) {
        done(QDialog::Rejected);
        return;
    }
    if (figures_.GraphMax == 0) {
        ShowMsg(13);
        done(QDialog::Rejected);
    }
}

void SC030202::cmdPrint_Click()
{
    PrintMonthlyGraphs(false);
}

void SC030202::cmdExit_Click()
{
    done(QDialog::Accepted);
}

void SC030202::txtAccHinName_Change()
{
    const double pt = SjisByteLen(S(txtAccHinName)) > kProductNameBytesAtFullSize ? 10.5 : 12;
    if (txtAccHinName->font().pointSizeF() != pt) {
        QFont f = txtAccHinName->font();
        f.setPointSizeF(pt);
        txtAccHinName->setFont(f);
    }
}

#include "SC030310View.h"

#include "InquiryLinks.h"
#include "ShipGauge.h"
#include "SjisText.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "bScreen.h"
#include "bShipmentView.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QLineEdit* box) { return box->text().toStdString(); }

// A box whose font follows its text, as its Change event sets it.
void FontFollowsText(QLineEdit* box, double (*pointSize)(const std::string&))
{
    QObject::connect(box, &QLineEdit::textChanged, box,
                     [box, pointSize](const QString& text) { SetPointSize(box, pointSize(text.toStdString())); });
}

} // namespace

SC030310View::SC030310View(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SC030310"));
    BuildDetailForm(this, QStringLiteral("出荷照会"));
    // The design caption, replaced once a line is shown.
    lblAccTan->setText(QStringLiteral("単  価"));
    cmdExit->setDefault(true);

    FontFollowsText(txtAccHinName, AccHinNamePointSize);
    FontFollowsText(txtBiko, BikoPointSize);
    FontFollowsText(txtCustSecName, CustSecNamePointSize);
    FontFollowsText(txtKanBiko, KanBikoPointSize);
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExitClick(); });

    // The load, only for a view the status list is opening.
    if (ViewOpening != 1)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    CenterForm(this);
    InitViewForm();
    DispShipmentDetail();
    QGuiApplication::restoreOverrideCursor();
    ViewOpening = 0;
}

void SC030310View::InitViewForm()
{
    ClearTextBoxes(this);
    lblMstPayDstName->setText(QString());
}

void SC030310View::DispShipmentDetail()
{
    pnlDate->setText(Q(TodayString()));

    const ShipmentViewTexts v = ReadShipmentView(DtlAccNo, DtlAccSubNo, DtlShpSubNo);
    if (!v.lineFound) {
        ShowMsg(13);
        return;
    }
    lblAccTan->setText(QStringLiteral("単価"));

    txtOdrNo->setText(Q(v.odrNo));
    txtMfactNo->setText(Q(v.mfactNo));
    txtPayNo->setText(Q(v.payNo));
    txtPayKeyNo->setText(Q(v.payKeyNo));
    txtCustCD->setText(Q(v.custCD));
    txtCustSecCD->setText(Q(v.custSecCD));
    txtUnit->setText(Q(v.unit));
    txtCustName->setText(Q(v.custName));
    txtCustSecName->setText(Q(v.custSecName));
    txtF082->setText(Q(v.f082));
    txtF014->setText(Q(v.f014));
    txtPayDstCD->setText(Q(v.payDstCD));
    txtPayDstName->setText(Q(v.payDstName));
    SetPointSize(txtPayDstName, v.payDstNamePointSize);
    lblMstPayDstName->setText(Q(v.mstPayDstCaption));
    SetPointSize(lblMstPayDstName, v.mstPayDstPointSize);
    txtKobaiTanto->setText(Q(v.kobaiTanto));

    txtAccHinCD->setText(Q(v.accHinCD));
    txtAccHinCD->setToolTip(Q(v.accHinCDTip));
    txtAccHinName->setText(Q(v.accHinName));
    txtAccHinName->setToolTip(Q(v.accHinNameTip));
    if (!v.productFound)
        ShowMsg(0, "商品が登録されてません");

    txtCurrCD1->setText(Q(v.currCD));
    txtCurrCD->setText(Q(v.currCD));
    txtAccTan->setText(Q(v.accTan));
    txtReadTime->setText(Q(v.readTime));
    txtShpNo->setText(Q(v.shpNo));
    txtLimDate->setText(Q(v.limDate));
    txtAnsLimDate->setText(Q(v.ansLimDate));
    txtShpDate->setText(Q(v.shpDate));
    txtArvExpDate->setText(Q(v.arvExpDate));
    txtAccVal->setText(Q(v.accVal));
    txtIndVal->setText(Q(v.indVal));
    txtZanVal->setText(Q(v.zanVal));
    txtShpVal->setText(Q(v.shpVal));
    txtShpKin->setText(Q(v.shpKin));

    RemarkTexts = v.remarkTexts;
    CurrentRemarkTab = 1;
    txtBarCD->setText(Q(RemarkTexts[1]));
    txtBiko->setText(Q(RemarkTexts[4]));
    txtKanBiko->setText(Q(RemarkTexts[7]));

    ggeShpSts->SetPercent(v.gaugePercent);
}

void SC030310View::TabStrip1Click()
{
    const int t = CurrentRemarkTab;
    RemarkTexts[t] = RTrimAsciiBlanks(S(txtBarCD));
    RemarkTexts[t + 3] = RTrimAsciiBlanks(S(txtBiko));
    RemarkTexts[t + 6] = RTrimAsciiBlanks(S(txtKanBiko));

    const int s = TabStrip1->currentIndex() + 1;
    if (s < 1 || s > 3)
        return;
    ShowBarcodeRow(Picture1, s != 3);
    const RemarkBoxLimits limits = RemarkLimitsOfTab(s);
    SetTextBoxMaxLength(txtBiko, limits.biko);
    SetTextBoxMaxLength(txtKanBiko, limits.kanBiko);
    txtBarCD->setText(Q(RemarkTexts[s]));
    txtBiko->setText(Q(RemarkTexts[s + 3]));
    txtKanBiko->setText(Q(RemarkTexts[s + 6]));
    CurrentRemarkTab = s;
}

void SC030310View::cmdExitClick() { done(QDialog::Rejected); }

void SC030310View::reject() { cmdExitClick(); }

QImage SC030310View::Snapshot() { return grab().toImage(); }

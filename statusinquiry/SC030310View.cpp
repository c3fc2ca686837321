/*
 * Builds the read-only shipment view and, when the status list opens it, fills it during
 * construction. The constructor builds the shared detail form, links some boxes' fonts to their
 * text and connects the tab and exit handlers. It then runs LoadDetailScreen with InitViewForm and
 * DispShipmentDetail only while ViewOpening is 1, and resets ViewOpening to 0. DispShipmentDetail
 * reads the line named by DtlAccNo, DtlAccSubNo and DtlShpSubNo and copies its texts into the
 * boxes.
 */
#include "SC030310View.h"

#include "InquiryLinks.h"
#include "ShipGauge.h"
#include "SjisText.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "bScreen.h"
#include "bShipmentView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A box whose font follows its text, as its Change event sets it.
void FontFollowsText(QLineEdit* box, double (*pointSize)(const std::string&))
{
    // Using the box as the connection's context ties the handler's lifetime to the box; every text
    // change recomputes the point size from the new text.
    QObject::connect(box, &QLineEdit::textChanged, box,
                     [box, pointSize](const QString& text) { SetPointSize(box, pointSize(text.toStdString())); });
}

} // namespace

SC030310View::SC030310View(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SC030310"));
    BuildDetailForm(this, QStringLiteral("出荷照会"));
    // A tab change on a view that loaded nothing keeps the empty boxes as
    // tab 1's.
    CurrentRemarkTab = 1;
    // The design caption, replaced once a line is shown.
    lblAccTan->setText(QStringLiteral("単  価"));
    cmdExit->setDefault(true);

    FontFollowsText(txtAccHinName, AccHinNamePointSize);
    FontFollowsText(txtBiko, BikoPointSize);
    FontFollowsText(txtCustSecName, CustSecNamePointSize);
    FontFollowsText(txtKanBiko, KanBikoPointSize);
    ConnectTabsAndExit([this] { TabStrip1Click(); }, [this] { cmdExitClick(); });

    // The load, only for a view the status list is opening.
    if (ViewOpening != 1)
        return;
    LoadDetailScreen([this] { InitViewForm(); }, [this] { DispShipmentDetail(); });
    // Reset after the load whatever it found, so a second view is not blocked by a line that was
    // not found.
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
    // With no line, message 13 appears and the boxes stay as InitViewForm cleared them, with the
    // caption still "単  価".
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
    // A missing product shows its message, but the remaining boxes are still filled.
    if (!v.productFound)
        ShowMsg(0, "商品が登録されてません");

    // The same currency code fills both currency boxes.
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

    // The remark texts are stored before the first tab is shown; later tab clicks switch among
    // these same stored texts.
    RemarkTexts = v.remarkTexts;
    ShowFirstRemarkTab();

    ggeShpSts->SetPercent(v.gaugePercent);
}

void SC030310View::TabStrip1Click() { SwitchRemarkTab(RemarkTabLocks::None); }

void SC030310View::cmdExitClick() { DetailExitClick(this); }

void SC030310View::reject() { cmdExitClick(); }

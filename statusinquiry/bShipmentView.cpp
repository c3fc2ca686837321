/*
 * Turns one shipment line and its related rows into the view's display texts. ReadShipmentView
 * reads the rows with ReadShipmentDetail, then fills each field, choosing among line, order,
 * product and EDI values by priority with FirstNotBlank. The two supplier remarks go through
 * RemarkOfSource, which may run a database look-up picked by a digit of CompanyInfo.AccBikoKBN;
 * the point-size helpers only measure text.
 */
#include "bShipmentView.h"

#include "SjisText.h"
#include "bCustRule.h"
#include "bDAO.h"
#include "bDbRow.h"
#include "bLookup.h"
#include "bRecords.h"
#include "bStartup.h"
#include "bValue.h"

namespace {

// The first text that is not blank once its spaces are trimmed; "" when
// all are.
std::string FirstNotBlank(std::initializer_list<const std::string*> texts)
{
    // The list order is the priority, and the text chosen is returned as stored, spaces kept: {"
    // ", "ABC "} gives "ABC ".
    for (const std::string* t : texts)
        if (!IsBlankSpaces(*t))
            return *t;
    return {};
}

std::string Quantity(double value) { return FormatBySpec(value, "9.3", 1, true); }

// The remark of one RemarkSource digit; `kanji` picks the order's kanji
// remark (QVEI0012) over the kana one (QVAC0010) for digit 4, and the line's
// kanji remark for digit 5.
std::string RemarkOfSource(int digit, const ShipmentDetailRows& d, bool kanji)
{
    const ShipmentRec& line = d.line;
    const std::string accNo = DecimalText(line.AccNo);
    switch (digit) {
    case 2:
        // The product is found by the order's customer, code and name plus the line's currency,
        // each value quoted by SqlText.
        return DBLookup("HinBiko", "QVMT0020",
                        "CustCD = " + SqlText(d.orderCustCD) + " And HinCD = " + SqlText(d.orderHinCD) +
                            " And HinName = " + SqlText(d.orderHinName) + " And CurrCD = " + SqlText(line.CurrCD));
    case 3:
        return DBLookup("CustBiko", "QVMT0040", "CustCD = " + SqlText(line.CustCD));
    case 4:
        return kanji ? DBLookup("KanAccBiko", "QVEI0012", "AccNo = " + accNo)
                     : DBLookup("AccBiko", "QVAC0010", "AccNo = " + accNo);
    case 5:
        // The line was read by its whole key, so its row is the one a
        // look-up by the three numbers would find.
        return kanji ? line.KanAccBiko : line.AccBiko;
    default:
        return line.AccHinCD;
    }
}

} // namespace

std::string GetAccBiko(const ShipmentDetailRows& rows)
{
    // With AccBikoKBN 42 the units digit 2 picks the product's HinBiko here, while GetKanAccBiko
    // takes the tens digit 4.
    const std::string biko = RemarkOfSource(CompanyInfo.AccBikoKBN % 10, rows, false);
    return HasDoubleByte(biko) ? std::string() : biko;
}

std::string GetKanAccBiko(const ShipmentDetailRows& rows)
{
    // Integer division keeps every higher digit: an AccBikoKBN of 142 gives 14, which no case
    // matches, so the line's AccHinCD is returned.
    return RemarkOfSource(CompanyInfo.AccBikoKBN / 10, rows, true);
}

std::string ShipmentNoText(const ShipmentRec& line)
{
    if (line.ShpSts >= 2)
        return line.ShpNo == 0 ? "------" : DecimalText(line.ShpNo);
    return line.DenKBN != 0 ? "未出荷" : "指示待ち";
}

double AccHinNamePointSize(const std::string& text)
{
    const int bytes = SjisByteLen(text);
    if (bytes > 50)
        return 10.5;
    return bytes > 40 ? 11 : 12;
}

// Counts characters of the UTF-8 text, where the other sizes count Shift-JIS bytes.
double BikoPointSize(const std::string& text) { return Utf8CharCount(text) > 30 ? 10.5 : 12; }

// The byte count is halved with integer division: 71 bytes give 35 and keep 12, 72 bytes give 36
// and take 11.
double CustSecNamePointSize(const std::string& text) { return SjisByteLen(text) / 2 > 35 ? 11 : 12; }

double KanBikoPointSize(const std::string& text) { return SjisByteLen(text) > 60 ? 10 : 11; }

double PayDstNamePointSize(const std::string& text) { return SjisByteLen(text) > 30 ? 8 : 12; }

ShipmentViewTexts ReadShipmentView(double accNo, std::int16_t accSubNo, std::int16_t shpSubNo)
{
    ShipmentViewTexts v;
    const ShipmentDetailRows d = ReadShipmentDetail(accNo, shpSubNo, accSubNo);
    if (!d.lineFound)
        return v;
    v.lineFound = true;
    const ShipmentRec& line = d.line;

    v.odrNo = line.OdrNo;
    v.mfactNo = line.MFactNo;
    v.payNo = line.PayNo;
    v.payKeyNo = line.PayKeyNo;
    v.custCD = line.CustCD;
    v.custSecCD = line.CustSecCD;
    v.unit = line.Unit;
    v.custName = GetCustName(line.CustCD);
    v.custSecName = FirstNotBlank({&d.ediF279, &line.CustSecName});
    v.f082 = d.ediF082 + " " + PayMethodKindText(d.ediF082);
    v.f014 = d.orderTanKBN + " " + TanKindText(d.orderTanKBN);
    v.payDstCD = FirstNotBlank({&line.PayDstCD, &d.orderPayDstCD});
    // Kanji before kana within each source, and the line's names before the EDI ones.
    v.payDstName =
        FirstNotBlank({&line.KanDstAreaName, &line.DstAreaName, &d.ediKanDstAreaName, &d.ediDstAreaName});
    v.payDstNamePointSize = PayDstNamePointSize(v.payDstName);

    // The master name is looked up by the order's customer and destination, not the line's; a
    // blank kanji name falls back to the kana one.
    std::string master = GetKanPayDstName(d.orderCustCD, d.orderPayDstCD);
    if (IsBlankSpaces(master))
        master = GetPayDstName(d.orderCustCD, d.orderPayDstCD);
    v.mstPayDstCaption = MstPayDstCaption(master, v.mstPayDstPointSize);

    v.kobaiTanto = FirstNotBlank({&d.ediKanKobaiTanto, &d.ediKobaiTanto});

    v.productFound = d.productFound;
    if (d.productFound) {
        v.accHinCD = d.prodAccHinCD;
        v.accHinName = FirstNotBlank({&d.prodKanAccHinName, &d.prodAccHinName});
        v.accHinCDTip = d.prodHinCD;
        v.accHinNameTip = d.prodHinName;
        v.readTime = FormatBySpec(d.prodReadTime, "2.0", 1, true);
    } else {
        // Without a product row, box and tooltip both show the order's code and name, and the lead
        // time is 0.
        v.accHinCD = v.accHinCDTip = d.orderHinCD;
        v.accHinName = v.accHinNameTip = d.orderHinName;
        v.readTime = "0";
    }

    // A blank currency code shows as yen, and this same text decides below whether ShpKin or the
    // foreign amount GaiKin is shown.
    v.currCD = IsBlankSpaces(line.CurrCD) ? "円" : line.CurrCD;
    v.accTan = FormatBySpec(DecimalText(GetUnitPrice(line.AccNo, line.AccSubNo, line.ShpSubNo)), "11.5", 1, true);
    v.shpNo = ShipmentNoText(line);

    v.limDate = DateShowForm(line.LimDate);
    v.shpDate = DateShowForm(line.ShpDate);
    v.arvExpDate = DateShowForm(line.ArvExpDate);
    if (line.AnsLimUmu == 3)
        v.ansLimDate = DateShowForm(line.AnsLimDate);

    v.accVal = Quantity(line.AccVal);
    v.indVal = Quantity(line.IndVal);
    // A negative remaining quantity shows as 0, so -5 becomes 0, while the gauge below still gets
    // the stored value.
    v.zanVal = Quantity(d.orderZanVal < 0 ? 0.0 : d.orderZanVal);
    if (line.ShpSts == 1) {
        // Not shipped yet: whatever the row holds is no shipment.
        v.shpVal = Quantity(0);
        v.shpKin = FormatBySpec(0, "12.3", 1, true);
    } else {
        v.shpVal = Quantity(line.ShpVal);
        v.shpKin = FormatBySpec(IsYenCurrencyText(v.currCD) ? line.ShpKin : line.GaiKin, "12.3", 1, true);
    }

    // Index t is tab t's bar code: tab 1 takes the Odr fields, tab 2 the Acc bar code and the
    // computed remarks, tab 3 the line's Biko with no bar code; kanji texts are widened with
    // ToWideText.
    v.remarkTexts[1] = line.OdrBarCD;
    v.remarkTexts[4] = line.OdrBiko;
    v.remarkTexts[7] = ToWideText(line.KanOdrBiko);
    v.remarkTexts[2] = line.AccBarCD;
    v.remarkTexts[5] = GetAccBiko(d);
    v.remarkTexts[8] = ToWideText(GetKanAccBiko(d));
    v.remarkTexts[3] = "";
    v.remarkTexts[6] = line.Biko;
    v.remarkTexts[9] = ToWideText(line.KanBiko);

    v.gaugePercent = ShippedPercent(d.orderShpVal, d.orderZanVal);
    return v;
}

// Filling the delivery-information record of one shipment line from the
// database, and the value of an EIAJ item number of a shipment line.
#include "bNohinDEF.h"

#include "bDbRow.h"
#include "bEIAJDEF.h"
#include "bEiajItemMap.h"
#include "bShipment.h"
#include "bStartup.h"

#include <cmath>
#include <limits>

namespace {

// A stored number as an int in [lo, hi]; `outside` when it is not in range.
int clampedInt(double value, int lo, int hi, int outside)
{
    // The negated test also sends NaN to `outside`; an in-range value is truncated toward zero, so
    // 3.7 in [1, max] gives 3 and 0 in [1, max] gives `outside`.
    if (!(value >= lo && value <= hi))
        return outside;
    return static_cast<int>(std::trunc(value));
}

// The column of a query's first row as text; "" without a row or such a
// column: an item value that is not there is the empty text, without a box.
std::string itemValue(const OneRow& row, const std::string& column)
{
    // Only the first row of the query counts; a missing row or column yields "".
    return row.row && row.row->HasField(column) ? VariantText(row.row->Field(column)) : std::string();
}

std::string itemValue(const std::string& sql, const std::string& column)
{
    return itemValue(ReadOneRow(sql), column);
}

} // namespace

// FindEiajItem gives the item's source and column; an unknown number gives "". The source decides
// the row's key: order-level tables by AccNo, the order line by AccNo and AccSubNo, the shipment
// line by all three, and the customer through the shipment line's CustCD. None of these queries
// filters on DpoFlg.
std::string GetEiajItemValue(std::int16_t ItemNo, double AccNo, std::int16_t AccSubNo, std::int16_t ShpSubNo)
{
    const auto item = FindEiajItem(ItemNo);
    if (!item)
        return {};

    const std::string acc = "AccNo = " + SqlNumber(AccNo);
    const std::string lineKey =
        acc + " AND AccSubNo = " + std::to_string(AccSubNo) + " AND ShpSubNo = " + std::to_string(ShpSubNo);
    const std::string table = EiajSourceTable(item->source);
    switch (item->source) {
    case EiajSource::Order:
    case EiajSource::Edi10:
    case EiajSource::Edi11:
    case EiajSource::Edi12:
    case EiajSource::Edi13:
        return itemValue("SELECT * FROM " + table + " WHERE " + acc, item->column);
    case EiajSource::OrderLine:
        return itemValue("SELECT * FROM " + table + " WHERE " + acc + " AND AccSubNo = " + std::to_string(AccSubNo),
                         item->column);
    case EiajSource::Line:
        // The shipment line is always read from QVSP0010 by the full line key.
        return itemValue("SELECT * FROM QVSP0010 WHERE " + lineKey, item->column);
    case EiajSource::Customer: {
        // Two steps: a missing shipment line gives "" before any customer query is made.
        const OneRow line = ReadOneRow("SELECT * FROM QVSP0010 WHERE " + lineKey);
        if (!line.row)
            return {};
        return itemValue("SELECT * FROM QVMT0040 WHERE CustCD = " + SqlText(itemValue(line, "CustCD")),
                         item->column);
    }
    }
    // Reached only for a source that matches none of the case labels.
    return {};
}

// Everything below writes the global NohinData, so it is reset first; a false return leaves it
// partly filled.
bool BuildNohinData(double AccNo, double ShpSubNo, double AccSubNo)
{
    NohinDataRecord& r = NohinData;
    InitNohinData(r);

    // Every BuildRow shares this state, so a failure in any of them is seen at the extract step
    // and in the final result.
    BuildReadState state;
    BuildRow ac("QVAC0010", state);
    BuildRow ac20("QVAC0020", state);
    BuildRow sp("QVSP0010", state);
    BuildRow mt20("QVMT0020", state);
    BuildRow mt40("QVMT0040", state);
    BuildRow ei10("QVEI0010", state);
    BuildRow ei11("QVEI0011", state);
    BuildRow ei12("QVEI0012", state);
    BuildRow ei13("QVEI0013", state);

    const std::string acc = "AccNo = " + SqlNumber(AccNo);
    const std::string live = " AND DpoFlg = 0";
    // Order, order line and shipment line come first because the product query uses the order's
    // columns and the customer query uses the line's CustCD; a missing row here returns false.
    if (!ac.open("SELECT * FROM QVAC0010 WHERE " + acc + live) || !ac.hasRow())
        return false;
    if (!ac20.open("SELECT * FROM QVAC0020 WHERE " + acc + " AND AccSubNo = " + SqlNumber(AccSubNo) + live) ||
        !ac20.hasRow())
        return false;
    if (!sp.open("SELECT * FROM QVSP0010 WHERE " + acc + " AND ShpSubNo = " + SqlNumber(ShpSubNo) +
                 " AND AccSubNo = " + SqlNumber(AccSubNo) + live) ||
        !sp.hasRow())
        return false;
    // The product row is keyed by the order's CustCD, HinCD, HinName and CurrCD.
    if (!mt20.openRequired("SELECT * FROM QVMT0020 WHERE CustCD = " + SqlText(ac.text("CustCD")) +
                   " AND HinCD = " + SqlText(ac.text("HinCD")) +
                   " AND HinName = " + SqlText(ac.text("HinName")) +
                   " AND CurrCD = " + SqlText(ac.text("CurrCD")) + live))
        return false;
    // The customer is the shipment line's, which may differ from the order's CustCD.
    if (!mt40.openRequired("SELECT * FROM QVMT0040 WHERE CustCD = " + SqlText(sp.text("CustCD")) + live))
        return false;
    for (BuildRow* ei : {&ei10, &ei11, &ei12, &ei13}) {
        if (!ei->openRequired("SELECT * FROM " + std::string(ei->table()) + " WHERE " + acc + live))
            return false;
    }

    // The customer's remark extract: a byte range of one EIAJ item's value.
    const int formKind = clampedInt(mt40.number("FormKanjiPrintKBN"), -32768, 32767, 1);
    const double formVRemark = mt40.number("FormVRemark");
    const double formVRStart = mt40.number("FormVRStart");
    const double formVRLen = mt40.number("FormVRLen");
    // A form kind that is NaN or beyond 16 bits became 1 above, which is the kanji form.
    const bool configured = RemarkExtractConfigured(formVRemark, formVRStart, formVRLen);
    std::string extract;
    // After a recorded failure the extract stays empty.
    if (configured && !state.failed) {
        // An item number beyond 16 bits is no item of the map.
        const auto itemNo = static_cast<std::int16_t>(clampedInt(formVRemark, -32768, 32767, -1));
        // Both sub-numbers are saturated to 16 bits for the item query.
        const std::string value = GetEiajItemValue(itemNo, AccNo,
                                                   ToInt16Saturated(AccSubNo), ToInt16Saturated(ShpSubNo));
        const int maxInt = std::numeric_limits<int>::max();
        // A start below 1 or NaN becomes INT_MAX, so nothing is extracted; a negative length
        // becomes 0. For example, start 5 and length 10 take bytes 5 to 14.
        extract = RemarkExtractBytes(value, clampedInt(formVRStart, 1, maxInt, maxInt),
                                     clampedInt(formVRLen, 0, maxInt, 0));
    }
    // The first member goes to SupplierRemark (27) and the second to KanSupplierRemark (35).
    const auto remarks = NohinRemarkMembers(formKind, configured, extract, sp.text("AccBiko"),
                                            sp.text("KanAccBiko"));

    r.ShpNo = sp.number("ShpNo");
    r.InfoKindCode = "999G";
    r.ReceiverCode = mt40.text("VANCD");
    r.CustName = NohinCustName(formKind, mt40.text("CustKana"), mt40.text("CustName"));
    r.CoCD = CompanyInfo.CoCD;
    r.CoName = CompanyInfo.CoName;
    r.OdrNo = sp.text("OdrNo");
    r.Unit = sp.text("Unit");
    r.AccVal = sp.number("AccVal");
    r.KobaiTanto = ei10.text("KobaiTanto");
    r.HinName = ac.text("HinName");
    r.AccHinCD = mt20.text("AccHinCD");
    r.HinCD = ac.text("HinCD");
    r.KensaKBN = ei10.text("KensaKBN");
    r.LimDate = sp.text("LimDate");
    r.IndVal = ac20.number("IndVal");
    r.ShpVal = sp.number("ShpVal");
    // PackageCountFor may replace Inzu: with 0 pieces a package, the field carries the shipped
    // quantity.
    const auto [packages, inzu] = PackageCountFor(r.ShpVal, mt20.number("Inzu"));
    r.PackageCount = packages;
    r.Inzu = inzu;
    r.ShpDate = sp.text("ShpDate");
    r.ArvExpDate = sp.text("ArvExpDate");
    r.PayKeyNo = sp.text("PayKeyNo");
    const std::string lineArea = sp.text("DstAreaName");
    // A blank area name on the line falls back to the EDI row's; KanDstAreaName uses the same rule
    // below.
    r.DstAreaName = IsBlankText(lineArea) ? ei10.text("DstAreaName") : lineArea;
    r.OdrBarCD = sp.text("OdrBarCD");
    r.OdrBiko = sp.text("OdrBiko");
    r.AccBarCD = sp.text("AccBarCD");
    r.SupplierRemark = remarks.first;
    r.Tan = sp.number("Tan");
    r.AccKin = ac.number("AccKin");
    r.PricePrintKBN = ei12.text("PricePrintKBN");
    // Each width passed to ToWideField matches the member's full-width length in the record.
    r.KanKobaiTanto = ToWideField(ei12.text("KanKobaiTanto"), 14);
    r.KanHinName = ToWideField(ei12.text("KanHinName"), 60);
    const std::string lineKanArea = sp.text("KanDstAreaName");
    r.KanDstAreaName = ToWideField(IsBlankText(lineKanArea) ? ei12.text("KanDstAreaName") : lineKanArea, 40);
    r.KanOdrBiko = ToWideField(sp.text("KanOdrBiko"), 100);
    r.KanSupplierRemark = remarks.second;
    r.CurrCD = sp.text("CurrCD");
    r.GaiTan = sp.number("GaiTan");
    r.GaiKin = ac.number("GaiKin");
    r.GaiTax = ac.number("GaiTax");
    r.GaiTotalKin = ac.number("GaiTotalKin");
    r.CustSecCD = ac.text("CustSecCD");
    r.MFactNo = ac.text("MFactNo");
    // OdrDate stores the six-character form, so packing writes it as text.
    r.OdrDate = OrderDateField(ac.text("OdrDate"));
    r.SuppliesKBN = ei13.text("SuppliesKBN");
    r.F019 = ac.text("F019");
    r.SpecUmu = ei13.text("SpecUmu");
    r.FreeUse = ei13.text("FreeUse");
    r.Biko = ac.text("Biko");
    r.F183 = ei11.text("F183");
    r.CustSecName = ac.text("CustSecName");
    r.F261 = ToWideField(ei12.text("F261"), 40);
    r.KanBiko = ToWideField(ei12.text("KanBiko"), 60);
    r.F278 = ToWideField(ei12.text("F278"), 240);
    r.F279 = ToWideField(ei12.text("F279"), 40);
    r.F173 = ei11.text("F173");
    r.PayDstCD = sp.text("PayDstCD");
    r.ConsKBN = ac.text("ConsKBN");
    r.TaxKBN = ac.text("TaxKBN");
    r.ReservedText = "";

    // This runs after every money member is set, so it can zero them. It uses the order's CurrCD,
    // not the line's CurrCD stored in member 36.
    ApplyNohinCurrencyRule(r, ac.text("CurrCD"));

    // A failed close has shown its box; the record is complete all the same.
    return !state.failed;
}

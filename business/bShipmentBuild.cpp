// Filling the shipment-information record of one shipment line from the
// database.
#include "bShipment.h"

#include "bDate.h"
#include "bDbRow.h"
#include "bPlovan.h"
#include "bStartup.h"

#include <string>

// Stays 1 (registration) until a caller sets it.
std::int16_t ShpInfProcKind = 1;

namespace {

std::string firstNonBlank(const std::string& primary, const std::string& fallback)
{
    return IsBlankText(primary) ? fallback : primary;
}

std::string todayYYYYMMDD()
{
    // Today's date with its slashes removed and its century added, for CreateDate.
    return AddCentury(DateDelSlash(TodayString(), DateModeYYMMDD));
}

} // namespace

bool BuildShipmentInfo(double AccNo, std::int16_t ShpSubNo, std::int16_t AccSubNo, double SeqNo)
{
    ShipmentInfoRecord& r = ShipmentInfo;
    // Fills the global ShipmentInfo in place; InitShipmentInfo runs before any read, so a false
    // return leaves it partly filled.
    InitShipmentInfo(r);

    // All six rows report into this one state; a failure recorded there is checked only at the
    // end.
    BuildReadState state;
    BuildRow ac("QVAC0010", state);
    BuildRow sp("QVSP0010", state);
    BuildRow ei10("QVEI0010", state);
    BuildRow ei12("QVEI0012", state);
    BuildRow mt20("QVMT0020", state);
    BuildRow mt40("QVMT0040", state);

    const std::string acc = SqlNumber(AccNo);
    // The order and the line use open plus hasRow, so a missing row returns false with no error
    // box; the other four use openRequired.
    if (!ac.open("SELECT * FROM QVAC0010 WHERE AccNo = " + acc + " AND DpoFlg = 0") || !ac.hasRow())
        return false;
    if (!sp.open("SELECT * FROM QVSP0010 WHERE AccNo = " + acc + " AND ShpSubNo = " +
                 std::to_string(ShpSubNo) + " AND AccSubNo = " + std::to_string(AccSubNo) +
                 " AND DpoFlg = 0") ||
        !sp.hasRow())
        return false;
    if (!ei10.openRequired("SELECT * FROM QVEI0010 WHERE AccNo = " + acc + " AND DpoFlg = 0"))
        return false;
    if (!ei12.openRequired("SELECT * FROM QVEI0012 WHERE AccNo = " + acc + " AND DpoFlg = 0"))
        return false;
    // The product row is found by the order's customer, product code, product name and currency.
    if (!mt20.openRequired("SELECT * FROM QVMT0020 WHERE CustCD = " + SqlText(ac.text("CustCD")) +
                   " AND HinCD = " + SqlText(ac.text("HinCD")) +
                   " AND HinName = " + SqlText(ac.text("HinName")) +
                   " AND CurrCD = " + SqlText(ac.text("CurrCD")) + " AND DpoFlg = 0"))
        return false;
    // The customer is taken from the line's CustCD, not the order's.
    if (!mt40.openRequired("SELECT * FROM QVMT0040 WHERE CustCD = " + SqlText(sp.text("CustCD")) +
                   " AND DpoFlg = 0"))
        return false;

    ShipmentRemarkSources src;
    src.productAccHinCD = mt20.text("AccHinCD");
    src.productHinBiko = mt20.text("HinBiko");
    src.custBiko = mt40.text("CustBiko");
    src.orderAccBiko = ac.text("AccBiko");
    src.ediKanAccBiko = ei12.text("KanAccBiko");
    src.lineAccBiko = sp.text("AccBiko");
    src.lineKanAccBiko = sp.text("KanAccBiko");
    src.lineAccHinCD = sp.text("AccHinCD");
    // A ShpInfProcKind of 3 makes both remarks the line's own, whatever AccBikoKBN says.
    const auto [kanaRemark, kanjiRemark] = ChooseShipmentRemarks(ShpInfProcKind, CompanyInfo.AccBikoKBN, src);

    r.DataSeqNo = SeqNo;
    r.InfoKindCode = "0704";
    r.CreateDate = todayYYYYMMDD();
    r.ReceiverCode = mt40.text("VANCD");
    r.VendorCode = VendorCodeFor(mt40.text("RSV3"), ei12.text("VdrCD"), CompanyInfo.CoCD);
    r.CustSecCD = sp.text("CustSecCD");
    r.OdrNo = sp.text("OdrNo");
    r.MFactNo = sp.text("MFactNo");
    r.ProcKind = std::to_string(ShpInfProcKind);
    r.CockKBN = ei10.text("CockKBN");
    r.Unit = sp.text("Unit");
    r.Tan = sp.number("Tan");
    r.AccVal = sp.number("AccVal");
    r.KobaiTanto = ei10.text("KobaiTanto");
    r.Hansu = ei10.text("Hansu");
    r.HinName = ac.text("HinName");
    r.AccHinCD = mt20.text("AccHinCD");
    r.HinCD = ac.text("HinCD");
    // The line's PayDstCD, or the order's when the line's is blank.
    r.PayDstCD = firstNonBlank(sp.text("PayDstCD"), ac.text("PayDstCD"));
    r.LimDate = sp.text("LimDate");
    r.PayNo = sp.text("PayNo");
    r.ShpVal = sp.number("ShpVal");
    r.ShpKin = sp.number("ShpKin");
    r.ShpDate = sp.text("ShpDate");
    r.ArvExpDate = sp.text("ArvExpDate");
    r.BunoKBN = sp.text("BunoKBN");
    // The count is saturated to 16 bits first, then set to 0 when BunoKBN reads as 1.
    r.BunoCount = BunoCountFor(r.BunoKBN, ToInt16Saturated(sp.number("BunoCount")));
    r.ShpNo = ShpNoField(sp.number("ShpNo"));
    r.SpareText.clear();
    r.Biko = sp.text("Biko");
    r.PayDstPostCD = ei10.text("PayDstPostCD");
    // Each text goes either to the single-byte member or to the full-width member at width 100,
    // never to both.
    const auto address = AddressMembers(ei10.text("PayDstAddress"), 100);
    const auto atena = AddressMembers(ei10.text("PayDstAtena"), 100);
    r.PayDstAddress = address.first;
    r.PayDstAtena = atena.first;
    r.PayKeyNo = sp.text("PayKeyNo");
    r.DstAreaName = firstNonBlank(sp.text("DstAreaName"), ei10.text("DstAreaName"));
    r.AccBarCD = sp.text("AccBarCD");
    r.SupplierRemark = SingleByteOrEmpty(kanaRemark);
    r.StratKBN = ei10.text("StratKBN");
    r.CountryCD = ei10.text("CountryCD");
    r.SpareItems = {};
    r.CustSecName = sp.text("CustSecName");
    r.KanKobaiTanto = ToWideField(ei12.text("KanKobaiTanto"), 14);
    r.KanHinName = ToWideField(ei12.text("KanHinName"), 60);
    r.KanBiko = ToWideField(sp.text("KanBiko"), 60);
    r.KanPayDstAddress = address.second;
    r.KanPayDstAtena = atena.second;
    // The line's kanji area name, or the EDI kanji items' one when the line's is blank after
    // widening.
    r.KanDstAreaName = WideWithFallback(sp.text("KanDstAreaName"), ei12.text("KanDstAreaName"), 40);
    r.KanSupplierRemark = ToWideField(kanjiRemark, 50);
    r.F279 = ToWideField(ei12.text("F279"), 40);
    r.CurrCD = sp.text("CurrCD");
    r.GaiTan = sp.number("GaiTan");
    const Variant gaiKin = sp.value("GaiKin");
    // A Null GaiKin becomes the text "0"; any other value goes through VariantText.
    r.GaiKin = gaiKin.isNull() ? std::string(1, '0') : VariantText(gaiKin);
    r.F302 = sp.text("F302");
    r.F303 = sp.text("F303");
    r.F304 = sp.text("F304");
    r.F305 = sp.text("F305");
    r.F306 = sp.text("F306");
    r.F307 = sp.text("F307");
    r.F308 = sp.text("F308");
    r.F309 = sp.text("F309");
    r.F310 = sp.text("F310");
    r.F311 = sp.text("F311");

    // Applied after every member is set, so it overrides the Tan, ShpKin, GaiTan and GaiKin set
    // above.
    ApplyShipmentCurrencyRule(r);

    // Every query was closed when its row was read; a failed close of the
    // line, EDI or product row fails the record.
    const bool closed = sp.close() && ei10.close() && ei12.close() && mt20.close();
    // A failure recorded in the shared state by any row fails the record even when every close
    // succeeded.
    return closed && !state.failed;
}

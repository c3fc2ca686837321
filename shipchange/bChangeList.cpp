/*
 * Prepares the pending edit of a 変更 row in EditedLines from the stored shipment line and the
 * values handed in. An entry that already exists keeps its codes and remarks, so earlier detail
 * edits survive a second opening; only a new entry is filled from the stored line. Its quantity
 * and dates are always taken from the arguments, and its unit price follows the customer's
 * price-adoption kind.
 */
#include "bChangeList.h"

#include "SC030310Rules.h"
#include "bDAO.h"
#include "bEditedLines.h"
#include "bLookup.h"
#include "bRecords.h"
#include "bShipList.h"
#include "bStartup.h"

#include <cstdint>

bool SeedPendingEdit(double accNo, double accSubNo, double shpSubNo, double shpVal, const std::string& shpDate,
                     const std::string& arvExpDate)
{
    // The sub numbers become 16-bit keys. Note that FindEditedLine and FindOrAppendEditedLine take
    // the shipment sub number before the order sub number.
    const auto sub = static_cast<std::int16_t>(accSubNo);
    const auto shp = static_cast<std::int16_t>(shpSubNo);
    RecordsetPtr line = OpenShipmentLine(accNo, sub, shp);
    if (!line)
        return false;   // a line gone meanwhile gets no pending edit

    ShipmentRec* entry = nullptr;
    if (const int found = FindEditedLine(accNo, shp, sub); found > 0) {
        entry = &EditedLine(found);
    } else {
        entry = &EditedLine(FindOrAppendEditedLine(accNo, shp, sub));
        entry->PayNo = line->Field("PayNo").toString();
        entry->AccBarCD = line->Field("AccBarCD").toString();
        entry->CustCD = line->Field("CustCD").toString();
        entry->CurrCD = line->Field("CurrCD").toString();
        entry->OdrBiko = line->Field("OdrBiko").toString();
        entry->OdrBarCD = line->Field("OdrBarCD").toString();
        entry->KanOdrBiko = line->Field("KanOdrBiko").toString();
        entry->Biko = line->Field("Biko").toString();
        entry->KanBiko = line->Field("KanBiko").toString();
        entry->AccBiko = GetAccBiko(*line);
        entry->KanAccBiko = GetKanAccBiko(*line);
    }
    entry->ShpVal = shpVal;
    entry->ShpDate = shpDate;
    entry->ArvExpDate = arvExpDate;

    // A blank CurrCD marks a yen line, which uses Tan; any other CurrCD uses GaiTan, and the
    // unused price is set to 0.
    const bool foreign = !IsBlankSpaces(line->Field("CurrCD").toString());
    // A nonzero kind takes the master price for the arrival date, or 0 with no product row.
    // Otherwise the entry's price stays, and it is read from the stored line only when it is 0.
    if (GetCustTankaSaiyoKBN(line->Field("CustCD").toString()) != 0) {
        double price = 0;
        RecordsetPtr product = OpenOrderProduct(accNo);
        if (product && !RsEOF(product))
            price = MasterUnitPrice(product->Field("AccTan").toDouble(), product->Field("SwichTan").toDouble(),
                                    product->Field("SwichDay").toString(), arvExpDate);
        RsClose(product);
        if (foreign) {
            entry->GaiTan = price;
            entry->Tan = 0;
        } else {
            entry->Tan = price;
            entry->GaiTan = 0;
        }
    } else if (foreign) {
        entry->Tan = 0;
        if (entry->GaiTan == 0)
            entry->GaiTan = line->Field("GaiTan").toDouble();
    } else {
        if (entry->Tan == 0)
            entry->Tan = line->Field("Tan").toDouble();
        entry->GaiTan = 0;
    }
    RsClose(line);
    return true;
}

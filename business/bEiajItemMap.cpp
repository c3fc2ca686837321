/*
 * Maps item numbers to the table kind and column that supply each item, and names the table behind
 * each kind. buildMap lists the entries grouped by source and then sorts them by item number.
 * EiajItemMap builds that sorted list once and keeps it. FindEiajItem binary-searches it, so every
 * lookup depends on the sort done in buildMap.
 */
#include "bEiajItemMap.h"

#include <algorithm>

namespace {

std::vector<EiajItemColumn> buildMap()
{
    using S = EiajSource;
    // Entries are grouped by source table, not by number. One column name can serve several items:
    // PayDstAtena feeds 154 from one table and 270 and 271 from two others.
    std::vector<EiajItemColumn> m = {
        {6, S::Line, "CustSecCD"}, {7, S::Line, "OdrNo"}, {8, S::Line, "MFactNo"},
        {12, S::Line, "Unit"}, {13, S::Line, "Tan"}, {15, S::Line, "AccVal"},
        {23, S::Line, "AccHinCD"}, {24, S::Line, "HinCD"}, {28, S::Line, "PayDstCD"},
        {36, S::Line, "ShpVal"}, {38, S::Line, "ShpKin"}, {39, S::Line, "ShpDate"},
        {40, S::Line, "ArvExpDate"}, {44, S::Line, "BunoKBN"}, {45, S::Line, "BunoCount"},
        {53, S::Line, "ShpNo"}, {159, S::Line, "PayKeyNo"}, {161, S::Line, "OdrBarCD"},
        {162, S::Line, "OdrBiko"}, {163, S::Line, "AccBarCD"},

        {11, S::Order, "OdrDate"}, {14, S::Order, "TanKBN"}, {16, S::Order, "AccKin"},
        {19, S::Order, "F019"}, {22, S::Order, "HinName"}, {30, S::Order, "IndKBN"},
        {56, S::Order, "Biko"}, {57, S::Order, "ConsKBN"}, {59, S::Order, "TaxKBN"},
        {166, S::Order, "ContractKBN"}, {184, S::Order, "CustSecName"}, {281, S::Order, "CurrCD"},
        {282, S::Order, "GaiTan"}, {283, S::Order, "GaiKin"}, {287, S::Order, "GaiTax"},
        {288, S::Order, "GaiTotalKin"},

        {31, S::OrderLine, "LimDate"}, {32, S::OrderLine, "IndVal"}, {34, S::OrderLine, "PayNo"},
        {179, S::OrderLine, "LimTime"},

        {9, S::Edi10, "TeiseiCD"}, {10, S::Edi10, "CockKBN"}, {18, S::Edi10, "KobaiTanto"},
        {21, S::Edi10, "Hansu"}, {29, S::Edi10, "KensaKBN"}, {152, S::Edi10, "PayDstPostCD"},
        {153, S::Edi10, "PayDstAddress"}, {154, S::Edi10, "PayDstAtena"},
        {160, S::Edi10, "DstAreaName"}, {271, S::Edi10, "PayDstAtena"},

        {26, S::Edi11, "NisuGata"}, {27, S::Edi11, "DirectDeliveryKBN"}, {60, S::Edi11, "Tax"},
        {61, S::Edi11, "TotalKin"}, {82, S::Edi11, "F082"}, {167, S::Edi11, "F167"},
        {168, S::Edi11, "F168"}, {169, S::Edi11, "F169"}, {171, S::Edi11, "F171"},
        {172, S::Edi11, "F172"}, {173, S::Edi11, "F173"}, {174, S::Edi11, "F174"},
        {175, S::Edi11, "F175"}, {176, S::Edi11, "F176"}, {177, S::Edi11, "F177"},
        {178, S::Edi11, "F178"}, {180, S::Edi11, "F180"}, {183, S::Edi11, "F183"},
        {185, S::Edi11, "F185"}, {186, S::Edi11, "F186"}, {187, S::Edi11, "F187"},
        {188, S::Edi11, "F188"}, {189, S::Edi11, "F189"}, {190, S::Edi11, "F190"},
        {191, S::Edi11, "F191"}, {192, S::Edi11, "F192"}, {193, S::Edi11, "F193"},
        {194, S::Edi11, "F194"}, {195, S::Edi11, "F195"}, {196, S::Edi11, "F196"},
        {270, S::Edi11, "PayDstAtena"},

        {5, S::Edi12, "VdrCD"}, {72, S::Edi12, "F072"}, {257, S::Edi12, "PricePrintKBN"},
        {260, S::Edi12, "KanKobaiTanto"}, {261, S::Edi12, "F261"}, {262, S::Edi12, "KanHinName"},
        {263, S::Edi12, "KanBiko"}, {274, S::Edi12, "KanDstAreaName"}, {275, S::Edi12, "KanOdrBiko"},
        {277, S::Edi12, "F277"}, {278, S::Edi12, "F278"}, {279, S::Edi12, "F279"},
        {280, S::Edi12, "F280"}, {301, S::Edi12, "F301"},

        {17, S::Edi13, "SuppliesKBN"}, {20, S::Edi13, "SpecUmu"}, {25, S::Edi13, "SpecCount"},
        {55, S::Edi13, "FreeUse"}, {151, S::Edi13, "EndUserName"}, {155, S::Edi13, "EndUserHinName"},
        {156, S::Edi13, "EndUserHinCD"}, {157, S::Edi13, "EndUserOdrNo"}, {158, S::Edi13, "RsvMaker"},
        {269, S::Edi13, "KanEndUserName"}, {272, S::Edi13, "KanEndUserHinName"},
        {273, S::Edi13, "KanRsvMaker"},

        {4, S::Customer, "VANCD"},
    };
    // FindEiajItem's lower_bound relies on this order. Without the sort, lookups could miss items
    // that are in the list.
    std::sort(m.begin(), m.end(),
              [](const EiajItemColumn& a, const EiajItemColumn& b) { return a.itemNo < b.itemNo; });
    return m;
}

} // namespace

const char* EiajSourceTable(EiajSource source)
{
    // Each source kind maps to one fixed table name.
    switch (source) {
    case EiajSource::Order: return "QVAC0010";
    case EiajSource::OrderLine: return "QVAC0020";
    case EiajSource::Edi10: return "QVEI0010";
    case EiajSource::Edi11: return "QVEI0011";
    case EiajSource::Edi12: return "QVEI0012";
    case EiajSource::Edi13: return "QVEI0013";
    case EiajSource::Line: return "QVSP0010";
    case EiajSource::Customer: return "QVMT0040";
    }
    // Reached only for a value outside the named enumerators. The caller then gets an empty name
    // rather than a null pointer.
    return "";
}

const std::vector<EiajItemColumn>& EiajItemMap()
{
    // A function-local static, so the list is built and sorted on the first call and kept for the
    // rest of the run. The language guarantees a single initialisation even when first calls come
    // at once.
    static const std::vector<EiajItemColumn> map = buildMap();
    return map;
}

std::optional<EiajItemColumn> FindEiajItem(int itemNo)
{
    const auto& map = EiajItemMap();
    // Finds the first entry whose item number is not below itemNo. For item 3 it lands on item 4,
    // which does not match, so the lookup returns nothing.
    const auto it = std::lower_bound(map.begin(), map.end(), itemNo,
                                     [](const EiajItemColumn& c, int n) { return c.itemNo < n; });
    // end() is hit for any number above the largest listed item, 301. The inequality covers gaps
    // between listed numbers.
    if (it == map.end() || it->itemNo != itemNo)
        return std::nullopt;
    // The optional holds its own copy of the entry, not a reference into the map.
    return *it;
}

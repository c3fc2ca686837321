/*
 * Builds the shipment list's query from the search conditions, runs it into tab-joined grid row
 * texts, and answers the one-value look-ups that the list and its editing rules need.
 * CurrentListConditions gathers the List and Line variables, BuildShipmentListSql turns them and
 * the sort order into one SELECT, and LoadShipmentRows runs it, finding the column positions once
 * and formatting every row with RowText. The order and line look-ups each run one query and fall
 * back to a fixed value when the row is missing or the read fails. The two remark getters each
 * take their source from one digit of AccBikoKBN.
 */
#include "bShipList.h"

#include "MsgBox.h"

#include "SjisText.h"
#include "bEIAJDEF.h"
#include "bDate.h"
#include "bDbRow.h"
#include "bLookup.h"
#include "bSC030111.h"
#include "SC030310Rules.h"
#include "bStartup.h"
#include "bValue.h"


#include <cmath>

namespace {

// True also for the empty string, so a value of spaces only adds no condition.
bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// A prefix condition: the value quoted, its LIKE characters bracketed and
// the wildcard appended.
std::string PrefixLike(const std::string& column, const std::string& value)
{
    // The value is quoted first and its LIKE characters are then bracketed; the trailing * makes
    // it a prefix match, so 12 also matches 123.
    return " And " + column + " Like '" + SqlLikeEscape(SqlQuote(value)) + "*'";
}

// "YY/MM/DD" as the stored "YYYYMMDD".
std::string StoredDate(const std::string& typed)
{
    // For example 24/05/01 becomes 20240501; trailing blanks are trimmed before the text is
    // quoted.
    return RTrimAsciiBlanks(AddCentury(DateDelSlash(typed, DateModeYYMMDD)));
}

// The QVSP0010 column of a sort key; "" for a name that is no key.
std::string SortColumn(const std::string& key)
{
    // A key with no number here yields "", and BuildShipmentListSql then leaves it out of the
    // order.
    switch (SortKeyNumber(key)) {
    case 1: return "QVSP0010.AccHinCD";
    case 2: return "QVSP0010.OdrNo";
    case 3: return "QVSP0010.MFactNo";
    case 4: return "QVSP0010.LimDate";
    case 5: return "QVSP0010.ShpDate";
    default: return "";
    }
}

// AccNo is held as a double and goes into the queries as DecimalText's text.
std::string NumberText(const Variant& v) { return DecimalText(v.toDouble()); }

std::string AccNoText(double accNo) { return DecimalText(accNo); }

}  // namespace

ListConditions CurrentListConditions()
{
    // LineAccHinCD and LinePayKeyNo are read as conditions here, so the result holds the search's
    // values only until the list opens the detail screen and overwrites them.
    ListConditions c;
    c.custCD = ListCustCD;
    c.dateKind = ListDateKind;
    c.fromDate = ListFromDate;
    c.toDate = ListToDate;
    c.accHinCD = LineAccHinCD;
    c.odrNo = ListOdrNo;
    c.mfactNo = ListMFactNo;
    c.payKeyNo = LinePayKeyNo;
    return c;
}

std::string BuildShipmentListSql(const ListConditions& cond, const SortKeyOrder& sortKeys, ShipmentListMode mode)
{
    // The mode changes the status filter, the quantity filter and the last sort key.
    const bool shipped = mode == ShipmentListMode::Shipped;
    // The joins tie each shipment line to its order (QVAC0010) and order line (QVAC0020); the
    // order line's IndVal and ShpVal get aliases so they stay apart from the shipment line's
    // columns of the same name.
    std::string sql =
        "Select QVAC0010.OdrType, QVAC0010.ZanVal, QVSP0010.ShpKBN, QVSP0010.PayKeyNo, QVSP0010.Tan, "
        "QVSP0010.AccHinCD, QVSP0010.LimDate, QVSP0010.IndVal, QVSP0010.ShpDate, QVSP0010.ArvExpDate, "
        "QVSP0010.ShpVal, QVSP0010.CustCD, QVSP0010.PayDstCD, QVSP0010.AccNo, QVSP0010.AccSubNo, "
        "QVSP0010.ShpSubNo, QVSP0010.AnsLimDate, QVSP0010.AnsVal, "
        "QVAC0020.IndVal As IndVal_AC20, QVAC0020.ShpVal As ShpVal_AC20"
        " From (QVAC0010 Inner Join QVAC0020 On QVAC0010.AccNo = QVAC0020.AccNo)"
        " Inner Join QVSP0010 On (QVAC0020.AccNo = QVSP0010.AccNo And QVAC0020.AccSubNo = QVSP0010.AccSubNo)"
        " Where QVSP0010.DpoFlg = 0";
    if (!IsBlank(cond.custCD))
        sql += PrefixLike("QVSP0010.CustCD", cond.custCD);
    // Shipped lines are ShpSts 3; for the entry list the order's ShpSts must not be 3 and the
    // shipment line's must be 1.
    if (shipped)
        sql += " And QVSP0010.ShpSts = 3";
    else
        sql += " And QVAC0010.ShpSts <> 3 And QVSP0010.ShpSts = 1";
    sql += " And (QVSP0010.DenKBN = 2 Or QVSP0010.DenKBN = 15)";
    sql += " And QVAC0010.AccNo = QVSP0010.AccNo";
    if (!IsBlank(cond.accHinCD))
        sql += PrefixLike("QVSP0010.AccHinCD", cond.accHinCD);
    if (!IsBlank(cond.odrNo))
        sql += PrefixLike("QVSP0010.OdrNo", cond.odrNo);
    if (!IsBlank(cond.mfactNo))
        sql += PrefixLike("QVSP0010.MFactNo", cond.mfactNo);
    if (!IsBlank(cond.payKeyNo))
        sql += PrefixLike("QVSP0010.PayKeyNo", cond.payKeyNo);

    // A date kind other than the three leaves dateColumn empty, so typed dates then add no limit.
    std::string dateColumn;
    if (cond.dateKind == "SHPDATE")
        dateColumn = "QVSP0010.ShpDate";
    else if (cond.dateKind == "LIMDATE")
        dateColumn = "QVSP0010.LimDate";
    else if (cond.dateKind == "ACCDATE")
        dateColumn = "QVAC0010.AccDate";
    if (!dateColumn.empty()) {
        // Both bounds are inclusive; YYYYMMDD text sorts in date order, so the text comparison
        // limits by date.
        if (!IsBlank(cond.fromDate))
            sql += " And " + dateColumn + " >= " + SqlText(StoredDate(cond.fromDate));
        if (!IsBlank(cond.toDate))
            sql += " And " + dateColumn + " <= " + SqlText(StoredDate(cond.toDate));
    }
    // Only the shipped list drops lines of quantity 0; the entry list keeps them.
    if (shipped)
        sql += " And QVSP0010.ShpVal > 0";

    std::string order;
    // The chosen sort keys come first in their order; keys with no column are skipped.
    for (const std::string& key : sortKeys) {
        const std::string col = SortColumn(key);
        if (!col.empty())
            order += (order.empty() ? "" : ", ") + col;
    }
    // The fixed tail orders rows that tie on every sort key by customer and the line's keys.
    order += std::string(order.empty() ? "" : ", ") +
             "QVSP0010.CustCD, QVSP0010.AccNo, QVSP0010.AccSubNo, QVSP0010.ShpSubNo";
    if (shipped)
        order += ", QVSP0010.PayKeyNo";
    return sql + " Order By " + order;
}

namespace {

// Positions of the list query's columns in its result, found once per query.
struct ListRowFields {
    // Each holds the result column index of its field, so names are resolved once per query, not
    // once per row.
    int odrType, shpKBN, payKeyNo, accHinCD, limDate, indVal, zanVal, shpDate, arvExpDate, shpVal, accNo, accSubNo,
        shpSubNo, indValAC20, shpValAC20, custCD, payDstCD;
};

ListRowFields FieldsOf(const Recordset& rs)
{
    return {rs.FieldIndex("OdrType"),    rs.FieldIndex("ShpKBN"),     rs.FieldIndex("PayKeyNo"),    rs.FieldIndex("AccHinCD"),
            rs.FieldIndex("LimDate"),    rs.FieldIndex("IndVal"),      rs.FieldIndex("ZanVal"),
            rs.FieldIndex("ShpDate"),    rs.FieldIndex("ArvExpDate"),  rs.FieldIndex("ShpVal"),
            rs.FieldIndex("AccNo"),      rs.FieldIndex("AccSubNo"),    rs.FieldIndex("ShpSubNo"),
            rs.FieldIndex("IndVal_AC20"), rs.FieldIndex("ShpVal_AC20"), rs.FieldIndex("CustCD"),
            rs.FieldIndex("PayDstCD")};
}

std::string RowText(const Recordset& rs, const ListRowFields& x, ShipmentListMode mode)
{
    // The values are read in place and appended once: a list reads
    // thousands of rows, and copies of every value cost more than the row.
    const auto field = [&rs](int column) -> const Variant& { return rs.FieldValue(column); };
    // These five values appear twice in the row text, so each is converted once.
    const std::string shpKBN = field(x.shpKBN).toString();
    const std::string payKeyNo = field(x.payKeyNo).toString();
    const std::string shpDate = field(x.shpDate).toString();
    const std::string arvDate = field(x.arvExpDate).toString();
    const std::string shpSubNo = field(x.shpSubNo).toString();
    const std::string shpVal = NumberText(field(x.shpVal));
    // The order line's instruction minus its shipped quantity, rounded to four places: 10 and 3.5
    // give 6.5, shown in column 18; unlike GetRemainingIndVal, a negative result is kept.
    const double remain = Round4(field(x.indValAC20).toDouble() - field(x.shpValAC20).toDouble());
    std::string t;
    t.reserve(192);
    auto add = [&t](const std::string& v) {
        t += v;
        t += '\t';
    };
    // Text values are appended straight from the variant; other types go through toString.
    auto addField = [&](int column) {
        const Variant& v = field(column);
        if (v.isText())
            t += std::get<std::string>(v.raw());
        else
            t += v.toString();
        t += '\t';
    };
    // Columns 1 to 12 are the shown values; columns 13 to 17 repeat ship kind, delivery key, ship
    // date, arrival date and quantity as loaded, column 17 being the loaded quantity that
    // LineAsListed compares.
    add(shpKBN);
    add(payKeyNo);
    addField(x.accHinCD);
    addField(x.limDate);
    addField(x.indVal);
    const Variant& zanVal = field(x.zanVal);
    // The entry list shows a negative order remainder as 0; the shipped list shows it as stored.
    if (mode == ShipmentListMode::Unshipped && zanVal.toDouble() < 0)
        add("0");
    else
        addField(x.zanVal);
    add(shpDate);
    add(arvDate);
    add(shpVal);
    addField(x.accNo);
    addField(x.accSubNo);
    add(shpSubNo);
    add(shpKBN);
    add(payKeyNo);
    add(shpDate);
    add(arvDate);
    add(shpVal);
    add(DecimalText(remain));
    addField(x.custCD);
    addField(x.payDstCD);
    // Columns 19 to 21 are the customer, the delivery destination and the ShpSubNo again; column
    // 22 is a fixed 0 with no tab after it.
    add(shpSubNo);
    t += "0";
    return t;
}

}  // namespace

std::string BuildGridRowText(const Recordset& rs, ShipmentListMode mode)
{
    // Finds the column positions anew on each call; LoadShipmentRows finds them once for the whole
    // query.
    return RowText(rs, FieldsOf(rs), mode);
}

bool LoadShipmentRows(const std::string& sql, std::vector<std::string>& rowTexts, int maxRows,
                      ShipmentListMode mode, std::vector<std::int16_t>* odrTypes)
{
    // Both outputs are cleared first, so a failed query leaves them empty.
    rowTexts.clear();
    if (odrTypes)
        odrTypes->clear();
    RecordsetPtr rs = DBOpenRecordset(sql, true);
    if (!rs)
        return false;
    const ListRowFields fields = FieldsOf(*rs);
    // Reserves for at most maxRows; a negative RecordCount reserves nothing.
    rowTexts.reserve(static_cast<std::size_t>(std::max(0L, std::min(rs->RecordCount(), static_cast<long>(maxRows)))));
    int count = 0;
    // count counts rows read, so at most maxRows rows are taken.
    while (!RsEOF(rs) && count < maxRows) {
        ++count;
        std::string text = RowText(*rs, fields, mode);
        if (!IsBlank(text)) {
            rowTexts.push_back(std::move(text));
            if (odrTypes)
                odrTypes->push_back(static_cast<std::int16_t>(rs->FieldValue(fields.odrType).toInt64()));
        }
        // A failed move ends the read early, and the rows read so far are still reported as a
        // success.
        if (!RsMoveNext(rs))
            break;
    }
    // The list cannot hold more rows; the user must know that some matching
    // lines are not shown, or a cancellation could miss them unnoticed.
    if (count >= maxRows && !RsEOF(rs))
        ShowListRowLimitReached(maxRows);
    RsClose(rs);
    return true;
}

double GetOrderZanVal(double accNo)
{
    Variant v;
    bool found = false;
    // A failed query and a missing live order both give 0, the same as an order with nothing
    // remaining.
    if (!DBScalar("Select ZanVal From QVAC0010 Where AccNo = " + AccNoText(accNo) + " And DpoFlg = 0", v, &found) ||
        !found)
        return 0;
    const double z = v.toDouble();
    return z < 0 ? 0 : z;
}

std::string OrderRemainText(double zanVal)
{
    // "#,##0.###" when the plain text has a fraction, else "#,##0": either
    // way the integer part grouped by thousands and at most three decimals.
    const bool hasFraction = DecimalText(zanVal).find('.') != std::string::npos;
    std::string plain = DecimalText(hasFraction ? std::round(zanVal * 1000.0) / 1000.0 : std::round(zanVal));
    std::string sign;
    if (!plain.empty() && plain[0] == '-') {
        sign = "-";
        plain.erase(0, 1);
    }
    std::string frac;
    if (const auto dot = plain.find('.'); dot != std::string::npos) {
        frac = plain.substr(dot);
        plain.erase(dot);
    }
    std::string grouped;
    // A comma goes before each digit that starts a group of three counted from the right: for
    // 1234567 (7 digits), before positions 1 and 4.
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (i > 0 && (plain.size() - i) % 3 == 0)
            grouped += ',';
        grouped += plain[i];
    }
    return "この注文の注残数は、" + sign + grouped + frac + " です";
}

std::int16_t GetOrderType(double accNo)
{
    Variant v;
    bool found = false;
    // A failed query gives 0, just as a missing order does.
    if (!DBScalar("Select OdrType From QVAC0010 Where AccNo = " + AccNoText(accNo) + " And DpoFlg = 0", v, &found) ||
        !found)
        return 0;
    return static_cast<std::int16_t>(v.toInt64());
}

std::int16_t GetAnsLimUmu(double accNo, std::int16_t accSubNo, std::int16_t shpSubNo)
{
    Variant v;
    bool found = false;
    // A failed query gives 1, just as a missing line does.
    if (!DBScalar("Select AnsLimUmu From QVSP0010 Where AccNo = " + AccNoText(accNo) +
                      " And AccSubNo = " + std::to_string(accSubNo) + " And ShpSubNo = " +
                      std::to_string(shpSubNo) + " And DpoFlg = 0",
                  v, &found) ||
        !found)
        return 1;
    return static_cast<std::int16_t>(v.toInt64());
}

bool GetRemainingIndVal(double accNo, std::int16_t accSubNo, double& remaining)
{
    // Set before the read so that every return path leaves a defined value.
    remaining = 0;
    const OneRow line = ReadOneRow("Select IndVal, ShpVal From QVAC0020 Where AccNo = " + AccNoText(accNo) +
                                   " And AccSubNo = " + std::to_string(accSubNo));
    if (line.row) {
        // IndVal 10 and ShpVal 12 give -2, stored as 0.
        const double r = Round4(line.Field("IndVal").toDouble() - line.Field("ShpVal").toDouble());
        remaining = r > 0 ? r : 0;
    }
    // A missing line counts as success with 0; only a failed read gives false.
    return !line.failed();
}

namespace {

std::string ProductHinBiko(double accNo)
{
    RecordsetPtr product = OpenOrderProduct(accNo);
    std::string biko;
    // HinBiko of the first product row; "" when there is none.
    if (product && !RsEOF(product))
        biko = product->Field("HinBiko").toString();
    RsClose(product);
    return biko;
}

// digit picks the source: 2 the product's HinBiko, 3 the customer's CustBiko, 4 the order's remark
// (kanji from QVEI0012, kana from QVAC0010), 5 the shipment line's own remark column, and any
// other value the line's product code.
std::string RemarkBySource(int digit, const Recordset& line, bool kanji)
{
    const double accNo = line.Field("AccNo").toDouble();
    switch (digit) {
    case 2:
        return ProductHinBiko(accNo);
    case 3:
        return DBLookup("CustBiko", "QVMT0040", "CustCD = " + SqlText(line.Field("CustCD").toString()));
    case 4:
        return kanji ? DBLookup("KanAccBiko", "QVEI0012", "AccNo = " + AccNoText(accNo))
                     : DBLookup("AccBiko", "QVAC0010", "AccNo = " + AccNoText(accNo));
    case 5:
        return line.Field(kanji ? "KanAccBiko" : "AccBiko").toString();
    default:
        return line.Field("AccHinCD").toString();
    }
}

}  // namespace

std::string GetAccBiko(const Recordset& line)
{
    // The ones digit of AccBikoKBN picks the kana remark's source: 42 gives 2 here and 4 for the
    // kanji remark. A remark that is not all single-byte becomes "".
    const std::string biko = RemarkBySource(CompanyInfo.AccBikoKBN % 10, line, false);
    return IsSingleByte(biko) ? biko : std::string();
}

std::string GetKanAccBiko(const Recordset& line)
{
    // The tens digit of AccBikoKBN picks the kanji remark's source; ToWideField is given 50 as its
    // limit.
    std::string wide = ToWideField(RemarkBySource(CompanyInfo.AccBikoKBN / 10, line, true), 50);
    // ToWideField pads with full-width spaces; those are trailing blanks too.
    static const std::string kWideSpace = "\xE3\x80\x80";
    // Strips trailing ASCII spaces and kWideSpace sequences in any mix, until the text ends in
    // something else or is empty.
    for (;;) {
        if (!wide.empty() && wide.back() == ' ')
            wide.pop_back();
        else if (wide.size() >= 3 && wide.compare(wide.size() - 3, 3, kWideSpace) == 0)
            wide.erase(wide.size() - 3);
        else
            break;
    }
    return wide;
}

RecordsetPtr OpenShipmentLine(double accNo, std::int16_t accSubNo, std::int16_t shpSubNo)
{
    // Reads every column whatever DpoFlg, so flagged lines are returned too.
    RecordsetPtr rs = DBOpenRecordset("Select * From QVSP0010 Where AccNo = " + AccNoText(accNo) +
                                          " And AccSubNo = " + std::to_string(accSubNo) +
                                          " And ShpSubNo = " + std::to_string(shpSubNo),
                                      true);
    // An empty result is closed here, so a missing line comes back as null, like a failed query.
    if (rs && RsEOF(rs))
        RsClose(rs);
    return rs;
}

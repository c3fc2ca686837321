/*
 * Builds the status list's query and turns its result into tab-joined row texts.
 * BuildStatusListSql joins each shipment line to its order and appends BuildListWhere, whose
 * clauses come from the condition record. LoadStatusRows runs that query, finds the column
 * positions once with FieldsOf, skips the rows LeftOut rejects, and has RowOf build each other row
 * up to maxRows.
 */
#include "bSC030210.h"

#include "PickerCommon.h"
#include "SC030310Rules.h"
#include "bDAO.h"
#include "bQV030201.h"
#include "bValue.h"


#include <algorithm>

namespace {

// Each clause begins with " And " so it can follow the fixed Where directly; a blank value adds
// nothing, so that condition does not filter.
std::string PrefixCondition(const std::string& column, const std::string& value)
{
    return IsBlankSpaces(value) ? std::string() : " And " + PickPrefixCondition(column, value);
}

// Positions of the columns a row reads, found once per query.
struct StatusFields {
    int shpSts, accShpSts, denKBN, shpVal, limDate, shpDate, payKeyNo, mFactNo, accHinCD, ansLimUmu, ansLimDate,
        accNo, accSubNo, shpSubNo;
};

// The braces fill StatusFields by position, so their order must match the member order; swapping
// two would make every row read the wrong column.
StatusFields FieldsOf(const Recordset& rs)
{
    return {rs.FieldIndex("ShpSts"),   rs.FieldIndex("AccShpSts"), rs.FieldIndex("DenKBN"),
            rs.FieldIndex("ShpVal"),   rs.FieldIndex("LimDate"),   rs.FieldIndex("ShpDate"),
            rs.FieldIndex("PayKeyNo"), rs.FieldIndex("MFactNo"),   rs.FieldIndex("AccHinCD"),
            rs.FieldIndex("AnsLimUmu"), rs.FieldIndex("AnsLimDate"), rs.FieldIndex("AccNo"),
            rs.FieldIndex("AccSubNo"), rs.FieldIndex("ShpSubNo")};
}

std::string TextOf(const Recordset& rs, int field)
{
    const Variant v = rs.Field(field);
    return v.isNull() ? std::string() : v.toString();
}

// A line still to ship of an order that is shipped in full is no longer
// the customer's business: it is not listed.
bool LeftOut(const Recordset& rs, const StatusFields& f)
{
    const Variant orderSts = rs.Field(f.accShpSts);   // Null without an order row
    // Only a line with status 1 whose order exists with status 3 is dropped; any other status, or
    // no order row, keeps the line.
    return rs.Field(f.shpSts).toInt64() == 1 && !orderSts.isNull() && orderSts.toInt64() == 3;
}

StatusListRow RowOf(const Recordset& rs, const StatusFields& f, const std::string& today)
{
    const auto shpSts = static_cast<int>(rs.Field(f.shpSts).toInt64());
    const double shpVal = rs.Field(f.shpVal).toDouble();
    const std::string mark = StatusMark(shpSts, static_cast<int>(rs.Field(f.denKBN).toInt64()), shpVal);

    // The grid formats the number; the text it gets is plain, its decimals
    // beyond three cut, not rounded.
    std::string quantity;
    // Status 1 always shows 0 whatever ShpVal holds; a status outside 1 to 5 has no mark and
    // leaves the quantity blank.
    if (shpSts == 1)
        quantity = "0";
    else if (!mark.empty())
        quantity = FormatPlainNumber(FormatBySpec(shpVal, "9.3", 1, false));

    const std::string limDate = TextOf(rs, f.limDate);
    const std::string shpDate = TextOf(rs, f.shpDate);
    StatusListRow row;
    // A blank due date compares before any date: such a line counts as late.
    row.late = (shpSts == 1 && limDate < today) || (shpSts == 3 && limDate < shpDate);

    // The cells follow StatusListColumn from ColStsMark on, so the line's key lands in the last
    // three, hidden columns; the answer date is filled only when AnsLimUmu is 3.
    const std::string cells[kStatusListColumns] = {
        mark,
        TextOf(rs, f.payKeyNo),
        TextOf(rs, f.mFactNo),
        TextOf(rs, f.accHinCD),
        rs.Field(f.ansLimUmu).toInt64() == 3 ? TextOf(rs, f.ansLimDate) : std::string(),
        shpDate,
        quantity,
        DecimalText(rs.Field(f.accNo).toDouble()),
        std::to_string(rs.Field(f.accSubNo).toInt64()),
        std::to_string(rs.Field(f.shpSubNo).toInt64()),
    };
    row.text.reserve(96);
    for (int c = 0; c < kStatusListColumns; ++c) {
        if (c > 0)
            row.text += '\t';
        // A tab or line break inside a value would shift the hidden key
        // columns and open another line.
        row.text += PickRowItem(cells[c]);
    }
    return row;
}

}  // namespace

std::string BuildListWhere()
{
    std::string sql = " Where QVSP0010.DpoFlg = 0 And QVSP0010.DenKBN <> 16";
    sql += PrefixCondition("QVSP0010.CustCD", CondCustCD);
    sql += PrefixCondition(kCondProductColumn, CondAccHinCD);
    sql += DateRangeCondition("QVSP0010.ShpDate", CondShpDate);
    sql += DateRangeCondition("QVSP0010.LimDate", CondLimDate);
    sql += DateRangeCondition("QVAC0010.AccDate", CondAccDate);
    sql += PrefixCondition("QVSP0010.OdrNo", CondOdrNo);
    sql += PrefixCondition("QVSP0010.PayKeyNo", CondPayKeyNo);
    return sql + " Order By QVSP0010.CustCD, QVSP0010.OdrNo, QVSP0010.AccSubNo, QVSP0010.ShpSubNo";
}

std::string BuildStatusListSql()
{
    // The left join keeps lines without an order row; the order's ShpSts is renamed AccShpSts
    // because QVSP0010.* already brings a ShpSts column.
    return "Select QVSP0010.*, QVAC0010.ShpSts As AccShpSts"
           " From QVSP0010 Left Join QVAC0010 On QVSP0010.AccNo = QVAC0010.AccNo" +
           BuildListWhere();
}

std::string StatusMark(int shpSts, int denKBN, double shpVal)
{
    switch (shpSts) {
    case 1: return denKBN != 0 ? "未" : "待";
    case 2: return "中";
    case 3:
        if (denKBN != 15)
            return "出";
        // Only slip kind 15 splits shipped lines by sign: a ShpVal of 0 or more gives 代, a
        // negative one 返.
        return shpVal >= 0 ? "代" : "返";
    case 4: return "検";
    case 5: return "買";
    default: return {};
    }
}

bool LoadStatusRows(const std::string& sql, const std::string& today, StatusListRows& out, int maxRows)
{
    // Cleared first, so a failed open returns false with no rows and a count of 0.
    out = {};
    RecordsetPtr rs = DBOpenRecordset(sql, true);
    if (!rs)
        return false;
    out.recordCount = RsRecordCount(rs);
    const StatusFields fields = FieldsOf(*rs);
    out.rows.reserve(static_cast<std::size_t>(std::min(rs->RecordCount(), static_cast<long>(maxRows))));
    bool moreThanFit = false;
    while (!RsEOF(rs)) {
        if (!LeftOut(*rs, fields)) {
            // The limit is checked only when a further listed line arrives: with maxRows 3,
            // exactly three listed lines load silently, while a fourth stops the loop and sets
            // moreThanFit.
            if (static_cast<int>(out.rows.size()) >= maxRows) {
                moreThanFit = true;
                break;
            }
            out.rows.push_back(RowOf(*rs, fields, today));
        }
        // A failed move ends the loop like end of file; the rows built so far are kept and true is
        // still returned.
        if (!RsMoveNext(rs))
            break;
    }
    RsClose(rs);
    if (moreThanFit)
        ShowListRowLimitReached(maxRows);
    return true;
}

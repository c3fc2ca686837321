/*
 * Checks the selected list rows and runs the confirm run. Each row is first cancelled in a
 * transaction of its own: EDI shipment information, instruction cancellation and sales reversal
 * are written, then the order, order line and shipment line get the listed quantity back. A 変更 row
 * then gets a second transaction that applies its pending edits, rewrites the line from the row
 * and registers it as shipped again, with any remainder line. All steps share g_txn, g_counts and
 * the global record ShpRec, OrgPayKeyNo, NewOrderZanVal and stamps. The first failing row is
 * rolled back and ends the run, and a box reports the counts.
 */
#include "bConfirmRun.h"

#include "SjisText.h"
#include "bConfirmState.h"
#include "bCustRule.h"
#include "bDAO.h"
#include "bDate.h"
#include "bDbRow.h"
#include "bLineGuard.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bSales.h"
#include "bShipInstruction.h"
#include "bRowRun.h"
#include "bShipList.h"
#include "bShipment.h"
#include "bValue.h"

#include <algorithm>
#include <climits>

using namespace rowrun;

namespace {

// The box title of the program's file description.
constexpr const char* kFileDescription = "出荷変更・取消し";

// Opens a query inside the transaction; nullptr on a failed query.
RecordsetPtr Open(const std::string& sql, bool readOnly) { return DBOpenRecordset(sql, readOnly); }

// Counts of one run, as the writers count them; kept in ints while the run
// goes and published into the 16-bit counters of the list.
EdiCounts g_counts;

// The single transaction every step uses, so ExecuteOne, Commit and RollbackIfOpen all act on the
// row now in work. It also keeps the note shown in the result box.
RowTransaction g_txn;

// Called after every row, including the one that stops the run, so the list's counters follow the
// run as it goes.
void PublishCounts()
{
    ShpInfCount = Int16Of(g_counts.shpInf);
    NohinInfCount = Int16Of(g_counts.nohin);
    IndInfCount = Int16Of(g_counts.indInf);
}

// The key and right-trimmed customer code the EDI writers and the sales step take.
EdiLine LineOf(const ListRowValues& row)
{
    EdiLine line;
    line.AccNo = Num(row, ColAccNo);
    line.AccSubNo = Int16Of(Num(row, ColAccSubNo));
    line.ShpSubNo = Int16Of(Num(row, ColShpSubNo));
    line.CustCD = RTrimAsciiBlanks(row.Text(ColCustCD));
    return line;
}

// rfind starting at position 0 can only match at the start of the text.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace

// ---- validation ------------------------------------------------------------------

bool CheckOverShipment(const ListRowValues& row, const std::vector<ConfirmRow>& selected)
{
    // A missing order leaves AccVal and ZanVal at 0.
    const double accNo = Num(row, ColAccNo);
    double accVal = 0, zanVal = 0;
    RecordsetPtr rs = Open("SELECT AccVal, ZanVal FROM QVAC0010" + OrderWhere(accNo), true);
    if (rs && !RsEOF(rs)) {
        accVal = Fld(rs, "AccVal");
        zanVal = Fld(rs, "ZanVal");
    }
    RsClose(rs);


    // d is the net change of shipped quantity over every selected row of the same order: each row
    // gives back its original quantity, and rows in state 1 take their new one. For example, with
    // ZanVal 10, a row changed from 5 to 8 gives d = 3 and a remainder of 7, while a cancelled row
    // of 5 gives d = -5 and a remainder of 15.
    double d = 0;
    for (const ConfirmRow& r : selected) {
        if (Num(r.values, ColAccNo) != accNo)
            continue;
        d -= Num(r.values, ColOrgShpVal);
        if (Num(r.values, ColRowState) == 1)
            d += Num(r.values, ColShpVal);
    }
    const double allowance = ShortShipmentAllowance(RTrimAsciiBlanks(row.Text(ColCustCD)), accVal);
    const double remainder = Round4(zanVal - d);
    // The row passes while the customer's short-shipment allowance does not exceed the remainder.
    return !(allowance > remainder);
}

// Only 変更 rows are checked, in list order, and the first failure is returned with its message and
// cell. The order of checks is: a blank ship date or arrival date gives message 10, one that is
// not an 8-digit date gives message 8, a zero quantity gives message 10, and over-shipment gives
// message 101.
std::optional<RowCheckFailure> CheckChangedRows(std::vector<ConfirmRow>& selected)
{
    for (ConfirmRow& r : selected) {
        ListRowValues& v = r.values;
        if (v.Text(ColRowState) != RowStateChange)
            continue;
        auto fail = [&](int msg, int col) { return RowCheckFailure{msg, {r.gridRow, col}}; };
        const std::string ship = TrimAsciiBlanks(v.Text(ColShpDate));
        const std::string arv = TrimAsciiBlanks(v.Text(ColArvExpDate));
        if (ship.empty())
            return fail(10, ColShpDate);
        if (!IsDate8(ship))
            return fail(8, ColShpDate);
        if (arv.empty())
            return fail(10, ColArvExpDate);
        if (!IsDate8(arv))
            return fail(8, ColArvExpDate);
        // The texts are compared, and a ship date after the arrival date is replaced by the
        // arrival date rather than failing. The flag lets the caller write the new date back into
        // the grid.
        if (ship > arv) {
            v[ColShpDate] = Variant(arv);
            r.shipDateCorrected = true;
        }
        if (Num(v, ColShpVal) == 0)
            return fail(10, ColShpVal);
        if (!CheckOverShipment(v, selected))
            return fail(101, ColShpVal);
    }
    return std::nullopt;
}

// ---- cancellation ---------------------------------------------------------------------

bool CancelShipmentLine(const ListRowValues& row)
{
    const double accNo = Num(row, ColAccNo);
    const double accSubNo = Num(row, ColAccSubNo);
    const double shpSubNo = Num(row, ColShpSubNo);
    // q0 is the quantity the list loaded, and it is given back to the order. For example, ShpVal
    // 12 and ZanVal 3 with q0 5 become 7 and 8, with status 2; a ShpVal of 5 becomes 0, with
    // status 1.
    const double q0 = Num(row, ColOrgShpVal);

    // Order.
    RecordsetPtr order = Open("SELECT ZanVal, AccVal, ShpVal FROM QVAC0010" + OrderWhere(accNo), false);
    // A missing row returns false with no message, and the transaction is left open for the caller
    // to roll back.
    if (!order || RsEOF(order))
        return false;
    const double s = Round4(Fld(order, "ShpVal") - q0);
    const double z = Round4(Fld(order, "ZanVal") + q0);
    RsClose(order);
    std::string sql = "UPDATE QVAC0010 SET ";
    // SHPCOUNT is lowered only when the row's current quantity is 0.
    if (Num(row, ColShpVal) == 0)
        sql += "SHPCOUNT = SHPCOUNT - 1, ";
    sql += "SHPVAL = " + NumSql(s) + ", ZANVAL = " + NumSql(z) + ", SHPSTS = " + (s > 0 ? "2" : "1")
           + ", " + Stamps() + OrderWhere(accNo);
    if (!g_txn.ExecuteOne(sql, row, kShpStsShipped))
        return false;

    // Order line.
    RecordsetPtr ol = Open("SELECT ShpVal FROM QVAC0020" + OrderLineWhere(accNo, accSubNo), false);
    if (!ol || RsEOF(ol))
        return false;
    const double olShp = Round4(Fld(ol, "ShpVal") - q0);
    if (!g_txn.ExecuteOne("UPDATE QVAC0020 SET SHPVAL = " + NumSql(olShp) + ", " + Stamps()
                        + OrderLineWhere(accNo, accSubNo),
                    row, kShpStsShipped))
        return false;

    // Shipment line.
    RecordsetPtr line = Open("SELECT CustCD, PayKeyNo, PayKeySubNo, ShpNo, AnsLimUmu, ShpVal, RSV3 FROM QVSP0010"
                             + LiveLineWhere(accNo, accSubNo, shpSubNo), false);
    if (!line || RsEOF(line))
        return false;
    const std::string custCD = Txt(line, "CustCD");
    bool failed = false;
    const std::int16_t custKind = GetCustKBN(custCD, &failed);
    std::string payKey = Txt(line, "PayKeyNo");
    // A pay key holding '+' loses its suffix, which is worked out from the sub number, slip number
    // and customer kind.
    if (payKey.find('+') != std::string::npos)
        StripPayKeySuffix(payKey, Int16Of(Fld(line, "PayKeySubNo")), Fld(line, "ShpNo"), custKind);
    const std::string printKbn = DBLookup("NohinPrintKBN", "QVMT0040", "CustCD = " + SqlText(custCD), &failed);
    // failed collects both the customer-kind lookup and this lookup, and is checked once after
    // both.
    if (failed)
        return false;
    const std::string rsv3 = Txt(line, "RSV3");

    // The line goes back to status 1. PayKeySubNo is reset only for rows in state 0, AnsVal gets
    // the line's quantity back when AnsLimUmu is 1, and PrintFlg becomes 4 when the customer's
    // NohinPrintKBN is "0", else 0.
    sql = "UPDATE QVSP0010 SET SHPSTS = 1, PayKeyNo = " + SqlText(payKey);
    if (Num(row, ColRowState) == 0)
        sql += ", PayKeySubNo = 0";
    if (Fld(line, "AnsLimUmu") == 1)
        sql += ", AnsVal = " + NumSql(Fld(line, "ShpVal"));
    sql += std::string(", PrintFlg = ") + (printKbn == "0" ? "4" : "0");
    sql += ", RSV3 = " + SqlText("0" + Utf8Mid(rsv3, 2));
    // Only the shipped line of the quantity the list showed is cancelled: a
    // stale list must not give an order its quantity back twice.
    sql += ", " + Stamps() + ExpectedLineWhere(accNo, accSubNo, shpSubNo, kShpStsShipped, q0);
    if (!g_txn.ExecuteOne(sql, row, kShpStsShipped))
        return false;

    // Attached rows.
    const std::string del = "DELETE FROM QVSP0012" + LineKey(accNo, accSubNo, shpSubNo);
    // The attached QVSP0012 rows are deleted only when some are found, and a failed check stops
    // the cancellation.
    const bool attached = DBExists(del);
    if (DBLastFailed())
        return false;
    if (attached && !DBExecute(del))
        return false;

    return RsClose(ol) && RsClose(line);
}

// ---- re-shipment ----------------------------------------------------------------------

bool ApplyDetailEdits(const ShipmentRec& e, double q)
{
    const std::string where = " WHERE AccNo = " + SqlNumber(e.AccNo) + " AND ShpSubNo = "
                              + std::to_string(e.ShpSubNo) + " AND AccSubNo = " + std::to_string(e.AccSubNo)
                              + " AND DPOFLG = 0";
    const bool live = DBExists("SELECT AccNo FROM QVSP0010" + where);
    if (DBLastFailed())
        return false;
    if (!live)
        return true;
    bool failed = false;
    const std::string k = std::to_string(GetCustFrcKBN(RTrimAsciiBlanks(e.CustCD), &failed));
    if (failed)
        return false;
    std::string sql = "UPDATE QVSP0010 SET PAYNO = " + SqlText(e.PayNo) + ", ACCBARCD = " + SqlText(e.AccBarCD);
    // The currency is taken from the entry. A yen line gets ShpKin as quantity times Tan, rounded
    // by the customer's fraction kind to spec "10.0"; a foreign line gets GaiKin to spec "12.3".
    if (TrimAsciiBlanks(e.CurrCD).empty())
        sql += ", Tan = " + NumSql(e.Tan) + ", GaiTan = 0, ShpKin = " + NumSql(RoundToSpec(q * e.Tan, k, "10.0"))
               + ", GaiKin = 0";
    else
        sql += ", Tan = 0, GaiTan = " + NumSql(e.GaiTan) + ", ShpKin = 0, GaiKin = "
               + NumSql(RoundToSpec(q * e.GaiTan, k, "12.3"));
    sql += ", AccBiko = " + SqlText(e.AccBiko) + ", KanAccBiko = " + SqlText(e.KanAccBiko)
           + ", Biko = " + SqlText(e.Biko) + ", KanBiko = " + SqlText(e.KanBiko)
           + ", OdrBiko = " + SqlText(e.OdrBiko) + ", OdrBarCD = " + SqlText(e.OdrBarCD)
           + ", KanOdrBiko = " + SqlText(e.KanOdrBiko) + ", " + Stamps() + where;
    return DBExecute(sql);
}

// Rewrites the cancelled line from the row values: kind, dates, unit price, amount and quantity.
bool UpdateShipmentFromRow(ConfirmRow& r)
{
    ListRowValues& row = r.values;
    const double accNo = Num(row, ColAccNo);
    const double accSubNo = Num(row, ColAccSubNo);
    const double shpSubNo = Num(row, ColShpSubNo);
    const double q = Num(row, ColShpVal);
    const std::string custCD = RTrimAsciiBlanks(row.Text(ColCustCD));

    RecordsetPtr line = Open("SELECT CurrCD, Tan, GaiTan FROM QVSP0010"
                             + LiveLineWhere(accNo, accSubNo, shpSubNo), true);
    if (!line)
        return false;
    if (RsEOF(line)) {
        // The message names the line with the not-shipped status and the program's description.
        ShowLineDataMissing(accNo, accSubNo, shpSubNo, kShpStsNotShipped, kFileDescription);
        return false;
    }
    const bool yen = TrimAsciiBlanks(Txt(line, "CurrCD")).empty();

    bool failed = false;
    const std::int16_t kind = GetCustTankaSaiyoKBN(custCD, &failed);
    if (failed)
        return false;
    double p = 0;
    // Kind 0 keeps the stored Tan or GaiTan. Any other kind uses the master price for the row's
    // arrival date, and a missing product row fails with no message.
    if (kind == 0) {
        p = yen ? Fld(line, "Tan") : Fld(line, "GaiTan");
    } else {
        RecordsetPtr product = OpenOrderProduct(accNo, &failed);
        if (failed || !product || RsEOF(product))
            return false;
        p = MasterUnitPrice(product->Field("AccTan").toDouble(), product->Field("SwichTan").toDouble(),
                            product->Field("SwichDay").toString(), TrimAsciiBlanks(row.Text(ColArvExpDate)));
        if (!RsClose(product))
            return false;
    }
    const std::string k = std::to_string(GetCustFrcKBN(custCD, &failed));
    if (failed)
        return false;

    // The kind is written as the number the cell holds, never as raw text.
    std::string sql = "UPDATE QVSP0010 SET SHPKBN = " + NumSql(Int16Of(Num(row, ColShpKBN)))
                      + ", SHPDATE = " + SqlText(RTrimAsciiBlanks(row.Text(ColShpDate)))
                      + ", ARVEXPDATE = " + SqlText(RTrimAsciiBlanks(row.Text(ColArvExpDate)));
    if (yen)
        sql += ", Tan = " + NumSql(p) + ", GaiTan = 0, ShpKin = " + NumSql(RoundByKind(p * q, k)) + ", GaiKin = 0";
    else
        sql += ", Tan = 0, GaiTan = " + NumSql(p) + ", ShpKin = 0, GaiKin = "
               + NumSql(RoundToSpec(p * q, k, "12.3"));
    // The SHPSTS = 1 condition matches only a line that the cancellation set back to not shipped.
    sql += ", SHPVAL = " + NumSql(Round4(q)) + ", " + Stamps() + LiveLineWhere(accNo, accSubNo, shpSubNo)
           + " AND SHPSTS = 1";
    if (!g_txn.ExecuteOne(sql, row, kShpStsNotShipped))
        return false;

    // The row's loaded values become its new values, so the later steps and the flag see the line
    // as it is now written.
    row[ColOrgShpKBN] = row[ColShpKBN];
    row[ColOrgPayKeyNo] = row[ColPayKeyNo];
    row[ColOrgShpDate] = row[ColShpDate];
    row[ColOrgArvExpDate] = row[ColArvExpDate];
    row[ColOrgShpVal] = row[ColShpVal];
    r.loadedValuesRenewed = true;
    return RsClose(line);
}

// True when no shipped line of the order with a positive quantity uses the key. A failed query
// sets *failed and returns false.
bool IsPayKeyNoFree(double accNo, const std::string& payKeyNo, bool* failed)
{
    RecordsetPtr rs = Open("SELECT PayKeyNo FROM QVSP0010 WHERE AccNo = " + SqlNumber(accNo)
                           + " AND PayKeyNo = " + SqlText(payKeyNo)
                           + " AND ShpVal > 0 AND ShpSTS = 3 AND DpoFlg = 0", true);
    if (!rs) {
        if (failed)
            *failed = true;
        return false;
    }
    const bool free = RsEOF(rs);
    RsClose(rs);
    return free;
}

// Copies the stored line into the global ShpRec. The skipped fields keep InitShipmentRec's values,
// except IndVal, which is set to 0, and the Upd fields, which take the stamps from TakeStamps.
void LoadShipmentRecord(const Recordset& rs)
{
    InitShipmentRec(ShpRec);
    for (const RecordField<ShipmentRec>& f : ShipmentRecFields()) {
        const std::string name = f.name;
        if (name == "IndVal" || name == "PrintFlg" || name == "RSV1" || name == "RSV2" || name == "RSV3"
            || name == "RSV4" || name == "UpdPGName" || name == "UpdDate" || name == "UpdTime")
            continue;
        // A Null leaves the member at its initial value ("" or 0).
        SetFieldValue(ShpRec, f, rs.Field(name));
    }
    ShpRec.IndVal = 0;
    ShpRec.UpdPGName = StampPGName;
    ShpRec.UpdDate = StampDate;
    ShpRec.UpdTime = StampTime;
}

// Inserts a copy of the source line (ColSrcShpSubNo) that holds the order's unshipped remainder.
bool InsertRemainderLine(const ListRowValues& row, double remaining)
{
    const double accNo = Num(row, ColAccNo);
    const double accSubNo = Num(row, ColAccSubNo);
    const double srcShpSubNo = Num(row, ColSrcShpSubNo);
    RecordsetPtr src = Open("SELECT * FROM QVSP0010" + LiveLineWhere(accNo, accSubNo, srcShpSubNo), true);
    if (!src)
        return false;
    if (RsEOF(src)) {
        ShowMsg(13);
        return false;
    }
    LoadShipmentRecord(*src);
    if (!RsClose(src))
        return false;

    std::int16_t next = 0;
    // NewShipSubNo runs inside the same transaction.
    if (!NewShipSubNo(accNo, kFileDescription, g_txn, next))
        return false;

    bool failed = false;
    const double price = GetUnitPrice(accNo, Int16Of(accSubNo), Int16Of(srcShpSubNo), &failed);
    if (failed)
        return false;
    ShpRec.ShpSubNo = next;
    ShpRec.ShpVal = Round4(remaining);
    ShpRec.ShpSts = 1;
    // OrgPayKeyNo is set by RegisterShipment before this is called, so the new line takes the key
    // without the suffix.
    ShpRec.PayKeyNo = OrgPayKeyNo;
    ShpRec.ShpNo = 0;
    ShpRec.BunoCount = 0;
    ShpRec.PayKeySubNo = 0;
    // The price goes to Tan or GaiTan according to the copied CurrCD. Amounts and the answer
    // fields start empty, and the line starts not shipped with no slip.
    if (TrimAsciiBlanks(ShpRec.CurrCD).empty())
        ShpRec.Tan = price;
    else
        ShpRec.GaiTan = price;
    ShpRec.ShpKin = 0;
    ShpRec.GaiKin = 0;
    ShpRec.AnsVal = 0;
    ShpRec.AnsLimDate = "";
    ShpRec.AnsLimUmu = 1;
    ShpRec.AnsMark = "1";
    return DBExecute(ShipmentInsertSql(ShpRec));
}

bool RegisterShipment(const ListRowValues& row, std::optional<ConfirmCell>& focus,
                      const std::function<void(const ConfirmCell&)>& showCell)
{
    const double accNo = Num(row, ColAccNo);
    const double accSubNo = Num(row, ColAccSubNo);
    const double shpSubNo = Num(row, ColShpSubNo);
    const double q = Num(row, ColShpVal);

    // 1-2. Order.
    RecordsetPtr order = Open("SELECT ShpVal, OdrType FROM QVAC0010" + OrderWhere(accNo), false);
    if (!order || RsEOF(order))
        return false;
    const double odrType = Fld(order, "OdrType");
    // NewOrderZanVal is computed by the caller before this call. For example, a ZanVal of 8 with q
    // 5 leaves 3 and status 2, while q 8 leaves 0 and status 3.
    if (!g_txn.ExecuteOne("UPDATE QVAC0010 SET SHPVAL = " + NumSql(Round4(Fld(order, "ShpVal") + q))
                        + ", ZANVAL = " + NumSql(NewOrderZanVal) + ", SHPSTS = " + (NewOrderZanVal > 0 ? "2" : "3")
                        + ", " + Stamps() + OrderWhere(accNo),
                    row, kShpStsNotShipped)
        || !RsClose(order))
        return false;

    // 3. Order line.
    RecordsetPtr ol = Open("SELECT ShpVal FROM QVAC0020" + OrderLineWhere(accNo, accSubNo), false);
    if (!ol || RsEOF(ol))
        return false;
    if (!g_txn.ExecuteOne("UPDATE QVAC0020 SET SHPVAL = " + NumSql(Round4(Fld(ol, "ShpVal") + q)) + ", " + Stamps()
                        + OrderLineWhere(accNo, accSubNo),
                    row, kShpStsNotShipped)
        || !RsClose(ol))
        return false;

    // 4. Shipment line.
    RecordsetPtr line = Open("SELECT * FROM QVSP0010" + LiveLineWhere(accNo, accSubNo, shpSubNo), false);
    if (!line || RsEOF(line))
        return false;
    double remaining = 0;
    // The remaining quantity read here is what step 6 gives to a remainder line.
    if (!GetRemainingIndVal(accNo, Int16Of(accSubNo), remaining))
        return false;
    const std::string custCD = Txt(line, "CustCD");
    bool failed = false;
    const std::int16_t custKind = GetCustKBN(custCD, &failed);
    const std::string k = std::to_string(GetCustFrcKBN(custCD, &failed));
    if (failed)
        return false;
    const bool yen = TrimAsciiBlanks(Txt(line, "CurrCD")).empty();
    const double lineShp = Fld(line, "ShpVal");
    // The amount comes from the line's stored quantity and unit price, rounded as in
    // UpdateShipmentFromRow.
    const double amount = yen ? RoundByKind(lineShp * Fld(line, "Tan"), k)
                              : RoundToSpec(lineShp * Fld(line, "GaiTan"), k, "12.3");
    // A line without a slip number gets the next one. If that is still below 1, step 5 fails with
    // no message.
    double slip = Fld(line, "ShpNo");
    if (slip < 1)
        slip = NextShipSlipNo();
    const double bunoCount = Fld(line, "BunoCount");
    OrgPayKeyNo = Txt(line, "PayKeyNo");
    std::string key = OrgPayKeyNo;
    std::int16_t subNo = 0;
    // For OdrType 1 the key is cut at '+' and given a new suffix. Every key is then cut to 23
    // characters and its trailing blanks are removed.
    if (odrType == 1) {
        const auto plus = key.find('+');
        if (plus != std::string::npos)
            key = key.substr(0, plus);
        subNo = Int16Of(Fld(line, "PayKeySubNo"));
        AppendPayKeySuffix(key, subNo, slip, custKind);
    }
    key = RTrimAsciiBlanks(Utf8Left(key, 23));
    const double denKbn = Fld(line, "DenKBN");
    // For DenKBN 15 or 2 the new key must not belong to another shipped line of the order. The
    // cell's row 0 is replaced by the caller's grid row before the cursor moves and message 11 is
    // shown.
    if (denKbn == 15 || denKbn == 2) {
        const bool free = IsPayKeyNoFree(accNo, key, &failed);
        if (failed)
            return false;
        if (!free) {
            focus = ConfirmCell{0, ColPayKeyNo};
            if (showCell)
                showCell(*focus);
            ShowMsg(11);
            return false;
        }
    }

    // 5. Registration of the line.
    if (slip < 1)
        return false;
    // BUNoKBN is "2" while the order still has quantity left, otherwise "3" when BunoCount is
    // above 1, else "1".
    std::string sql = "UPDATE QVSP0010 SET PayKeyNo = " + SqlText(key) + ", BUNoKBN = "
                      + SqlText(NewOrderZanVal > 0 ? "2" : (bunoCount > 1 ? "3" : "1"));
    if (Fld(line, "AnsLimUmu") == 1)
        sql += ", AnsVal = 0";
    if (odrType == 1)
        sql += ", PayKeySubNo = " + std::to_string(subNo);
    const std::string van = DBLookup("VANCD", "QVMT0040", "CustCD = " + SqlText(RTrimAsciiBlanks(row.Text(ColCustCD))), &failed);
    if (failed)
        return false;
    // Customers whose VANCD has this prefix also get Biko "  1" when the arrival date text sorts
    // before the limit date text, and OdrBarCD "10" for DenKBN 15, else "00".
    if (StartsWith(van, "103235")) {
        const bool early = row.Text(ColArvExpDate) < row.Text(ColLimDate);
        sql += ", Biko = " + SqlText(early ? "  1" : "") + ", OdrBarCD = " + SqlText(denKbn == 15 ? "10" : "00");
    }
    sql += ", SHPNo = " + SqlNumber(slip) + ", SHPSTS = 3";
    sql += (yen ? ", SHPKin = " : ", GaiKin = ") + NumSql(amount);
    // The line is registered only as the cancellation left it: not shipped.
    sql += ", " + Stamps() + LiveLineWhere(accNo, accSubNo, shpSubNo) + " AND SHPSTS = 1";
    if (!g_txn.ExecuteOne(sql, row, kShpStsNotShipped) || !RsClose(line))
        return false;

    // 6. Remainder.
    if (NewOrderZanVal <= 0)
        return true;
    // The order is checked as a whole. With no unshipped line left, a remainder line is inserted
    // whatever remaining holds.
    const bool hasUnshipped = DBExists("SELECT AccNo FROM QVSP0010 WHERE AccNo = " + SqlNumber(accNo)
                                       + " AND ShpSts = 1 AND DpoFlg = 0");
    if (DBLastFailed())
        return false;
    if (!hasUnshipped)
        return InsertRemainderLine(row, remaining);
    if (remaining <= 0)
        return true;
    // Otherwise the first unshipped line of this order line takes the remaining quantity, and a
    // remainder line is inserted when the order line has none.
    RecordsetPtr rest = Open("SELECT AccNo, AccSubNo, ShpSubNo FROM QVSP0010 WHERE AccNo = " + SqlNumber(accNo)
                             + " AND AccSubNo = " + SqlNumber(accSubNo) + " AND ShpSts = 1 AND DpoFlg = 0", true);
    if (!rest)
        return false;
    if (RsEOF(rest)) {
        RsClose(rest);
        return InsertRemainderLine(row, remaining);
    }
    if (!g_txn.ExecuteOne("UPDATE QVSP0010 SET ShpVal = " + NumSql(remaining) + ", " + Stamps()
                        + LineKey(Fld(rest, "AccNo"), Fld(rest, "AccSubNo"), Fld(rest, "ShpSubNo"))
                        + " AND ShpSts = 1 AND DpoFlg = 0",
                    row, kShpStsNotShipped))
        return false;
    return RsClose(rest);
}

// The second transaction of a 変更 row, begun after new stamps. LineAsListed is given the
// not-shipped status that the committed cancellation left.
bool ReshipChangedLine(ConfirmRow& r, const ConfirmSetup& setup, std::optional<ConfirmCell>& focus)
{
    const ListRowValues& row = r.values;
    TakeStamps();
    if (!g_txn.Begin(&g_counts))
        return false;
    if (!g_txn.LineAsListed(row, kShpStsNotShipped))
        return false;
    const double accNo = Num(row, ColAccNo);
    const double q = Num(row, ColShpVal);
    // Each pending edit whose keys match is applied first, so the price and amounts that
    // UpdateShipmentFromRow writes next are the ones that stay.
    for (const ShipmentRec& e : setup.editedLines) {
        if (e.AccNo == accNo && e.ShpSubNo == Num(row, ColShpSubNo) && e.AccSubNo == Num(row, ColAccSubNo)) {
            if (!ApplyDetailEdits(e, q))
                return false;
        }
    }
    if (!UpdateShipmentFromRow(r))
        return false;

    Variant zan;
    bool found = false;
    if (!DBScalar("SELECT ZanVal FROM QVAC0010" + OrderWhere(accNo), zan, &found))
        return false;
    // The order's ZanVal already includes the quantity the cancellation gave back, and the new
    // quantity is taken from it.
    NewOrderZanVal = Round4(zan.toDouble() - q);

    std::optional<ConfirmCell> cell;
    // Puts the row's grid row into the cells that RegisterShipment reports with row 0.
    const auto showCell = [&](const ConfirmCell& c) {
        if (setup.showCell)
            setup.showCell(ConfirmCell{r.gridRow, c.col});
    };
    if (!RegisterShipment(row, cell, showCell)) {
        if (cell)
            focus = ConfirmCell{r.gridRow, cell->col};
        return false;
    }
    const EdiLine line = LineOf(row);
    if (!WriteShipmentInfoRecord(line, setup.writers, g_counts.shpInf))
        return false;
    SalesCancelFlag = 0;
    bool failed = false;
    const bool books = IsShipmentSalesCustomer(line.CustCD, &failed);
    if (failed)
        return false;
    // A customer that books sales gets a sales record with SalesCancelFlag 0, and any result other
    // than kSalesBooked fails the row.
    if (books && InsertShipmentSales(line.AccNo, line.AccSubNo, line.ShpSubNo, 0, setup.company, StampPGName)
                     != kSalesBooked)
        return false;
    if (!WriteDeliveryInfoRecord(line, setup.writers, g_counts.nohin))
        return false;
    if (!g_txn.Commit())
        return false;
    // The count stops at SHRT_MAX rather than overflowing its 16-bit type.
    if (ReshipCount < SHRT_MAX)
        ++ReshipCount;
    return true;
}

// ---- the run ---------------------------------------------------------------------------

namespace {

// The cancellation of one row in its own transaction; the transaction is
// left open on a failure.
bool CancelRow(const ConfirmRow& r, const ConfirmSetup& setup)
{
    const ListRowValues& row = r.values;
    if (!g_txn.Begin(&g_counts))
        return false;
    if (!g_txn.LineAsListed(row, kShpStsShipped))
        return false;
    const EdiLine line = LineOf(row);

    bool failed = false;
    RecordsetPtr product = OpenOrderProduct(line.AccNo, &failed);
    if (failed)
        return false;
    // A missing product row gives message 7 and leaves the transaction open.
    if (!product || RsEOF(product)) {
        ShowMsg(7);
        return false;
    }
    RsClose(product);

    // The EDI, instruction and sales records come before CancelShipmentLine, so they are made
    // while the line is still shipped.
    ShpInfProcKind = 3;
    if (!WriteShipmentInfoRecord(line, setup.writers, g_counts.shpInf))
        return false;
    if (!CancelShipmentInstruction(line, setup.writers.buildShipmentInfo, g_counts.indInf))
        return false;
    const bool books = IsShipmentSalesCustomer(line.CustCD, &failed);
    if (failed)
        return false;
    if (books) {
        SalesCancelFlag = 1;
        if (InsertShipmentSales(line.AccNo, line.AccSubNo, line.ShpSubNo, 0, setup.company, StampPGName)
            != kSalesBooked)
            return false;
    }
    if (!CancelShipmentLine(row))
        return false;
    return g_txn.Commit();
}

void CountCancelled()
{
    if (CancelCount < SHRT_MAX)
        ++CancelCount;
}

} // namespace

ConfirmOutcome ExecuteConfirm(std::vector<ConfirmRow>& rows, const ConfirmSetup& setup)
{
    ConfirmOutcome out;
    // Every count, the transaction and the stamps start fresh for each run.
    CancelCount = 0;
    g_counts = {};
    g_txn.Reset();
    PublishCounts();
    TakeStamps();

    bool stopped = false;
    for (ConfirmRow& r : rows) {
        bool ok = CancelRow(r, setup);
        // ShpInfProcKind is 3 during the cancellation and 2 during the reshipment.
        if (ok && r.values.Text(ColRowState) == RowStateChange) {
            ShpInfProcKind = 2;
            ok = ReshipChangedLine(r, setup, out.focus);
            // Its cancellation stays committed: the box counts the row as
            // cancelled, as the database holds it.
            if (!ok)
                CountCancelled();
        } else if (ok) {
            CountCancelled();
        }
        if (!ok) {
            // Only an open transaction is rolled back: after a failed begin
            // there is nothing to undo and no second box to show. The row's
            // EDI records go with it, and the counts with them.
            g_txn.RollbackIfOpen();
            stopped = true;
        }
        PublishCounts();
        if (stopped)
            break;
        // rowsProcessed counts only rows that finished. For example, if the second of three rows
        // fails, rowsProcessed is 1 and completed is false.
        ++out.rowsProcessed;
    }
    g_txn.EndRun();
    out.completed = !stopped;
    // The run's note is taken after EndRun and placed at the top of the box.
    ShowConfirmResult(stopped, g_txn.RunNote());
    return out;
}

// ---- the result box -------------------------------------------------------------------------

std::string ConfirmResultText(bool interrupted, int cancelCount, int reshipCount, int nohinInfCount,
                              int shpInfCount, int indInfCount, const std::string& runNote)
{
    const std::string cr = "\r";
    std::string t = cr;
    if (!runNote.empty())
        t += runNote + cr + cr;
    t += (interrupted ? "ここまでの処理結果は、以下の通りです。" : "処理結果は、以下の通りです。") + cr;
    t += cr + cr;
    t += ResultCountLine("出荷取消された件数　", cancelCount) + cr;
    t += ResultCountLine("変更出荷された件数　", reshipCount) + cr;
    t += "――――――――――――――――" + cr;
    t += ResultCountLine("納品情報作成件数　　", nohinInfCount) + cr;
    t += ResultCountLine("出荷情報作成件数　　", shpInfCount) + cr;
    if (indInfCount != 0)
        t += ResultCountLine("出荷指示情報作成件数", indInfCount) + cr;
    t += cr + cr;
    t += "＜補足説明＞" + cr;
    t += "出荷情報の作成件数は、得意先ごとの設定により出荷取消" + cr;
    t += "された件数より少なくなることがあります";
    return t;
}

void ShowConfirmResult(bool interrupted, const std::string& runNote)
{
    // Message 95 reports an interrupted run and message 96 a completed one.
    ShowMsg(interrupted ? 95 : 96, ConfirmResultText(interrupted, CancelCount, ReshipCount, NohinInfCount,
                                                     ShpInfCount, IndInfCount, runNote));
}

#include "bRegistration.h"

#include "LeadingNumber.h"
#include "SC030310Rules.h"
#include "SjisText.h"
#include "bCustRule.h"
#include "bDAO.h"
#include "bDate.h"
#include "bDbRow.h"
#include "bFileIO.h"
#include "bLineGuard.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bSales.h"
#include "bRowRun.h"
#include "bRunState.h"
#include "bShipList.h"
#include "bShipment.h"
#include "bStartup.h"
#include "bValue.h"

#include <algorithm>
#include <climits>
#include <exception>

namespace entry {

using namespace rowrun;

std::int16_t AddedCount = 0;
std::int16_t ChangedCount = 0;
std::int16_t RegisteredCount = 0;
std::int16_t ShpInfCount = 0;
std::int16_t NohinCount = 0;
std::string PriorPayKeyNo;
ShipmentRec ShpRec;

namespace {

// The box title of the program's file description.
constexpr const char* kFileDescription = "出荷入力";

// The counts of one run, kept in ints while it goes and published into the
// 16-bit counters of the list form.
struct RunCounts {
    int added = 0;
    int changed = 0;
    int registered = 0;
    EdiCounts edi;
};
RunCounts g_counts;

RowTransaction g_txn;

void PublishCounts()
{
    AddedCount = Int16Of(g_counts.added);
    ChangedCount = Int16Of(g_counts.changed);
    RegisteredCount = Int16Of(g_counts.registered);
    ShpInfCount = Int16Of(g_counts.edi.shpInf);
    NohinCount = Int16Of(g_counts.edi.nohin);
}

void Show(const ShowCell& showCell, const EntryRow& row, int col)
{
    if (showCell)
        showCell(EntryCell{row.gridRow, col});
}

// A value the totals are computed from must be there: a Null would turn
// into 0 and break the order's figures. Reported as the error it is.
bool NumberPresent(const RecordsetPtr& rs, const char* table, const char* column, double& out)
{
    const Variant v = rs->Field(column);
    if (v.isNull()) {
        SetRuntimeError(kErrInvalidUseOfNull);
        ShowErrMsg(kFileDescription, std::string(table) + "." + column);
        return false;
    }
    out = v.toDouble();
    return true;
}

std::string RemarkSourceText(int digit, const ListRowValues& row, bool kanji, bool* failed)
{
    const double accNo = Num(row, ColAccNo);
    switch (digit) {
    case 1:
    case 2: {
        bool f = false;
        RecordsetPtr product = OpenOrderProduct(accNo, &f);
        std::string text;
        if (product && !RsEOF(product))
            text = product->Field(digit == 1 ? "AccHinCD" : "HinBiko").toString();
        if (!RsClose(product))
            f = true;
        if (f && failed)
            *failed = true;
        return text;
    }
    case 3:
        return DBLookup("CustBiko", "QVMT0040", "CustCD = " + SqlText(RTrimAsciiBlanks(row.Text(ColCustCD))),
                        failed);
    case 4:
        return kanji ? DBLookup("KanAccBiko", "QVEI0012", "AccNo = " + SqlNumber(accNo), failed)
                     : DBLookup("AccBiko", "QVAC0010", "AccNo = " + SqlNumber(accNo), failed);
    default:
        return {};
    }
}

bool InRemarkRange(int digit) { return digit >= 1 && digit <= 4; }

// The numbers a next-row cell holds: blank is no number at all.
bool SameNumber(const ListRowValues& row, int col, double value)
{
    if (TrimAsciiBlanks(row.Text(col)).empty())
        return false;
    return Num(row, col) == value;
}

} // namespace

// ---- rows ---------------------------------------------------------------------------

bool IsGridRowNew(const ListRowValues& row) { return TrimAsciiBlanks(row.Text(ColShpSubNo)).empty(); }

bool IsGridRowChanged(const ListRowValues& row)
{
    if (IsGridRowNew(row))
        return false;
    return row.Text(ColOrgArvExpDate) != row.Text(ColArvExpDate) || row.Text(ColOrgShpKBN) != row.Text(ColShpKBN)
           || row.Text(ColOrgPayKeyNo) != row.Text(ColPayKeyNo) || row.Text(ColOrgShpDate) != row.Text(ColShpDate)
           || Num(row, ColOrgShpVal) != Num(row, ColShpVal);
}

int FindRowByKeys(const std::vector<EntryRow>& rows, double accNo, double accSubNo, double shpSubNo)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ListRowValues& v = rows[i].values;
        if (IsGridRowNew(v))
            continue;
        if (Num(v, ColAccNo) == accNo && Num(v, ColAccSubNo) == accSubNo && Num(v, ColShpSubNo) == shpSubNo)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// ---- checks ----------------------------------------------------------------------------

bool ValidateGridRow(const EntryRow& r, int& failingCol, const ShowCell& showCell)
{
    const ListRowValues& row = r.values;
    auto fail = [&](int msg, int col) {
        failingCol = col;
        Show(showCell, r, col);
        if (msg != 0)
            ShowMsg(msg);
        return false;
    };
    const double accNo = Num(row, ColAccNo);

    bool failed = false;
    RecordsetPtr product = OpenOrderProduct(accNo, &failed);
    const bool hasProduct = product && !RsEOF(product);
    if (!RsClose(product))
        failed = true;
    if (failed)
        return fail(0, ColShpKBN);   // the database layer's box is shown
    if (!hasProduct)
        return fail(7, ColShpKBN);

    // A basic-method line that a delivery-date answer made, without an
    // instruction, can neither be changed nor shipped.
    if (!(Num(row, ColIndVal) > 0) && GetOrderType(accNo) != 1) {
        if (r.selected)
            return fail(50, ColShpKBN);
        return true;
    }

    const std::string ship = TrimAsciiBlanks(row.Text(ColShpDate));
    const std::string arv = TrimAsciiBlanks(row.Text(ColArvExpDate));
    if (ship.empty())
        return fail(10, ColShpDate);
    if (arv.empty())
        return fail(10, ColArvExpDate);
    if (!IsDate8(ship))
        return fail(8, ColShpDate);
    if (!IsDate8(arv))
        return fail(8, ColArvExpDate);
    if (!r.selected)
        return true;
    if (LeadingNumber(arv) < LeadingNumber(ship))
        return fail(8, ColShpDate);
    if (!(Num(row, ColShpVal) > 0))
        return fail(9, ColShpVal);
    return true;
}

namespace {

// The over-shipment check of a selected row against its order as read now.
struct OverShipment {
    bool orderFound = false;
    bool over = false;
    double zanVal = 0;   // the order's remainder as read
    double quantity = 0;
};

OverShipment EvaluateOverShipment(const ListRowValues& row)
{
    OverShipment v;
    const OneRow order = ReadOneRow("SELECT * FROM QVAC0010" + OrderWhere(Num(row, ColAccNo)));
    if (!order.found())
        return v;
    v.orderFound = true;
    const double accVal = order.Field("AccVal").toDouble();
    v.zanVal = order.Field("ZanVal").toDouble();
    v.quantity = Num(row, ColShpVal);
    const double allowance = ShortShipmentAllowance(RTrimAsciiBlanks(row.Text(ColCustCD)), accVal);
    const double after = Round4(v.zanVal - v.quantity);
    v.over = after < allowance || order.Field("ShpSts").toDouble() == 3;
    return v;
}

// Message 39 with the remainder and the quantity, the cursor on column 9.
void ShowOverShipment(const EntryRow& r, const OverShipment& v, const ShowCell& showCell)
{
    Show(showCell, r, ColShpVal);
    auto shown = [](double x) { return TrimAsciiBlanks(FormatBySpec(x, "9.3", 1, true)); };
    ShowMsg(39, "\r注残数：" + shown(v.zanVal) + "  、 出荷数：" + shown(v.quantity) + "\r");
}

} // namespace

bool CheckOverShipment(const EntryRow& r, const ShowCell& showCell)
{
    const OverShipment v = EvaluateOverShipment(r.values);
    if (!v.orderFound)
        return false;
    if (!v.over)
        return true;
    ShowOverShipment(r, v, showCell);
    return false;
}

// ---- writing lines ----------------------------------------------------------------------

void LoadShipmentRecord(const Recordset& rs)
{
    InitShipmentRec(ShpRec);
    for (const RecordField<ShipmentRec>& f : ShipmentRecFields()) {
        const std::string name = f.name;
        if (name == "IndVal" || name == "UpdPGName" || name == "UpdDate" || name == "UpdTime")
            continue;
        // A Null or unreadable value leaves the member at its initial value.
        SetFieldValue(ShpRec, f, rs.Field(name));
    }
    ShpRec.IndVal = 0;
    ShpRec.UpdPGName = StampPGName;
    ShpRec.UpdDate = StampDate;
    ShpRec.UpdTime = StampTime;
}

bool InsertShipmentRecordCopy(EntryRow& r, double quantity, bool remainder)
{
    ListRowValues& row = r.values;
    const double accNo = Num(row, ColAccNo);
    const double accSubNo = Num(row, ColAccSubNo);
    const double srcShpSubNo = Num(row, ColSrcShpSubNo);

    const OneRow src = ReadOneRow("SELECT * FROM QVSP0010" + LiveLineWhere(accNo, accSubNo, srcShpSubNo));
    if (src.failed())
        return false;
    if (!src.found()) {
        ShowMsg(13);
        return false;
    }
    entry::LoadShipmentRecord(*src.row);

    const OneRow order = ReadOneRow("SELECT OdrType FROM QVAC0010" + OrderWhere(accNo));
    if (order.failed())
        return false;
    if (!order.found()) {
        ShowMsg(13);
        return false;
    }

    std::int16_t next = 0;
    if (!NewShipSubNo(accNo, kFileDescription, g_txn, next))
        return false;

    ShpRec.ShpSubNo = next;
    ShpRec.ShpSts = 1;
    if (remainder) {
        ShpRec.ShpVal = quantity;
        ShpRec.PayKeyNo = PriorPayKeyNo;
    } else {
        ShpRec.ShpKBN = Int16Of(Num(row, ColShpKBN));
        ShpRec.PayKeyNo = row.Text(ColPayKeyNo);
        ShpRec.ShpDate = row.Text(ColShpDate);
        ShpRec.ArvExpDate = row.Text(ColArvExpDate);
        ShpRec.ShpVal = Num(row, ColShpVal);
    }
    ShpRec.ShpNo = 0;
    ShpRec.BunoCount = 0;
    ShpRec.PayKeySubNo = 0;

    bool failed = false;
    const double price = GetUnitPrice(accNo, Int16Of(accSubNo), Int16Of(srcShpSubNo), &failed);
    if (failed)
        return false;
    const bool yen = TrimAsciiBlanks(ShpRec.CurrCD).empty();
    if (yen)
        ShpRec.Tan = price;
    else
        ShpRec.GaiTan = price;
    if (order.Field("OdrType").toDouble() == 0)
        ShpRec.DenKBN = 0;   // basic method: waits for its instruction

    const std::string kind = std::to_string(GetCustFrcKBN(RTrimAsciiBlanks(row.Text(ColCustCD)), &failed));
    if (failed)
        return false;
    if (yen) {
        ShpRec.ShpKin = RoundByKind(ShpRec.Tan * ShpRec.ShpVal, kind);
        ShpRec.GaiKin = 0;
    } else {
        ShpRec.ShpKin = 0;
        ShpRec.GaiKin = RoundToSpec(ShpRec.GaiTan * ShpRec.ShpVal, kind, "12.3");
    }
    ShpRec.AnsVal = ShpRec.ShpVal;
    ShpRec.AnsLimDate = "";
    ShpRec.AnsLimUmu = 1;
    ShpRec.AnsMark = "1";

    if (!DBExecute(ShipmentInsertSql(ShpRec)))
        return false;

    if (!remainder) {
        const Variant newNo(static_cast<double>(ShpRec.ShpSubNo));
        row[ColShpSubNo] = Variant(std::to_string(ShpRec.ShpSubNo));
        row[ColOrgShpKBN] = row[ColShpKBN];
        row[ColOrgPayKeyNo] = row[ColPayKeyNo];
        row[ColOrgShpDate] = row[ColShpDate];
        row[ColOrgArvExpDate] = row[ColArvExpDate];
        row[ColOrgShpVal] = row[ColShpVal];
        row[ColSrcShpSubNo] = newNo;
        r.written = true;
    }
    return true;
}

bool UpdateShipmentFromRow(EntryRow& r)
{
    ListRowValues& row = r.values;
    const double accNo = Num(row, ColAccNo);
    const double accSubNo = Num(row, ColAccSubNo);
    const double shpSubNo = Num(row, ColShpSubNo);
    const double q = Num(row, ColShpVal);

    const OneRow line = ReadOneRow("SELECT CustCD, CurrCD, Tan, GaiTan FROM QVSP0010"
                                   + LiveLineWhere(accNo, accSubNo, shpSubNo));
    if (line.failed())
        return false;
    if (!line.found()) {
        ShowLineDataMissing(accNo, accSubNo, shpSubNo, kShpStsNotShipped, kFileDescription);
        return false;
    }
    const std::string custCD = line.Field("CustCD").toString();
    const bool yen = TrimAsciiBlanks(line.Field("CurrCD").toString()).empty();

    bool failed = false;
    const std::int16_t priceKind = GetCustTankaSaiyoKBN(custCD, &failed);
    if (failed)
        return false;
    double price = 0;
    if (priceKind == 0) {
        price = line.Field(yen ? "Tan" : "GaiTan").toDouble();
    } else {
        RecordsetPtr product = OpenOrderProduct(accNo, &failed);
        const bool found = product && !RsEOF(product);
        if (found)
            price = MasterUnitPrice(product->Field("AccTan").toDouble(), product->Field("SwichTan").toDouble(),
                                    product->Field("SwichDay").toString(),
                                    RTrimAsciiBlanks(row.Text(ColArvExpDate)));
        if (!RsClose(product) || failed)
            return false;
        if (!found) {
            // Checked by the row's validation; gone since.
            ShowMsg(7);
            return false;
        }
    }
    const std::string kind = std::to_string(GetCustFrcKBN(RTrimAsciiBlanks(row.Text(ColCustCD)), &failed));
    const std::string printKbn = DBLookup("NohinPrintKBN", "QVMT0040", "CustCD = " + SqlText(custCD), &failed);
    if (failed)
        return false;
    const double amount = price * q;

    // The kind goes in as the number the cell holds, never as raw text, and
    // a line another desk shipped meanwhile is left alone.
    std::string sql = "UPDATE QVSP0010 SET ShpKBN = " + NumSql(Int16Of(Num(row, ColShpKBN)))
                      + ", PayKeyNo = " + SqlText(row.Text(ColPayKeyNo))
                      + ", ShpDate = " + SqlText(RTrimAsciiBlanks(row.Text(ColShpDate)))
                      + ", ArvExpDate = " + SqlText(RTrimAsciiBlanks(row.Text(ColArvExpDate)));
    if (yen)
        sql += ", ShpKin = " + NumSql(RoundByKind(amount, kind)) + ", GaiKin = 0";
    else
        sql += ", ShpKin = 0, GaiKin = " + NumSql(RoundToSpec(amount, kind, "12.3"));
    sql += std::string(", PrintFlg = ") + (printKbn == "0" ? "4" : "0") + ", ShpVal = " + NumSql(q) + ", "
           + Stamps() + LiveLineWhere(accNo, accSubNo, shpSubNo) + " AND ShpSts = "
           + std::to_string(kShpStsNotShipped);
    if (!g_txn.ExecuteOne(sql, row, kShpStsNotShipped))
        return false;

    row[ColOrgShpKBN] = row[ColShpKBN];
    row[ColOrgPayKeyNo] = row[ColPayKeyNo];
    row[ColOrgShpDate] = row[ColShpDate];
    row[ColOrgArvExpDate] = row[ColArvExpDate];
    row[ColOrgShpVal] = row[ColShpVal];
    r.written = true;
    return true;
}

bool IsPayKeyNoFree(const std::string& custCD, const std::string& odrNo, const std::string& payKeyNo, bool* failed)
{
    bool found = false;
    Variant ignored;
    if (!DBScalar("SELECT PayKeyNo FROM QVSP0010 WHERE CustCD = " + SqlText(custCD) + " AND OdrNo = "
                      + SqlText(odrNo) + " AND PayKeyNo = " + SqlText(payKeyNo)
                      + " AND ShpSts = 3 AND ShpVal > 0 AND DpoFlg = 0",
                  ignored, &found)) {
        if (failed)
            *failed = true;
        return false;
    }
    return !found;
}

std::string GetAccBiko(const ListRowValues& row, bool* failed)
{
    const std::string text = RemarkSourceText(CompanyInfo.AccBikoKBN % 10, row, false, failed);
    // The kana remark takes single-byte text only.
    return HasDoubleByte(text) ? std::string() : text;
}

std::string GetKanAccBiko(const ListRowValues& row, bool* failed)
{
    const std::string text = RemarkSourceText(CompanyInfo.AccBikoKBN / 10, row, true, failed);
    return RTrimAsciiBlanks(Utf8Left(ToWideText(text), 25));
}

bool RegisterShipment(const EntryRow& r, const EntryRow* next, int& remaindersAdded, const ShowCell& showCell)
{
    const ListRowValues& row = r.values;
    const double accNo = Num(row, ColAccNo);
    const double accSubNo = Num(row, ColAccSubNo);
    const double shpSubNo = Num(row, ColShpSubNo);
    const double q = Num(row, ColShpVal);

    // 1-2. The order takes the quantity.
    RecordsetPtr order =
        DBOpenRecordset("SELECT ShpCount, ShpVal, ZanVal, IndKBN, OdrType FROM QVAC0010" + OrderWhere(accNo), true);
    if (!order || RsEOF(order))
        return false;
    double orderShp = 0, orderZan = 0;
    if (!NumberPresent(order, "QVAC0010", "ShpVal", orderShp) || !NumberPresent(order, "QVAC0010", "ZanVal", orderZan))
        return false;
    const double odrType = Fld(order, "OdrType");
    if (!RsClose(order))
        return false;
    const double remain = Round4(orderZan - q);
    // ShpCount is left as it stands: the change program's cancellation
    // counts it down for a line of quantity 0.
    if (!g_txn.ExecuteOne("UPDATE QVAC0010 SET ShpVal = " + NumSql(Round4(orderShp + q)) + ", ZanVal = " + NumSql(remain)
                        + ", ShpSts = " + (remain > 0 ? "2" : "3") + ", " + Stamps() + OrderWhere(accNo),
                    row, kShpStsNotShipped))
        return false;

    // 3-4. The order line.
    RecordsetPtr ol = DBOpenRecordset("SELECT ShpVal FROM QVAC0020" + OrderLineWhere(accNo, accSubNo), true);
    if (!ol || RsEOF(ol))
        return false;
    double lineShp = 0;
    if (!NumberPresent(ol, "QVAC0020", "ShpVal", lineShp) || !RsClose(ol))
        return false;
    if (!g_txn.ExecuteOne("UPDATE QVAC0020 SET ShpVal = " + NumSql(Round4(lineShp + q)) + ", " + Stamps()
                        + OrderLineWhere(accNo, accSubNo),
                    row, kShpStsNotShipped))
        return false;

    // 5. Split-delivery count: after the order's lines shipped so far.
    Variant maxBuno;
    if (!DBScalar("SELECT MAX(BunoCount) AS MaxBunoCount FROM QVSP0010 WHERE AccNo = " + SqlNumber(accNo)
                      + " AND ShpSts >= 3 AND DpoFlg = 0",
                  maxBuno))
        return false;
    const double bunoCount = maxBuno.isNull() ? 1 : maxBuno.toDouble() + 1;

    // 6. The line.
    RecordsetPtr line = DBOpenRecordset("SELECT * FROM QVSP0010" + LiveLineWhere(accNo, accSubNo, shpSubNo), true);
    if (!line || RsEOF(line))
        return false;
    const std::string custCD = Txt(line, "CustCD");
    const std::string odrNo = Txt(line, "OdrNo");
    const bool yen = TrimAsciiBlanks(Txt(line, "CurrCD")).empty();
    const double ansLimUmu = Fld(line, "AnsLimUmu");
    const double denKbn = Fld(line, "DenKBN");
    const std::string readKey = Txt(line, "PayKeyNo");
    bool failed = false;
    const std::int16_t custKind = GetCustKBN(custCD, &failed);

    // 7. Unit price.
    const std::int16_t priceKind = GetCustTankaSaiyoKBN(custCD, &failed);
    if (failed)
        return false;
    double price = 0;
    if (priceKind == 0) {
        if (!NumberPresent(line, "QVSP0010", yen ? "Tan" : "GaiTan", price))
            return false;
    }
    if (!RsClose(line))
        return false;
    if (priceKind != 0) {
        RecordsetPtr product = OpenOrderProduct(accNo, &failed);
        const bool found = product && !RsEOF(product);
        if (found)
            price = MasterUnitPrice(product->Field("AccTan").toDouble(), product->Field("SwichTan").toDouble(),
                                    product->Field("SwichDay").toString(),
                                    RTrimAsciiBlanks(row.Text(ColArvExpDate)));
        if (!RsClose(product) || failed)
            return false;
        if (!found) {
            // Checked by the row's validation; gone since.
            ShowMsg(7);
            return false;
        }
    }

    // 8. The slip number, drawn before the key checks so a conflict gives
    // it back through the rollback too.
    PriorPayKeyNo = readKey;
    const double slip = NextShipSlipNo();
    ShpInfProcKind = 1;

    // 9-10. The delivery key.
    std::string key = TrimAsciiBlanks(readKey);
    if (key.find('+') != std::string::npos)
        StripPayKeySuffix(key);
    std::int16_t keySubNo = 0;
    if (odrType == 1) {
        // Every line of the customer's order whose key begins with the base
        // key counts, whatever its status or flag.
        Variant maxSub;
        if (!DBScalar("SELECT MAX(PayKeySubNo) AS MaxPayKeySubNo FROM QVSP0010 WHERE CustCD = " + SqlText(custCD)
                          + " AND OdrNo = " + SqlText(odrNo) + " AND PayKeyNo Like '"
                          + SqlLikeEscape(SqlQuote(key)) + "*'",
                      maxSub))
            return false;
        keySubNo = maxSub.isNull() ? 1 : Int16Of(maxSub.toDouble() + 1);
        AppendPayKeySuffix(key, keySubNo, slip, custKind);
    }

    // 11. A key a shipped line of the customer's order carries already.
    if (denKbn == 2 || denKbn == 15) {
        const bool free = IsPayKeyNoFree(custCD, odrNo, RTrimAsciiBlanks(key), &failed);
        if (failed)
            return false;
        if (!free) {
            Show(showCell, r, ColPayKeyNo);
            ShowMsg(11);
            return false;
        }
    }

    // 12. The line is registered, only while it is still unshipped.
    if (slip < 1)
        return false;
    const std::string frc = std::to_string(GetCustFrcKBN(custCD, &failed));
    const std::string van =
        DBLookup("VANCD", "QVMT0040", "CustCD = " + SqlText(RTrimAsciiBlanks(custCD)), &failed);
    const std::string printKbn = DBLookup(
        "NohinPrintKBN", "QVMT0040", "CustCD = " + SqlText(RTrimAsciiBlanks(row.Text(ColCustCD))), &failed);
    const int kanaDigit = CompanyInfo.AccBikoKBN % 10;
    const int kanjiDigit = CompanyInfo.AccBikoKBN / 10;
    const std::string accBiko = InRemarkRange(kanaDigit) ? GetAccBiko(row, &failed) : std::string();
    const std::string kanAccBiko = InRemarkRange(kanjiDigit) ? GetKanAccBiko(row, &failed) : std::string();
    if (failed)
        return false;

    const std::string bunoKbn = remain > 0 ? "2" : (bunoCount != 1 ? "3" : "1");
    std::string sql = "UPDATE QVSP0010 SET PayKeyNo = " + SqlText(key) + ", BunoKBN = " + SqlText(bunoKbn)
                      + ", BunoCount = " + NumSql(bunoCount);
    if (odrType == 1)
        sql += ", PayKeySubNo = " + std::to_string(keySubNo);
    sql += ", ShpVal = " + NumSql(q);
    const double amount = price * q;
    if (yen)
        sql += ", Tan = " + NumSql(price) + ", ShpKin = " + NumSql(RoundByKind(amount, frc))
               + ", GaiTan = 0, GaiKin = 0";
    else
        sql += ", Tan = 0, ShpKin = 0, GaiTan = " + NumSql(price)
               + ", GaiKin = " + NumSql(RoundToSpec(amount, frc, "12.3"));
    if (ansLimUmu == 1)
        sql += ", AnsVal = 0, AnsLimDate = ''";
    if (InRemarkRange(kanaDigit))
        sql += ", AccBiko = " + SqlText(accBiko);
    if (InRemarkRange(kanjiDigit))
        sql += ", KanAccBiko = " + SqlText(kanAccBiko);
    if (van.rfind("103235", 0) == 0) {
        const bool early = row.Text(ColArvExpDate) < row.Text(ColLimDate);
        sql += ", Biko = " + SqlText(early ? "  1" : "") + ", OdrBarCD = " + SqlText(denKbn == 15 ? "10" : "00");
    }
    sql += ", ShpNo = " + SqlNumber(slip) + ", ShpSts = 3, PrintFlg = " + (printKbn == "0" ? "4" : "0") + ", "
           + Stamps() + LiveLineWhere(accNo, accSubNo, shpSubNo) + " AND ShpSts = "
           + std::to_string(kShpStsNotShipped);
    if (!g_txn.ExecuteOne(sql, row, kShpStsNotShipped))
        return false;

    // 13. The remainder line, for the order line's instruction that no open
    // line and not the next row of the list covers.
    if (!(remain > 0))
        return true;
    double rest = 0;
    if (!GetRemainingIndVal(accNo, Int16Of(accSubNo), rest))
        return false;
    if (rest <= 0)
        return true;
    const bool openLine = DBExists("SELECT AccNo FROM QVSP0010 WHERE AccNo = " + SqlNumber(accNo)
                                   + " AND AccSubNo = " + SqlNumber(accSubNo) + " AND ShpSts = 1 AND DpoFlg = 0");
    if (DBLastFailed())
        return false;
    if (openLine)
        return true;
    if (next && SameNumber(next->values, ColAccNo, accNo) && SameNumber(next->values, ColAccSubNo, accSubNo)
        && !SameNumber(next->values, ColShpSubNo, shpSubNo))
        return true;
    EntryRow copy = r;
    if (!InsertShipmentRecordCopy(copy, rest, true))
        return false;
    ++remaindersAdded;
    return true;
}

// ---- the run ---------------------------------------------------------------------------

namespace {

// The edits of a row (a copy saved, or changed values written) in their own
// transaction. The row takes its new line number and saved values only once
// they are committed: a rolled-back copy must stay a copy, or the list would
// name a line that does not exist.
bool SaveRow(EntryRow& r, bool isNew)
{
    if (!g_txn.Begin())
        return false;
    EntryRow saved = r;
    const bool ok = isNew ? InsertShipmentRecordCopy(saved, 0, false) : UpdateShipmentFromRow(saved);
    if (!ok || !g_txn.Commit())
        return false;
    r = std::move(saved);
    if (isNew)
        ++g_counts.added;
    else
        ++g_counts.changed;
    return true;
}

// The registration of a selected row in its own transaction.
bool RegisterRow(const EntryRow& r, const EntryRow* next, const RegistrationSetup& setup, const ShowCell& showCell)
{
    const ListRowValues& row = r.values;
    if (!g_txn.Begin(&g_counts.edi))
        return false;
    // Another desk may have shipped the line since the list was read; then
    // nothing is written for it, no EDI record either.
    if (!g_txn.LineAsListed(row, kShpStsNotShipped))
        return false;
    // The check before the transaction read the order without the lock:
    // another desk may have shipped against it since. Made again on the
    // order as it stands under the lock, it decides.
    const OverShipment now = EvaluateOverShipment(row);
    if (!now.orderFound)
        return false;
    if (now.over) {
        // Its message waits until the transaction has rolled back, so no
        // box is up while the row holds the database's write lock and its
        // files.
        g_txn.RollbackIfOpen();
        ShowOverShipment(r, now, showCell);
        return false;
    }
    int remainders = 0;
    if (!RegisterShipment(r, next, remainders, showCell))
        return false;

    const EdiLine line = EdiLineFromTexts(row.Text(ColAccNo), row.Text(ColAccSubNo), row.Text(ColShpSubNo),
                                          row.Text(ColCustCD));
    SalesCancelFlag = 0;
    bool failed = false;
    const bool books = IsShipmentSalesCustomer(line.CustCD, &failed);
    if (failed)
        return false;
    if (books && InsertShipmentSales(line.AccNo, line.AccSubNo, line.ShpSubNo, 0, setup.company, StampPGName)
                     != kSalesBooked)
        return false;
    if (!WriteDeliveryInfoRecord(line, setup.writers, g_counts.edi.nohin))
        return false;
    if (!WriteShipmentInfoRecord(line, setup.writers, g_counts.edi.shpInf))
        return false;
    if (!g_txn.Commit())
        return false;
    g_counts.added += remainders;
    ++g_counts.registered;
    return true;
}

// One row of the run; false stops it. Any error that no step reported
// stops the run too, after its box.
bool RunRow(std::vector<EntryRow>& rows, std::size_t i, const RegistrationSetup& setup, RegistrationOutcome& out)
{
    EntryRow& r = rows[i];
    ListRowValues& row = r.values;
    const auto showCell = [&](const EntryCell& c) {
        out.focus = c;
        if (setup.showCell)
            setup.showCell(c);
    };
    RowValues = row;
    ShpInfProcKind = ProcKindForRowState(row.Text(ColRowState), 1, ShpInfProcKind);

    int col = 0;
    if (!ValidateGridRow(r, col, showCell)) {
        out.validationStop = true;
        out.failedAccNo = Num(row, ColAccNo);
        out.failedAccSubNo = Num(row, ColAccSubNo);
        out.failedShpSubNo = Num(row, ColShpSubNo);
        out.failedCol = col;
        return false;
    }
    if (IsGridRowNew(row)) {
        if (!SaveRow(r, true))
            return false;
    } else if (IsGridRowChanged(row)) {
        if (!SaveRow(r, false))
            return false;
    }
    RowValues = row;
    if (!r.selected)
        return true;
    if (!CheckOverShipment(r, showCell))
        return false;
    const EntryRow* next = i + 1 < rows.size() ? &rows[i + 1] : nullptr;
    return RegisterRow(r, next, setup, showCell);
}

} // namespace

RegistrationOutcome RegisterShipments(std::vector<EntryRow>& rows, const RegistrationSetup& setup)
{
    RegistrationOutcome out;
    g_counts = {};
    g_txn.Reset();
    PublishCounts();
    TakeStamps();

    for (std::size_t i = 0; i < rows.size(); ++i) {
        bool ok = false;
        try {
            ok = RunRow(rows, i, setup, out);
        } catch (const std::exception& e) {
            g_txn.RollbackIfOpen();
            SetRuntimeError(kErrInvalidCall, e.what());
            ShowErrMsg(kFileDescription, "出荷登録");
        }
        if (!ok) {
            // Only an open transaction is rolled back: after a failed begin
            // there is nothing to undo and no second box to show. The row's
            // EDI records go with it, and the counts with them.
            g_txn.RollbackIfOpen();
            out.stopped = true;
        }
        PublishCounts();
        if (out.stopped)
            break;
    }
    g_txn.EndRun();

    const bool anyCount = g_counts.added || g_counts.changed || g_counts.registered || g_counts.edi.shpInf
                          || g_counts.edi.nohin;
    if (!out.stopped) {
        if (!anyCount) {
            ShowMsg(0, "追加、変更されたもの、出荷選択されたものはありません");
            return out;
        }
        ShowRegistrationSummary(false);
        out.reload = true;
        out.result = true;
        return out;
    }
    // A line another desk got to first, a record that could not be taken
    // back and a stop a box of its own announced are always told, also
    // when the run had done nothing before.
    const std::string note = g_txn.RunNote();
    if (anyCount || !note.empty() || g_txn.ReportedStop()) {
        ShowRegistrationSummary(true, note);
        out.reload = anyCount;
    }
    return out;
}

RegistrationOutcome RunRegistration(std::vector<EntryRow>& rows, const RegistrationSetup& setup)
{
    if (rows.empty()) {
        ShowMsg(22);
        return {};
    }
    return RegisterShipments(rows, setup);
}

// ---- the result box -----------------------------------------------------------------------

std::string RegistrationSummaryText(bool aborted, int added, int changed, int registered, int shpInf, int nohin,
                                    const std::string& runNote)
{
    const std::string cr = "\r";
    std::string t = cr;
    if (!runNote.empty())
        t += runNote + cr + cr;
    t += (aborted ? "ここまでの処理結果は、以下の通りです。" : "処理結果は、以下の通りです。") + cr + cr + cr;
    t += ResultCountLine("追加された件数    ", added) + cr + cr;
    t += ResultCountLine("変更された件数    ", changed) + cr + cr;
    t += ResultCountLine("出荷登録された件数", registered) + cr;
    t += "――――――――――――――――" + cr;
    t += ResultCountLine("出荷情報作成件数  ", shpInf) + cr;
    t += ResultCountLine("納品情報作成件数  ", nohin) + cr + cr + cr;
    t += "＜補足説明＞" + cr;
    t += "出荷情報、納品情報の作成件数は、得意先ごとの設定により" + cr;
    t += "出荷登録された件数より少なくなることがあります";
    return t;
}

void ShowRegistrationSummary(bool aborted, const std::string& runNote)
{
    ShowMsg(aborted ? 95 : 14, RegistrationSummaryText(aborted, AddedCount, ChangedCount, RegisteredCount,
                                                       ShpInfCount, NohinCount, runNote));
}

} // namespace entry

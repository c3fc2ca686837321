#include "bSales.h"

#include "bDAO.h"
#include "bDbRow.h"
#include "bRecords.h"
#include "bValue.h"


namespace {

std::string Text(const Variant& v)
{
    return v.isNull() ? std::string() : v.toString();
}

// A 16-bit whole number of a column (rounded half to even); 0 for Null, a
// text that is no number, or a value outside the 16-bit range.
std::int16_t Int16(const Variant& v)
{
    return VariantInt16(v).value_or(0);
}

// Opens the query and hands its first row to `take`. False when the query
// failed, the row is missing, or the result could not be closed.
template <class Take>
bool ReadRow(const std::string& sql, Take take)
{
    RecordsetPtr rs = DBOpenRecordset(sql, true);
    if (!rs)
        return false;
    const bool found = !RsEOF(rs);
    if (found)
        take(*rs);
    return RsClose(rs) && found;
}

} // namespace

int InsertShipmentSales(double accNo, std::int16_t accSubNo, std::int16_t shpSubNo,
                        double kenSeqNo, const SalesCompanyValues& company,
                        const std::string& programId)
{
    const SalesStamp stamp = CurrentSalesStamp(programId);
    const std::string lineKey = "AccNo = " + DecimalText(accNo) +
                                " And AccSubNo = " + std::to_string(accSubNo) +
                                " And ShpSubNo = " + std::to_string(shpSubNo);

    SalesOrderValues order;
    if (!ReadRow("Select TanKBN, ConsKBN, TaxKBN From QVAC0010 Where AccNo = " + DecimalText(accNo),
                 [&](const Recordset& rs) {
                     order.TanKBN = Text(rs.Field("TanKBN"));
                     order.ConsKBN = Int16(rs.Field("ConsKBN"));
                     order.TaxKBN = Int16(rs.Field("TaxKBN"));
                 }))
        return kSalesFailed;

    ShipmentRec line;
    if (!ReadRow("Select * From QVSP0010 Where " + lineKey, [&](const Recordset& rs) {
            for (int i = 0; i < rs.FieldCount(); ++i)
                SetShipmentColumn(line, rs.FieldName(i), rs.Field(i));
        }))
        return kSalesFailed;

    double seqNo = 0;
    if (!ReadRow("Select Max(SeqNo) As MaxSeqNo From QVUA0010 Where " + lineKey,
                 [&](const Recordset& rs) {
                     const Variant v = rs.Field(0);
                     seqNo = v.isNull() ? 0 : v.toDouble();
                 }))
        return kSalesFailed;
    seqNo += 1;

    SalesCustomerValues customer;
    if (!ReadRow("Select SalKBN, CloseDay, FrcKBN, TaxFrcKBN, AskCustCD From QVMT0040 Where CustCD = '" +
                     SqlQuote(line.CustCD) + "' And DpoFlg = 0",
                 [&](const Recordset& rs) {
                     customer.SalKBN = Int16(rs.Field("SalKBN"));
                     customer.CloseDay = Int16(rs.Field("CloseDay"));
                     customer.FrcKBN = Text(rs.Field("FrcKBN"));
                     customer.TaxFrcKBN = Text(rs.Field("TaxFrcKBN"));
                     customer.AskCustCD = Text(rs.Field("AskCustCD"));
                 }))
        return kSalesFailed;
    if (customer.SalKBN != 0)
        return kSalesBooked;

    const SalesRec rec = ComposeShipmentSales(line, accNo, accSubNo, shpSubNo, seqNo, kenSeqNo, order,
                                              customer, company, SalesCancelFlag == 1, stamp);
    const std::string sql = BuildSalesInsertSql(rec);
    if (sql.empty() || !DBExecute(sql))
        return kSalesFailed;
    return kSalesBooked;
}

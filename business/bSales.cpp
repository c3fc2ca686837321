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

} // namespace

int InsertShipmentSales(double accNo, std::int16_t accSubNo, std::int16_t shpSubNo,
                        double kenSeqNo, const SalesCompanyValues& company,
                        const std::string& programId)
{
    const SalesStamp stamp = CurrentSalesStamp(programId);
    const std::string lineKey = "AccNo = " + DecimalText(accNo) +
                                " And AccSubNo = " + std::to_string(accSubNo) +
                                " And ShpSubNo = " + std::to_string(shpSubNo);

    // Each read needs its row: a missing one fails the booking like a failed
    // query or close.
    const OneRow orderRow =
        ReadOneRow("Select TanKBN, ConsKBN, TaxKBN From QVAC0010 Where AccNo = " + DecimalText(accNo));
    if (!orderRow.found())
        return kSalesFailed;
    SalesOrderValues order;
    order.TanKBN = Text(orderRow.Field("TanKBN"));
    order.ConsKBN = Int16(orderRow.Field("ConsKBN"));
    order.TaxKBN = Int16(orderRow.Field("TaxKBN"));

    const OneRow lineRow = ReadOneRow("Select * From QVSP0010 Where " + lineKey);
    if (!lineRow.found())
        return kSalesFailed;
    ShipmentRec line;
    for (int i = 0; i < lineRow.row->FieldCount(); ++i)
        SetShipmentColumn(line, lineRow.row->FieldName(i), lineRow.Field(i));

    const OneRow seqRow = ReadOneRow("Select Max(SeqNo) As MaxSeqNo From QVUA0010 Where " + lineKey);
    if (!seqRow.found())
        return kSalesFailed;
    const Variant maxSeqNo = seqRow.Field(0);
    const double seqNo = (maxSeqNo.isNull() ? 0 : maxSeqNo.toDouble()) + 1;

    const OneRow customerRow =
        ReadOneRow("Select SalKBN, CloseDay, FrcKBN, TaxFrcKBN, AskCustCD From QVMT0040 Where CustCD = '" +
                   SqlQuote(line.CustCD) + "' And DpoFlg = 0");
    if (!customerRow.found())
        return kSalesFailed;
    SalesCustomerValues customer;
    customer.SalKBN = Int16(customerRow.Field("SalKBN"));
    customer.CloseDay = Int16(customerRow.Field("CloseDay"));
    customer.FrcKBN = Text(customerRow.Field("FrcKBN"));
    customer.TaxFrcKBN = Text(customerRow.Field("TaxFrcKBN"));
    customer.AskCustCD = Text(customerRow.Field("AskCustCD"));
    if (customer.SalKBN != 0)
        return kSalesBooked;

    const SalesRec rec = ComposeShipmentSales(line, accNo, accSubNo, shpSubNo, seqNo, kenSeqNo, order,
                                              customer, company, SalesCancelFlag == 1, stamp);
    const std::string sql = BuildSalesInsertSql(rec);
    if (sql.empty() || !DBExecute(sql))
        return kSalesFailed;
    return kSalesBooked;
}

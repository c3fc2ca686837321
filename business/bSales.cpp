/*
 * Books one sales row for a shipment line. It reads the order, the line, the line's highest sales
 * sequence number and the live customer, and turns them into value structs. It hands those to
 * ComposeShipmentSales and executes the INSERT text that BuildSalesInsertSql makes from the
 * result. Each read runs only when the read before it found its row, so the first missing or
 * failed one ends the booking with kSalesFailed. A customer whose SalKBN is not 0 ends it with
 * kSalesBooked and nothing written.
 */
#include "bSales.h"

#include "bDAO.h"
#include "bDbRow.h"
#include "bRecords.h"
#include "bValue.h"


namespace {

std::string Text(const Variant& v)
{
    // A Null column becomes empty text, whatever toString would give for it.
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
    // The stamp is taken once, before any read, so the program, date and time columns of the row
    // all come from one moment.
    const SalesStamp stamp = CurrentSalesStamp(programId);
    // The line's condition, shared by the QVSP0010 and the QVUA0010 reads: AccNo goes through
    // DecimalText, the two sub numbers through to_string.
    const std::string lineKey = "AccNo = " + DecimalText(accNo) +
                                " And AccSubNo = " + std::to_string(accSubNo) +
                                " And ShpSubNo = " + std::to_string(shpSubNo);

    // Each read needs its row: a missing one fails the booking like a failed
    // query or close.
    const OneRow orderRow =
        ReadOneRow("Select TanKBN, ConsKBN, TaxKBN From QVAC0010 Where AccNo = " + DecimalText(accNo));
    // An empty OneRow is not found, so a failed or missing order also leaves seqRow empty; the
    // single check on seqRow covers all three reads.
    const OneRow lineRow = orderRow.found() ? ReadOneRow("Select * From QVSP0010 Where " + lineKey) : OneRow();
    const OneRow seqRow = lineRow.found()
        ? ReadOneRow("Select Max(SeqNo) As MaxSeqNo From QVUA0010 Where " + lineKey) : OneRow();
    if (!seqRow.found())
        return kSalesFailed;
    ShipmentRec line;
    // Every column of the line row is handed over by name; SetShipmentColumn decides which names
    // fill the ShipmentRec.
    for (int i = 0; i < lineRow.row->FieldCount(); ++i)
        SetShipmentColumn(line, lineRow.row->FieldName(i), lineRow.Field(i));
    const Variant maxSeqNo = seqRow.Field(0);
    // A line with no sales rows yet gets Max Null and so SeqNo 1; a line whose rows go up to 4
    // gets 5.
    const double seqNo = (maxSeqNo.isNull() ? 0 : maxSeqNo.toDouble()) + 1;

    const OneRow customerRow =
        ReadOneRow("Select SalKBN, CloseDay, FrcKBN, TaxFrcKBN, AskCustCD From QVMT0040 Where CustCD = '" +
                   SqlQuote(line.CustCD) + "' And DpoFlg = 0");
    if (!customerRow.found())
        return kSalesFailed;
    const SalesOrderValues order{.TanKBN = Text(orderRow.Field("TanKBN")),
                                 .ConsKBN = Int16(orderRow.Field("ConsKBN")),
                                 .TaxKBN = Int16(orderRow.Field("TaxKBN"))};
    const SalesCustomerValues customer{.SalKBN = Int16(customerRow.Field("SalKBN")),
                                       .CloseDay = Int16(customerRow.Field("CloseDay")),
                                       .FrcKBN = Text(customerRow.Field("FrcKBN")),
                                       .TaxFrcKBN = Text(customerRow.Field("TaxFrcKBN")),
                                       .AskCustCD = Text(customerRow.Field("AskCustCD"))};
    // Only a customer with SalKBN 0 books sales at shipment; any other value ends the booking as
    // done, with no row.
    if (customer.SalKBN != 0)
        return kSalesBooked;

    const SalesRec rec = ComposeShipmentSales(line, accNo, accSubNo, shpSubNo, seqNo, kenSeqNo, order,
                                              customer, company, SalesCancelFlag == 1, stamp);
    const std::string sql = BuildSalesInsertSql(rec);
    // An empty text means a number of the row was not finite, and the INSERT is then not tried at
    // all.
    if (sql.empty() || !DBExecute(sql))
        return kSalesFailed;
    return kSalesBooked;
}

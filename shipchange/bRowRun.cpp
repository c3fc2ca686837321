/*
 * Implements the row helpers and the single open transaction shared by the list runs. Num reads a
 * column as a number, or takes the leading number of its text. The WHERE helpers match live rows
 * only. RowTransaction tracks whether its transaction is open, so that a rollback is issued at
 * most once. It also keeps the first line another desk changed.
 */
#include "bRowRun.h"

#include "LeadingNumber.h"
#include "bConfirmState.h"
#include "bLineGuard.h"
#include "bDbRow.h"
#include "bValue.h"

namespace rowrun {

double Num(const ListRowValues& row, int col)
{
    const Variant& v = row[col];
    if (v.isNumber())
        return v.toDouble();
    return LeadingNumber(v.toString());
}

std::int16_t Int16Of(double v) { return ToInt16Saturated(v); }

std::string NumSql(double v) { return DecimalText(v); }

std::string Stamps()
{
    return "UpdPGName = " + SqlText(StampPGName) + ", UpdDate = " + SqlText(StampDate)
           + ", UpdTime = " + SqlText(StampTime);
}

std::string OrderWhere(double accNo) { return " WHERE AccNo = " + SqlNumber(accNo) + " AND DpoFlg = 0"; }

std::string OrderLineWhere(double accNo, double accSubNo)
{
    return " WHERE AccNo = " + SqlNumber(accNo) + " AND AccSubNo = " + SqlNumber(accSubNo) + " AND DpoFlg = 0";
}

double Fld(const RecordsetPtr& rs, const char* name) { return rs->Field(name).toDouble(); }
std::string Txt(const RecordsetPtr& rs, const char* name) { return rs->Field(name).toString(); }

void RowTransaction::Reset()
{
    open_ = false;
    changedLine_.clear();
}

bool RowTransaction::Begin()
{
    open_ = DBBeginTrans();
    return open_;
}

// A failure the engine recorded earlier refuses the commit and leaves open_ set, so the caller's
// RollbackIfOpen still undoes the transaction.
bool RowTransaction::Commit()
{
    if (DBTransactionFailed() || !DBCommitTrans())
        return false;
    open_ = false;
    return true;
}

void RowTransaction::RollbackIfOpen()
{
    // The engine may have ended the transaction itself (a commit refused
    // for want of disk): rolling back then would only show a second box.
    if (open_ && DBInTransaction())
        DBRollback();
    open_ = false;
}

void RowTransaction::NoteChangedLine(const ListRowValues& row, int expectedShpSts)
{
    // Only the first stale line is kept until Reset; later ones in the run leave the note
    // unchanged.
    if (changedLine_.empty())
        changedLine_ = ChangedLineNote(Num(row, ColAccNo), Num(row, ColAccSubNo), Num(row, ColShpSubNo),
                                       expectedShpSts);
}

bool RowTransaction::ExecuteOne(const std::string& sql, const ListRowValues& row, int expectedShpSts)
{
    // Stale means no row matched the expected state and is noted as another desk's change. Failed
    // returns false without a note, so a database error is never reported as a changed line.
    switch (DBExecuteExpect(sql, 1)) {
    case DBRowsResult::Done:
        return true;
    case DBRowsResult::Stale:
        NoteChangedLine(row, expectedShpSts);
        return false;
    case DBRowsResult::Failed:
        break;
    }
    return false;
}

} // namespace rowrun

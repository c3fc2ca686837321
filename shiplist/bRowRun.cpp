#include "bRowRun.h"

#include "LeadingNumber.h"
#include "MsgBox.h"
#include "NohinHandOver.h"
#include "ProgramEnd.h"
#include "bLineGuard.h"
#include "bDbRow.h"
#include "bRunState.h"
#include "bValue.h"

#include <climits>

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
    section_.reset();
    open_ = false;
    changedLine_.clear();
    kept_.clear();
    reportedStop_ = false;
    counts_ = nullptr;
}

bool RowTransaction::Begin(EdiCounts* counts)
{
    // A program asked to end begins no further row.
    EndProgramIfRequested();
    open_ = RegisterRowRun() && DBBeginTrans();
    if (open_) {
        // From here until its files are let go the row holds the write lock:
        // its boxes wait, and a request to end waits for the row's end.
        if (!section_)
            section_.emplace();
        BeginRowRecords();
        counts_ = counts;
        if (counts)
            countsAtBegin_ = *counts;
        deliveryWrittenAtBegin_ = DeliveryFileWritten;
    }
    return open_;
}

bool RowTransaction::Commit()
{
    if (DBTransactionFailed() || !PrepareRowCommit())
        return false;
    // A commit the engine reports as failed may stand all the same (its
    // box is shown): the records stay with a row the database holds.
    if (!DBCommitTrans() && (DBInTransaction() || !RowCommittedAfterAll()))
        return false;
    KeepRowRecords();
    open_ = false;
    section_.reset();
    return true;
}

void RowTransaction::EndRun()
{
    RollbackIfOpen();
    FinishRowRecordsOfRun();
}

void RowTransaction::RollbackIfOpen()
{
    if (!open_)
        return;
    open_ = false;
    // Whatever the database did not commit must not reach a customer: the
    // row's records come out again, through the holds the row still has,
    // before the database lets its write lock go (a program killed in
    // between leaves the files and the database as they were before the
    // row); the counts and the hand-over flag go back to what the files now
    // hold.
    const std::vector<NotedRecord> kept = TakeBackRowRecords();
    // The engine may have ended the transaction itself (a commit refused
    // for want of disk): rolling back then would only show a second box.
    if (DBInTransaction())
        DBRollback();
    EdiCounts stayed;
    bool deliveryStayed = false;
    for (const NotedRecord& r : kept) {
        switch (r.kind) {
        case EdiRecordKind::ShipmentInfo:
            ++stayed.shpInf;
            break;
        case EdiRecordKind::Instruction:
            ++stayed.indInf;
            break;
        case EdiRecordKind::Delivery:
            deliveryStayed = true;
            [[fallthrough]];
        case EdiRecordKind::OrderForm:
            // One delivery-writer call a row: counted once for its records.
            stayed.nohin = 1;
            break;
        }
    }
    if (counts_) {
        counts_->shpInf = countsAtBegin_.shpInf + stayed.shpInf;
        counts_->nohin = countsAtBegin_.nohin + stayed.nohin;
        counts_->indInf = countsAtBegin_.indInf + stayed.indInf;
    }
    DeliveryFileWritten = deliveryWrittenAtBegin_ || deliveryStayed;
    kept_.insert(kept_.end(), kept.begin(), kept.end());
    section_.reset();
}

std::string RowTransaction::RunNote() const
{
    std::string note = changedLine_;
    if (!kept_.empty())
        note += (note.empty() ? "" : "\r\r") + KeptRecordsNote(kept_);
    return note;
}

std::string KeptRecordsNote(const std::vector<NotedRecord>& kept)
{
    std::string t = "次のﾚｺｰﾄﾞはファイルから取り消せませんでした\r（データベースの更新は取り消されています）";
    for (const NotedRecord& r : kept)
        t += "\rﾌｧｲﾙ名：" + r.path + "\rﾚｺｰﾄﾞ　：番号 " + NotedRecordNumber(r) + "（"
             + std::to_string(r.offset + 1) + " ﾊﾞｲﾄ目から " + std::to_string(r.bytes.size()) + " ﾊﾞｲﾄ）";
    return t;
}

bool NewShipSubNo(double accNo, const std::string& title, RowTransaction& txn, std::int16_t& shpSubNo)
{
    Variant maxNo;
    if (!DBScalar("SELECT MAX(ShpSubNo) FROM QVSP0010 WHERE AccNo = " + SqlNumber(accNo), maxNo))
        return false;
    const double next = maxNo.isNull() ? 1 : maxNo.toDouble() + 1;
    // A line number beyond the 16-bit range cannot be stored or keyed.
    if (next > SHRT_MAX) {
        MsgBox("受注№ " + SqlNumber(accNo) + "：出荷明細№が " + std::to_string(SHRT_MAX)
                   + " を超えるため、出荷明細を追加できません",
               MsgButtons::OK, MsgIcon::Exclamation, title);
        txn.NoteReportedStop();
        return false;
    }
    shpSubNo = static_cast<std::int16_t>(next);
    return true;
}

namespace {

// The first changed line of a run is the one its result box names.
void NoteFirstChangedLine(const ListRowValues& row, int expectedShpSts, std::string& changedLine)
{
    if (changedLine.empty())
        changedLine = ChangedLineNote(Num(row, ColAccNo), Num(row, ColAccSubNo), Num(row, ColShpSubNo),
                                      expectedShpSts, Num(row, ColOrgShpVal));
}

} // namespace

void RowTransaction::NoteChangedLine(const ListRowValues& row, int expectedShpSts)
{
    NoteFirstChangedLine(row, expectedShpSts, changedLine_);
}

bool LineAsListed(const ListRowValues& row, int shpSts, std::string& changedLine)
{
    bool failed = false;
    if (LineStillAsExpected(Num(row, ColAccNo), Num(row, ColAccSubNo), Num(row, ColShpSubNo), shpSts,
                            Num(row, ColOrgShpVal), failed))
        return true;
    if (!failed)
        NoteFirstChangedLine(row, shpSts, changedLine);
    return false;
}

bool RowTransaction::ExecuteOne(const std::string& sql, const ListRowValues& row, int expectedShpSts)
{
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

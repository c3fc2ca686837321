/*
 * Runs the re-creation over rows the list has already read. For each row it opens a transaction,
 * checks the line against its listed state, writes the records and rolls back. The writers add to
 * local counters, which are copied into the program-wide ShpInfCount and NohinInfCount only after
 * the loop. ShowRecreateResult reads those two globals, so it must follow RecreateRows.
 */
#include "bRecreateRun.h"

#include "MsgBox.h"
#include "SjisText.h"
#include "bDAO.h"
#include "bDbRow.h"
#include "bLineGuard.h"
#include "bMessage.h"
#include "bRowRun.h"
#include "bRunState.h"

bool AskRecreateShipmentInfo()
{
    return MsgBox("出荷情報も再作成しますか？", MsgButtons::YesNo, MsgIcon::Question, "出荷・納品情報再作成", 2)
           == MsgAnswer::Yes;
}

RecreateOutcome RecreateRows(const std::vector<ListRowValues>& rows, bool withShipmentInfo,
                             const EdiWriterSetup& setup)
{
    RecreateOutcome out;
    int shpInf = 0;
    int nohin = 0;
    ShpInfCount = 0;
    NohinInfCount = 0;
    bool stopped = false;
    // The transaction only holds the database's write lock while the row's
    // records are written; it changes nothing and is rolled back.
    const auto letGo = [] {
        if (DBInTransaction())
            DBRollback();
    };
    for (const ListRowValues& row : rows) {
        // When no transaction was begun, none is open, so the loop stops without a rollback.
        if (!DBBeginTrans()) {
            stopped = true;
            break;
        }
        // A changed line leaves its note in out.changedLine and rolls back the transaction opened
        // just above.
        if (!rowrun::LineAsListed(row, kShpStsShipped, out.changedLine)) {
            letGo();
            stopped = true;
            break;
        }
        const EdiLine line = EdiLineFromTexts(row.Text(ColAccNo), row.Text(ColAccSubNo), row.Text(ColShpSubNo),
                                              row.Text(ColCustCD));
        // Short-circuit: without withShipmentInfo the shipment writer is skipped, and if it fails
        // the delivery writer is not called for this row.
        const bool written = (!withShipmentInfo || WriteShipmentInfoRecord(line, setup, shpInf))
                             && WriteDeliveryInfoRecord(line, setup, nohin);
        // The rollback comes before the failure check, so the lock is let go even on the row that
        // stops the run.
        letGo();
        if (!written) {
            stopped = true;
            break;
        }
        ++out.rowsProcessed;
    }
    // Counters are stored even after a stop, so the result box shows what was written up to that
    // point.
    ShpInfCount = ToInt16Saturated(shpInf);
    NohinInfCount = ToInt16Saturated(nohin);
    out.completed = !stopped;
    return out;
}

std::string RecreateResultText(bool aborted, int nohinCount, int shpInfCount, const std::string& runNote)
{
    const std::string cr = "\r";
    std::string t = cr;
    if (!runNote.empty())
        t += runNote + cr + cr;
    t += aborted ? "ここまでの処理結果は、以下の通りです。" : "処理結果は、以下の通りです。";
    t += cr + cr + cr;
    t += ResultCountLine("納品情報作成件数　　", nohinCount) + cr;
    t += ResultCountLine("出荷情報作成件数　　", shpInfCount) + cr;
    return t;
}

void ShowRecreateResult(bool aborted, const std::string& runNote)
{
    const std::string text = RecreateResultText(aborted, NohinInfCount, ShpInfCount, runNote);
    if (aborted) {
        ShowMsg(95, text);
        return;
    }
    MsgBox("出荷情報を再作成しました\r" + TrimAsciiBlanks(text), MsgButtons::OK, MsgIcon::Information, "情報");
}

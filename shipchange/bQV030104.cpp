/*
 * Starts the change program: it sets up the environment, checks the customer and warehouse output
 * folders, and hands a list loop to the search-list runner. The loop keeps one list screen for its
 * whole life and alternates between it and the detail screen.
 */
#include "bQV030104.h"

#include "DetailLink.h"
#include "OutputProbe.h"
#include "SearchListLoop.h"
#include "SC030111Change.h"
#include "bDAO.h"
#include "bMessage.h"
#include "bSC030010.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bStartup.h"

#include <memory>

namespace {

void RunListLoop()
{
    auto list = std::make_unique<SC030111Change>();
    // The list is shown again after each detail screen. The loop ends when the list closed without
    // asking for a detail, or was unloaded. The chosen line's keys become the detail keys, with
    // the sub numbers narrowed to 16 bits.
    for (;;) {
        list->exec();
        ListFirstShow = VbFalse;
        if (DetailRequested == 0 || list->Unloaded())
            break;
        DtlAccNo = LineAccNo;
        DtlAccSubNo = static_cast<std::int16_t>(LineAccSubNo);
        DtlShpSubNo = static_cast<std::int16_t>(LineShpSubNo);
        RunDetailScreen();
    }
}

}  // namespace

bool CheckOutputFolders()
{
    if (!CheckCustomerOutputFolders())
        return false;
    std::string text;
    RecordsetPtr warehouse = DBOpenRecordset("Select * From QVMT0070 ", true);
    // Warehouse paths are checked only when QVMT0070 opened and has a row.
    if (warehouse && !RsEOF(warehouse) && !CheckOutputPaths("倉庫", text)) {
        ShowMsg(0, text);
        RsClose(warehouse);
        return false;
    }
    return RsClose(warehouse);
}

int Main()
{
    if (!InitEnvironment())
        return 1;
    // The environment is closed here only because it was opened; a failed InitEnvironment returns
    // without it.
    if (!CheckOutputFolders()) {
        CloseEnvironment();
        return 1;
    }
    return RunSearchListProgram(SearchScreenKind::Change, RunListLoop);
}

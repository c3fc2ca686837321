#include "bQV030102.h"

#include "EntryDetailLink.h"
#include "OutputProbe.h"
#include "SearchListLoop.h"
#include "SC030111Entry.h"
#include "bSC030010.h"
#include "bSC030111.h"
#include "bStartup.h"

#include <memory>

namespace {

// The list of one search and the detail screens opened from it. The list
// only hides itself to open a detail screen, so showing it again activates
// the same list, which rebuilds the handed row instead of reading the
// database again. The detail screen finds its line in the Line variables
// and DtlAccNo as the list's 詳　細 left them (-1: open for editing).
void RunListLoop()
{
    auto list = std::make_unique<SC030111Entry>();
    for (;;) {
        ListShippedMode = 0;
        list->exec();
        const std::int16_t requested = DetailRequested;
        ListFirstShow = VbFalse;
        // A list that unloaded itself is gone, whatever DetailRequested says.
        if (requested == 0 || list->Unloaded())
            break;
        RunEntryDetailScreen();
    }
}

}  // namespace

bool CheckOutputFolders() { return CheckCustomerOutputFolders(); }

int Main()
{
    if (!InitEnvironment())
        return 1;
    if (!CheckOutputFolders()) {
        CloseEnvironment();
        return 1;
    }
    SrchUnshippedMode = 0;
    return RunSearchListProgram(SearchScreenKind::Entry, RunListLoop);
}

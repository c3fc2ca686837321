#include "bQV030601.h"

#include "DetailLink.h"
#include "OutputProbe.h"
#include "SearchListLoop.h"
#include "SC030111Recreate.h"
#include "bSC030010.h"
#include "bSC030111.h"
#include "bStartup.h"

#include <memory>

namespace {

// The list of one search and the detail screens opened from it. The list
// only hides itself to open a detail screen, so showing it again comes
// back to the same rows; it is gone once it unloads itself.
void RunListLoop()
{
    auto list = std::make_unique<SC030111Recreate>();
    for (;;) {
        list->exec();
        ListFirstShow = VbFalse;
        if (DetailRequested == 0 || list->Unloaded())
            break;
        RunDetailScreen();   // shows the Line variables read-only
    }
}

} // namespace

int Main()
{
    if (!InitEnvironment())
        return 1;
    if (!CheckCustomerOutputFolders()) {
        CloseEnvironment();
        return 1;
    }
    return RunSearchListProgram(SearchScreenKind::Recreate, RunListLoop);
}

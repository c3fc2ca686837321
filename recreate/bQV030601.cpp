#include "bQV030601.h"

#include "DetailLink.h"
#include "NohinHandOver.h"
#include "OutputProbe.h"
#include "SC030010.h"
#include "SC030111Recreate.h"
#include "SjisText.h"
#include "bLookup.h"
#include "bSC030010.h"
#include "bSC030111.h"
#include "bSearchConditions.h"
#include "bSortKey.h"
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
    ResetSearchConditions();
    SrchSortKeys = LoadSortKeys(SettingsDir);
    SrchCustCD = RTrimAsciiBlanks(CompanyInfo.DefCustCD);
    SrchCustName = SrchCustCD.empty() ? std::string() : GetCustName(SrchCustCD);

    for (;;) {
        {
            SC030010 search(SearchScreenKind::Recreate);
            search.exec();
        }
        if (GoToList == 0)
            break;
        ListFirstShow = VbTrue;
        PassConditionsToList();
        ListSQL.clear();
        RunListLoop();
    }

    SaveSortKeys(SettingsDir, SrchSortKeys);
    RunNohinFormProgram(SettingsFilePath(), ProgramDir(),
                        DeliveryFileWritten ? DeliveryFilePaths() : std::vector<std::string>{});
    CloseEnvironment();
    return 0;
}

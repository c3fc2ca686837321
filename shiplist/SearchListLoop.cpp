/*
 * Runs one list program from start to end. It restores the search conditions, sort keys and
 * default customer, then alternates the modal search screen with the caller's list loop while
 * GoToList stays non-zero. Afterwards it saves the sort keys, hands the delivery files to the form
 * program and closes the environment.
 */
#include "SearchListLoop.h"

#include "NohinHandOver.h"
#include "ProgramEnd.h"
#include "SjisText.h"
#include "bFileIO.h"
#include "bLookup.h"
#include "bSC030010.h"
#include "bSC030111.h"
#include "bSearchConditions.h"
#include "bSortKey.h"
#include "bStartup.h"

int RunSearchListProgram(SearchScreenKind kind, const std::function<void()>& runListLoop)
{
    TakeBackRecordsOfDeadRows();
    ResetSearchConditions();
    SrchSortKeys = LoadSortKeys(SettingsDir);
    SrchCustCD = RTrimAsciiBlanks(CompanyInfo.DefCustCD);
    SrchCustName = SrchCustCD.empty() ? std::string() : GetCustName(SrchCustCD);

    for (;;) {
        {
            SC030010 search(kind);
            search.exec();
        }
        if (GoToList == 0)
            break;
        ListFirstShow = VbTrue;
        PassConditionsToList();
        // An empty ListSQL makes the list build a new query from the conditions just passed.
        ListSQL.clear();
        runListLoop();
    }

    SaveSortKeys(SettingsDir, SrchSortKeys);
    RunNohinFormProgram(SettingsFilePath(), ProgramDir(), DeliveryFilePaths());
    // Asked to end while the form program ran: ended by that signal, as
    // anywhere else.
    EndProgramIfRequested();
    CloseEnvironment();
    return 0;
}

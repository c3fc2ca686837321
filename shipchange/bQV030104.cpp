#include "bQV030104.h"

#include "DetailLink.h"
#include "NohinHandOver.h"
#include "OutputProbe.h"
#include "SC030010.h"
#include "SC030111.h"
#include "bDAO.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bSC030010.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bSearchConditions.h"
#include "bSortKey.h"
#include "bStartup.h"
#include "SjisText.h"

#include <memory>

namespace {

void RunListLoop()
{
    auto list = std::make_unique<SC030111>();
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
    if (!CheckOutputFolders()) {
        CloseEnvironment();
        return 1;
    }
    ResetSearchConditions();
    SrchSortKeys = LoadSortKeys(SettingsDir);
    SrchCustCD = RTrimAsciiBlanks(CompanyInfo.DefCustCD);
    SrchCustName = SrchCustCD.empty() ? std::string() : GetCustName(SrchCustCD);

    for (;;) {
        {
            SC030010 search;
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

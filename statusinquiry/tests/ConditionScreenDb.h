// The condition screen's database: customers and products for the name
// look-ups, the product check of 表 示 and the pickers; the company's
// default customer set as the start-up would.
//
//   customers: A1 "エース商事" (live), A2 "旧商事" (flagged deleted)
//   products (CustCD / AccHinCD / AccHinName / KanAccHinName / HinName):
//     A1 / P-100 / "ﾌﾟﾗｸﾞ"  / "プラグ" / "HN-PLUG"
//     A2 / Q-200 / "ｿｹｯﾄ"   / ""       / "HN-SOCKET"   (another customer's)
#pragma once

#include "BusinessDbFixture.h"
#include "bPick.h"
#include "bQV030201.h"
#include "bStartup.h"

class ConditionScreenDb : public BusinessDbFixture {
protected:
    void SetUp() override
    {
        BusinessDbFixture::SetUp();
        InsertRow("QVMT0040", {{"CustCD", "A1"}, {"CustName", "エース商事"}, {"DpoFlg", 0}});
        InsertRow("QVMT0040", {{"CustCD", "A2"}, {"CustName", "旧商事"}, {"DpoFlg", 1}});
        InsertRow("QVMT0020", {{"CustCD", "A1"}, {"HinCD", "H1"}, {"HinName", "HN-PLUG"}, {"CurrCD", ""},
                               {"AccHinCD", "P-100"}, {"AccHinName", "ﾌﾟﾗｸﾞ"}, {"KanAccHinName", "プラグ"}});
        InsertRow("QVMT0020", {{"CustCD", "A2"}, {"HinCD", "H2"}, {"HinName", "HN-SOCKET"}, {"CurrCD", ""},
                               {"AccHinCD", "Q-200"}, {"AccHinName", "ｿｹｯﾄ"}, {"KanAccHinName", ""}});
        InitCompanyInfo(CompanyInfo);
        CompanyInfo.DefCustCD = "A1   ";
        ResetConditionRecord();
        ClearProductPickerResult();
        CustPickCD.clear();
        CustPickName.clear();
    }
    void TearDown() override
    {
        InitCompanyInfo(CompanyInfo);
        ResetConditionRecord();
        BusinessDbFixture::TearDown();
    }
};

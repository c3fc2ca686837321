// The start-up steps that reach the database, and the company row.
#include "bStartup.h"

#include "DbPassword.h"
#include "MsgBox.h"
#include "bDAO.h"
#include "bMessage.h"
#include "bPlovan.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr const char* kStartupTitle = "初期設定エラー";

// ---- column values into members ----------------------------------------------
// A value that does not convert (Null, a text that is not a number, a number
// out of range) leaves the member as it was, the way a failed conversion
// of the old record loader skipped the member.

bool parseNumber(const std::string& text, double& out)
{
    std::size_t first = text.find_first_not_of(" \t");
    std::size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const std::string s = text.substr(first, last - first + 1);
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool toDouble(const Variant& v, double& out)
{
    if (v.isNull())
        return false;
    if (v.isNumber()) {
        out = v.toDouble();
        return true;
    }
    return parseNumber(v.toString(), out);
}

bool readText(const Variant& v, std::string& member)
{
    if (v.isNull())
        return false;
    member = v.toString();
    return true;
}

bool readDouble(const Variant& v, double& member)
{
    double d = 0;
    if (!toDouble(v, d))
        return false;
    member = d;
    return true;
}

// Whole numbers round half to even, as the old integer conversion did.
bool readInt16(const Variant& v, std::int16_t& member)
{
    if (v.isInteger()) {
        const std::int64_t i = v.toInt64();
        if (i < -32768 || i > 32767)
            return false;
        member = static_cast<std::int16_t>(i);
        return true;
    }
    double d = 0;
    if (!toDouble(v, d))
        return false;
    d = std::nearbyint(d);
    if (d < -32768 || d > 32767)
        return false;
    member = static_cast<std::int16_t>(d);
    return true;
}

using Reader = std::function<bool(const Recordset&, CompanyRec&)>;

Reader text(const char* column, std::string CompanyRec::*m)
{
    return [=](const Recordset& rs, CompanyRec& r) { return readText(rs.Field(column), r.*m); };
}
Reader int16(const char* column, std::int16_t CompanyRec::*m)
{
    return [=](const Recordset& rs, CompanyRec& r) { return readInt16(rs.Field(column), r.*m); };
}
Reader dbl(const char* column, double CompanyRec::*m)
{
    return [=](const Recordset& rs, CompanyRec& r) { return readDouble(rs.Field(column), r.*m); };
}

const std::vector<Reader>& companyColumns()
{
    static const std::vector<Reader> columns = {
        text("CoCD", &CompanyRec::CoCD),
        text("CoName", &CompanyRec::CoName),
        text("PostCD", &CompanyRec::PostCD),
        text("Address", &CompanyRec::Address),
        text("TEL", &CompanyRec::TEL),
        text("FAX", &CompanyRec::FAX),
        text("DpoMD_S", &CompanyRec::DpoMD_S),
        text("DpoMD_E", &CompanyRec::DpoMD_E),
        text("DpoYM_S", &CompanyRec::DpoYM_S),
        text("DpoYM_E", &CompanyRec::DpoYM_E),
        text("LastMonthDate", &CompanyRec::LastMonthDate),
        int16("CloseDay", &CompanyRec::CloseDay),
        int16("PayMonthKBN", &CompanyRec::PayMonthKBN),
        dbl("TaxPer", &CompanyRec::TaxPer),
        int16("DpoYM", &CompanyRec::DpoYM),
        dbl("AccDenNo", &CompanyRec::AccDenNo),
        dbl("OdrDenNo", &CompanyRec::OdrDenNo),
        dbl("AvlDenNo", &CompanyRec::AvlDenNo),
        dbl("ShpDenNo", &CompanyRec::ShpDenNo),
        dbl("SalDenNo", &CompanyRec::SalDenNo),
        dbl("RptDenNo", &CompanyRec::RptDenNo),
        dbl("PayDenNo", &CompanyRec::PayDenNo),
        dbl("AskDenNo", &CompanyRec::AskDenNo),
        dbl("AccAnsNo", &CompanyRec::AccAnsNo),
        int16("AnsDspKBN", &CompanyRec::AnsDspKBN),
        int16("AccConDate", &CompanyRec::AccConDate),
        int16("HisCrtDate", &CompanyRec::HisCrtDate),
        text("SaveDir", &CompanyRec::SaveDir),
        int16("SaveBackNo", &CompanyRec::SaveBackNo),
        text("DefCustCD", &CompanyRec::DefCustCD),
        int16("HinCDConvKBN", &CompanyRec::HinCDConvKBN),
        int16("AccBikoKBN", &CompanyRec::AccBikoKBN),
        text("STAMPPath", &CompanyRec::STAMPPath),
        int16("DpoFlg", &CompanyRec::DpoFlg),
        dbl("RSV1", &CompanyRec::RSV1),
        text("RSV3", &CompanyRec::RSV3),
        text("UpdPGName", &CompanyRec::UpdPGName),
        text("UpdDate", &CompanyRec::UpdDate),
        text("UpdTime", &CompanyRec::UpdTime),
    };
    return columns;
}

// A database the key does not open, told as the start-up tells its other
// refusals; the engine's own words only as the detail, and on the
// clipboard, as the database layer's boxes leave them, for whoever helps.
void showDatabaseNotOpenedBox(const std::string& engineText)
{
    ClipboardClear();
    ClipboardSetText(engineText);
    MsgBox("データベースを開けないため、\r"
           "処理を続行できません。\r"
           "\r"
           "データベースのパスワードの設定を確認するか、\r"
           "データベースを復元するかをして下さい。\r"
           "\r"
           "ｴﾗｰ内容：" + engineText,
           MsgButtons::OK, MsgIcon::Information, kStartupTitle);
}

// Step 4: open; when that fails, compact once and open again. A database
// that another program holds locked is not damaged: compacting cannot help
// (it needs the file to itself) and would only make the user wait for a
// second box, so the one box of the open is all that is shown. A file the
// key does not open cannot be compacted either (the compaction reads it
// with the same key): one box says so in the start-up's words.
bool openDatabase()
{
    const std::string connect = DatabaseConnectString();
    const std::string path = DBDir + "/" + kDatabaseFileName;
    std::string keyRefused;
    if (DBOpen(path, false, connect, &keyRefused))
        return true;
    if (!keyRefused.empty()) {
        showDatabaseNotOpenedBox(keyRefused);
        return false;
    }
    if (DBLastFailedBusy())
        return false;
    if (!DBCompact(DBDir, kDatabaseFileName, connect))
        return false;
    if (DBOpen(path, false, connect, &keyRefused))
        return true;
    if (!keyRefused.empty())
        showDatabaseNotOpenedBox(keyRefused);
    return false;
}

bool failAfterOpen()
{
    CloseEnvironment();
    return false;
}

} // namespace

bool LoadCompanyInfo()
{
    RecordsetPtr rs = DBOpenRecordset("Select TOP 1 * From QVMT0010;", true);
    InitCompanyInfo(CompanyInfo);
    bool result = false;
    if (RsEOF(rs)) {
        if (ProgramId() == "QV040101") {
            std::string folder;
            if (GetRegValue(RegRoot::LocalMachine, "SOFTWARE\\Halvenor\\Korvane Desk", "AppFolder",
                            folder)
                && !folder.empty())
                CompanyInfo.SaveDir = folder;
            result = true;
        }
    } else {
        for (const Reader& read : companyColumns())
            read(*rs, CompanyInfo);
        result = true;
    }
    RsClose(rs);
    return result;
}

bool HasCurrentTables()
{
    const bool ei0011 = DBTableExists("QVEI0011");
    const bool mj0010 = DBTableExists("QVMJ0010");
    return ei0011 && mj0010;
}

void ShowCompanyMissingBox()
{
    MsgBox("ｼｽﾃﾑ管理ﾏｽﾀに会社情報が登録されていないため、\r"
           "処理を続行できません。\r"
           "\r"
           "ｼｽﾃﾑ管理ﾏｽﾀﾒﾝﾃﾅﾝｽで会社情報を登録してください。",
           MsgButtons::OK, MsgIcon::Information, kStartupTitle);
}

void ShowCustomerMissingBox()
{
    MsgBox("得意先マスタに発注者情報が登録されていないため、\r"
           "処理を続行できません。\r"
           "\r"
           "得意先マスタで発注者情報を登録してください。",
           MsgButtons::OK, MsgIcon::Information, kStartupTitle);
}

bool InitEnvironment()
{
    // Before anything else, so no program started later inherits the key.
    TakeDatabasePasswordFromEnvironment();
    const std::string id = ProgramId();
    if (!AcquireInstanceLock(id))
        return false;
    if (!FindSettingsDir())
        return false;
    if (!FindDBDir())
        return false;
    if (!openDatabase())
        return false;
    if (!DBCheckVersion())
        return failAfterOpen();
    if (!HasCurrentTables()) {
        ShowOldVersionBox();
        if (id != "QV050102")
            return failAfterOpen();
    }
    if (!LoadCompanyInfo()) {
        ShowCompanyMissingBox();
        return failAfterOpen();
    }
    if (id == "QV040101" || id == "QV040103")
        return true;
    if (DBExists("Select * From QVMT0040"))
        return true;
    ShowCustomerMissingBox();
    return failAfterOpen();
}

bool CloseEnvironment()
{
    const bool closed = DBClose();
    DbClearErrors();
    ClearRuntimeError();
    return closed;
}

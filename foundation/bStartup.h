// Start-up and shut-down shared by every program, and the company record.
//
// A program's main creates its QApplication, names itself with SetProgramId
// and calls InitEnvironment before anything else; when that gives false the
// program ends at once without a further message. CloseEnvironment is the
// last call of every program.
//
// Where things are found:
//   - the program folder is the folder of the running executable;
//   - PLOVAN.INI is read from the program folder, else from the system
//     settings folder (GetWindowsDir: $QV_SYSTEM_DIR, else /etc/qvdesk);
//   - QVDB0010.MDB is opened in the program folder, else in [PATH] DBPATH_181
//     of PLOVAN.INI when that folder holds it, else in [PATH] DBPATH.
// File names are matched exactly (upper case).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// ---- the company row (QVMT0010) --------------------------------------------

// Members carry the column names and stand in the table's order; RSV2 is
// not carried.
struct CompanyRec {
    std::string CoCD;
    std::string CoName;
    std::string PostCD;
    std::string Address;
    std::string TEL;
    std::string FAX;
    std::string DpoMD_S;
    std::string DpoMD_E;
    std::string DpoYM_S;
    std::string DpoYM_E;
    std::string LastMonthDate;
    std::int16_t CloseDay = 0;       // closing day of the month, 0 = month end
    std::int16_t PayMonthKBN = 0;
    double TaxPer = 0;               // consumption tax percent
    std::int16_t DpoYM = 0;
    double AccDenNo = 0;
    double OdrDenNo = 0;
    double AvlDenNo = 0;
    double ShpDenNo = 0;             // as loaded; the live counter is read in the table
    double SalDenNo = 0;
    double RptDenNo = 0;
    double PayDenNo = 0;
    double AskDenNo = 0;
    double AccAnsNo = 0;
    std::int16_t AnsDspKBN = 1;
    std::int16_t AccConDate = 0;
    std::int16_t HisCrtDate = 0;
    std::string SaveDir;
    std::int16_t SaveBackNo = 0;
    std::string DefCustCD;           // default customer of the search screens
    std::int16_t HinCDConvKBN = 0;
    std::int16_t AccBikoKBN = 0;     // remark sources: units digit kana, tens digit kanji
    std::string STAMPPath;
    std::int16_t DpoFlg = 0;
    double RSV1 = 0;
    std::string RSV3;
    std::string UpdPGName;
    std::string UpdDate;
    std::string UpdTime;
};

// The company row, loaded at start-up; never written back.
extern CompanyRec CompanyInfo;

// Every member back to its initial value.
void InitCompanyInfo(CompanyRec& rec);

// Reads the first row of QVMT0010 into CompanyInfo (reset first). A column
// whose value does not convert to its member (Null above all) leaves that
// member at its initial value. False when there is no row, except for
// QV040101, which takes SaveDir from the registry value "AppFolder" and
// gives true. Shows no box of its own.
bool LoadCompanyInfo();

// ---- start-up and shut-down ---------------------------------------------------

// The folder that holds the PLOVAN.INI in use and the folder of the
// database, both without a trailing separator. Kept from the last start-up,
// also after a failure.
extern std::string SettingsDir;
extern std::string DBDir;

// SettingsDir + "/PLOVAN.INI".
std::string SettingsFilePath();

inline constexpr const char* kSettingsFileName = "PLOVAN.INI";
inline constexpr const char* kDatabaseFileName = "QVDB0010.MDB";

// True when the program may run: not running twice, settings and database
// found, database opened (compacted once when the first open fails), of
// the current version and schema, company row loaded, customer master not
// empty. Every failure after the open closes the database again.
bool InitEnvironment();

// Closes the database; true when closed or when nothing was open. Errors
// are reported by the database layer and cleared.
bool CloseEnvironment();

// True when the database has both QVEI0011 and QVMJ0010.
bool HasCurrentTables();

// The system settings folder that stands where a Windows program would
// look into its Windows directory (SystemSettingsDir(), no trailing "/").
std::string GetWindowsDir();

// Boxes of a refused start-up (information icon, OK, titled "初期設定エラー");
// the old-version box is the database layer's ShowOldVersionBox.
void ShowCompanyMissingBox();
void ShowCustomerMissingBox();

// ---- the program ------------------------------------------------------------------

// The running program's identifier, in upper case: what SetProgramId was
// given, else the executable's file name without extension. Written into
// the UpdPGName stamps and used to keep a second copy from running. An
// empty id returns to the executable's name.
std::string ProgramId();
void SetProgramId(const std::string& id);

// The folder of the running executable, without a trailing "/"; a test may
// put another folder in its place (nullopt returns to the real one).
std::string ProgramDir();
void SetProgramDirForTest(std::optional<std::string> dir);

// ---- the single-copy rule -----------------------------------------------------------

// The lock file of a program: in $XDG_RUNTIME_DIR, else in /tmp with the
// user's id in its name.
std::string InstanceLockPath(const std::string& programId);
// Takes the program's lock for the life of this process; false when
// another process holds it. The operating system releases the lock when
// the process ends in any way, so a crashed copy never blocks the next
// one. A lock file that cannot be used (not ours, cannot be created) does
// not stop the program. Asking again for a lock this process holds gives true.
bool AcquireInstanceLock(const std::string& programId);
// Gives the lock up (tests).
void ReleaseInstanceLock(const std::string& programId);

// ---- the start-up steps, one by one -------------------------------------------------

// Sets SettingsDir; false when neither the program folder nor
// GetWindowsDir() holds PLOVAN.INI.
bool FindSettingsDir();
// Sets DBDir from the program folder or PLOVAN.INI; false when no folder
// is configured.
bool FindDBDir();
// One trailing "/" or "\" removed.
std::string StripOneTrailingSeparator(const std::string& path);

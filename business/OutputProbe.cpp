#include "OutputProbe.h"

#include "bDAO.h"
#include "bEdiWriters.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "SjisText.h"
#include "WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kCRLF = "\r\n";
const char* const kReasonBlank = "出力パスが設定されていません。";
const char* const kReasonNoFolder =
    "ファイルを出力するフォルダが存在しません。\r\n出力フォルダの設定、属性を確認してください。";
const char* const kReasonNotWritable =
    "ファイルの書き込みが出来ません。\r\n出力フォルダの設定、属性を確認してください。";
const char* const kNoWarehouse = "倉庫マスタが登録されていません。";

const OutputKindInfo kKinds[] = {
    {"0302", "AnsInfPath", "AnsInfKBN", "見積回答情報", false, &EdiPathFits},
    {"0702", "NokiInfPath", "NokiInfKBN", "納期回答情報", false, &EdiPathFits},
    {"0704", "ShpInfPath", "ShpInfKBN", "出荷情報", false, &EdiPathFits},
    {"1004", "RsvPath2", "RsvInfKBN2", "返品受諾情報", false, &EdiPathFits},
    {"1103", "RsvPath1", "RsvInfKBN1", "照合確認情報", false, &EdiPathFits},
    {"9999", "NohinPath", "NohinKBN", "納品情報", false, &DeliveryPathFits},
    // The order-form files receive delivery information too.
    {"注文書", "FormOdrMSG", "FormOdrMSGFlg", "納品情報", false, &EdiPathFits},
    {"倉庫", "IndFile", "", "出荷指示情報", true, &EdiPathFits},
};

// The writers take "/" alone as a separator (open(2) does); a level the
// probe made at a "\" would be a folder no writer ever uses.
bool isSeparator(char c)
{
    return c == '/';
}

bool isDirectory(const std::string& folder)
{
    struct stat st {};
    return stat(TrimAsciiBlanks(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A level another program starting at the same moment made between our
// look and our mkdir is there all the same.
bool makeLevel(const std::string& folder)
{
    if (isDirectory(folder))
        return true;
    return mkdir(folder.c_str(), 0777) == 0 || (errno == EEXIST && isDirectory(folder));
}

// A name of this probe's own: the prefix, the process id and a random part.
// Programs starting together, and the threads of one, never share one, so no
// probe ever meets another's file, and a probe file left by a killed start
// (of any user) never stands in the way.
std::string probeFileName()
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char name[96];
    std::snprintf(name, sizeof name, "%s.%ld.%016llx.txt", kProbeFilePrefix, static_cast<long>(getpid()),
                  static_cast<unsigned long long>(random()));
    return name;
}

bool switchIsSet(const Variant& v)
{
    return !v.isNull() && v.toDouble() != 0;
}

bool pathIsSet(const Variant& v)
{
    return !v.isNull() && !v.toString().empty();
}

} // namespace

const OutputKindInfo* FindOutputKind(const std::string& kind)
{
    for (const OutputKindInfo& k : kKinds)
        if (kind == k.kind)
            return &k;
    return nullptr;
}

bool CheckOutputFolder(const std::string& path, std::string& reason)
{
    reason.clear();
    const std::string opened = TrimAsciiBlanks(path);
    if (opened.empty()) {
        reason = kReasonBlank;
        return false;
    }
    // A path the writer could never open, by its length or its file
    // name's, is refused before any level is made for it.
    if (opened.size() > PATH_MAX - 1 || NameOfPath(opened).size() > NAME_MAX) {
        reason = kReasonNotWritable;
        return false;
    }

    // Folder levels of the path as the writer opens it: every separator
    // closes one. A network path keeps its two leading separators and the
    // server name together in the first part.
    std::vector<std::string> parts;
    std::size_t partStart = 0;
    std::size_t i = (opened.size() >= 2 && isSeparator(opened[0]) && isSeparator(opened[1])) ? 2 : 0;
    for (; i < opened.size(); ++i) {
        if (isSeparator(opened[i])) {
            parts.push_back(opened.substr(partStart, i - partStart));
            partStart = i + 1;
        }
    }
    if (parts.empty()) {
        reason = kReasonNotWritable;
        return false;
    }

    // The first part (a root, a server, or the first level of a relative
    // path) is taken as it is.
    std::string folder = parts.front();
    for (std::size_t k = 1; k < parts.size(); ++k) {
        folder += "/" + parts[k];
        if (!makeLevel(folder)) {
            reason = kReasonNoFolder;
            return false;
        }
    }

    // The probe file is made, looked at and removed in the folder opened
    // once, by its bare name: a path is then never too long for the probe
    // file alone, so whether a program starts never depends on the digits
    // of its process id. The folder is opened for naming files in it only
    // (O_PATH): one that takes new files but may not be listed is writable
    // all the same. A root ("/F.TXT") leaves an empty first level.
    const int dir = open(folder.empty() ? "/" : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        reason = kReasonNotWritable;
        return false;
    }
    // The probe file is made new, never opened where a name already stands:
    // in a folder others may write to, that name could be a link to any file
    // of the user running the program, which an open would empty. A name
    // that is taken all the same is no verdict on the folder: another is
    // drawn.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    std::string probe;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        probe = probeFileName();
        fd = openat(dir, probe.c_str(), flags, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        close(dir);
        reason = kReasonNotWritable;
        return false;
    }
    struct stat made {};
    const bool known = fstat(fd, &made) == 0;
    close(fd);
    // Removed only while the name is still the file made here.
    struct stat now {};
    if (known && fstatat(dir, probe.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, made))
        unlinkat(dir, probe.c_str(), 0);
    close(dir);
    return true;
}

bool CheckOutputPaths(const std::string& kind, std::string& failureText, const OutputPathSource& source)
{
    failureText.clear();
    const OutputKindInfo* info = FindOutputKind(kind);
    if (!info)
        return false;

    if (info->warehouse) {
        const std::optional<Variant> indFile =
            source.warehouseIndFile ? source.warehouseIndFile() : std::nullopt;
        if (!indFile) {
            failureText = kNoWarehouse;
            return false;
        }
        const std::string path = NzTrim(*indFile);
        std::string reason;
        if (!info->fits(path))
            reason = kReasonNotWritable;
        else if (CheckOutputFolder(path, reason))
            return true;
        failureText = reason + kCRLF + kCRLF + "情報種名　　：" + info->kindName + kCRLF
                      + "出力パス　　：" + path;
        return false;
    }

    const OutputPathRows read = source.customerRows ? source.customerRows(*info) : OutputPathRows{};
    const std::vector<OutputPathRow>& rows = read.rows;

    // Distinct stored values, in the order first met.
    std::vector<std::string> distinct;
    for (const OutputPathRow& row : rows) {
        if (!switchIsSet(row.switchValue) || !pathIsSet(row.path))
            continue;
        const std::string value = row.path.toString();
        if (std::find(distinct.begin(), distinct.end(), value) == distinct.end())
            distinct.push_back(value);
    }

    for (const std::string& value : distinct) {
        const std::string path = NzTrim(Variant(value));
        std::string reason;
        // A path beyond its kind's limit is one its writer refuses: the
        // start says so, before any level is made.
        if (!info->fits(path))
            reason = kReasonNotWritable;
        else if (CheckOutputFolder(path, reason))
            continue;

        // The customer named is the lowest code among those that have this
        // very path with their switch set.
        const OutputPathRow* customer = nullptr;
        for (const OutputPathRow& row : rows) {
            if (!switchIsSet(row.switchValue) || row.path.isNull() || row.path.toString() != path)
                continue;
            if (!customer || row.custCD < customer->custCD)
                customer = &row;
        }
        if (!customer) {
            failureText = reason;
            return false;
        }
        failureText = reason + kCRLF + kCRLF + "得意先コード：" + customer->custCD + kCRLF
                      + "得意先名　　：" + customer->custName + kCRLF + "情報種名　　："
                      + info->kindName + kCRLF + "出力パス　　：" + path;
        return false;
    }
    // Rows past a broken read were never probed: passing would let a
    // program start that cannot write one of its files.
    return !read.readFailed;
}

bool CheckOutputPaths(const std::string& kind, std::string& failureText)
{
    OutputPathSource source;
    // Column names come from the kind table above, never from outside.
    source.customerRows = [](const OutputKindInfo& k) {
        OutputPathRows read;
        RecordsetPtr rs = DBOpenRecordset(std::string("SELECT CustCD, CustName, ") + k.switchColumn + ", "
                                              + k.pathColumn + " FROM QVMT0040",
                                          true);
        if (!rs)
            return read;
        while (!RsEOF(rs)) {
            read.rows.push_back({rs->Field("CustCD").toString(), rs->Field("CustName").toString(),
                                 rs->Field(k.switchColumn), rs->Field(k.pathColumn)});
            if (!RsMoveNext(rs)) {
                read.readFailed = true;
                break;
            }
        }
        if (!RsClose(rs))
            read.readFailed = true;
        return read;
    };
    source.warehouseIndFile = []() -> std::optional<Variant> {
        RecordsetPtr rs = DBOpenRecordset("SELECT IndFile FROM QVMT0070", true);
        if (RsEOF(rs)) {
            RsClose(rs);
            return std::nullopt;
        }
        const Variant indFile = rs->Field("IndFile");
        RsClose(rs);
        return indFile;
    };
    return CheckOutputPaths(kind, failureText, source);
}

bool CheckCustomerOutputFolders()
{
    std::string text;
    for (const char* kind : {"0704", "9999", "注文書"}) {
        if (!CheckOutputPaths(kind, text)) {
            ShowMsg(0, text);
            return false;
        }
    }
    return true;
}

// EDI output folders are often shared by several desks and users. A
// symbolic link that another user plants there under the name of one of our
// files must never make us write to, read, empty or hand over the file it
// points at: every open of an EDI file refuses a link as the file's own
// name, the probe makes its file new, and the target stays byte for byte.
#include "NohinHandOver.h"
#include "OutputProbe.h"
#include "bFileIO.h"

#include "MsgBox.h"
#include "SecondUser.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kSecret = "private data of the user who runs the program\r\n";

std::string OpenErrorText(const std::string& path)
{
    return "ｴﾗｰｺｰﾄﾞ：75\r\nｴﾗｰ内容：パスまたはファイルにアクセスできません。\r\nﾌｧｲﾙ名：" + path;
}

class PlantedLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto why = SecondUserUnavailable())
            GTEST_SKIP() << *why;
        fs::create_directories(privateDir);
        chmod(privateDir.c_str(), 0700);
        WriteFileBytes(secret, kSecret);
        chmod(secret.c_str(), 0600);
        MakeSharedFolder(dir.path(), shared);
        MsgBoxService::clear();
    }
    void TearDown() override { MsgBoxService::clear(); }

    // The other user's link in the shared folder, pointing at `target`.
    std::string Plant(const std::string& name, const std::string& target)
    {
        const std::string link = (shared / name).string();
        EXPECT_TRUE(PlantLinkAsSecondUser(target, link)) << link;
        return link;
    }

    // The target as it was, the link still a link, and nothing else written
    // into the shared folder.
    void ExpectNothingWritten(const std::string& link)
    {
        EXPECT_EQ(ReadFileBytes(secret), kSecret);
        EXPECT_TRUE(fs::is_symlink(link));
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(shared))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{fs::path(link).filename().string()});
    }

    // For the hand-over: a form program that copies what it is handed to
    // `copy`, and a delivery file of the desk's own with one record.
    void PrepareHandOver()
    {
        WriteFileBytes(script, "#!/bin/sh\ncat \"$1\" > '" + copy + "'\n");
        fs::permissions(script, fs::perms::owner_all);
        WriteFileBytes(own, "0000000001AAAA\r\n");
    }

    void ExpectOneBox(const std::string& title, const std::string& text)
    {
        ASSERT_EQ(MsgBoxService::shown().size(), 1u);
        EXPECT_EQ(MsgBoxService::shown()[0].title, title);
        EXPECT_EQ(MsgBoxService::shown()[0].text, text);
        MsgBoxService::clear();
    }

    TempDir dir;
    fs::path privateDir = dir.path() / "private";
    std::string secret = (privateDir / "secret.txt").string();
    fs::path shared = dir.path() / "edi";
    std::string script = (dir.path() / "form.sh").string();
    std::string copy = (dir.path() / "form.copy").string();
    std::string own = (dir.path() / "N1.TXT").string();
};

// Probe files have names of their own: a link under a probe file's name,
// the fixed one of earlier versions or one of the pattern, is never opened,
// never removed and no reason to find the folder not writable.
TEST_F(PlantedLink, UnderAProbeFileNameTheFolderStaysWritableAndTheTargetKept)
{
    const std::string oldName = std::string(kProbeFilePrefix) + ".txt";
    const std::string link = Plant(oldName, secret);
    std::string reason = "old";
    EXPECT_TRUE(CheckOutputFolder((shared / "SHIP.TXT").string(), reason));
    EXPECT_EQ(reason, "");
    ExpectNothingWritten(link);

    // A link to a file that does not exist yet does not create it either.
    fs::remove(link);
    const std::string dangling =
        Plant(std::string(kProbeFilePrefix) + "." + std::to_string(getpid()) + ".0000000000000000.txt",
              (privateDir / "new.txt").string());
    EXPECT_TRUE(CheckOutputFolder((shared / "SHIP.TXT").string(), reason));
    EXPECT_FALSE(fs::exists(privateDir / "new.txt"));
    ExpectNothingWritten(dangling);
}

TEST_F(PlantedLink, AProbeFileLeftBehindStaysAndStopsNothing)
{
    const std::string left = (shared / kProbeFilePrefix).string() + ".4711.00000000deadbeef.txt";
    WriteFileBytes(left, "left by a killed start-up");
    std::string reason;
    EXPECT_TRUE(CheckOutputFolder((shared / "SHIP.TXT").string(), reason));
    EXPECT_EQ(ReadFileBytes(left), "left by a killed start-up");
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
}

TEST_F(PlantedLink, EveryOpenOfAnEdiFileRefusesIt)
{
    const std::string link = Plant("SHIP.TXT", secret);

    EXPECT_EQ(AppendRecord(link, "00001RECORD", EdiRecordKind::ShipmentInfo), AppendResult::OpenFailed);
    ExpectOneBox("ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ", OpenErrorText(link));

    bool built = false;
    EXPECT_EQ(AppendNumberedRecord(link, 742,
                                   [&](long long) {
                                       built = true;
                                       return std::optional<std::string>("00001RECORD");
                                   }, EdiRecordKind::ShipmentInfo),
              AppendResult::OpenFailed);
    EXPECT_FALSE(built);
    ExpectOneBox("ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ", OpenErrorText(link));

    for (int mode : {FileModeInput, FileModeOutput, FileModeBinary}) {
        EXPECT_EQ(OpenFileNo(link, mode, 2, false), 0) << mode;
        ExpectOneBox("ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ", OpenErrorText(link));
    }

    EXPECT_EQ(GetLastSeqNo(link, 742), 0);
    ExpectOneBox(ProgramTitle(), "エラーが発生しました");
    EXPECT_FALSE(CanOpenFile(link));
    EXPECT_TRUE(MsgBoxService::shown().empty());

    ExpectNothingWritten(link);
}

TEST_F(PlantedLink, FoldersOfTheSettingsMayBeLinksAndNewFilesGetTheUsualMode)
{
    fs::create_directories(dir.path() / "real");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "via");
    const std::string path = (dir.path() / "via" / "SHIP.TXT").string();
    const mode_t mask = umask(022);
    EXPECT_EQ(AppendRecord(path, "00001RECORD", EdiRecordKind::ShipmentInfo), AppendResult::Appended);
    umask(mask);
    EXPECT_EQ(ReadFileBytes((dir.path() / "real" / "SHIP.TXT").string()), "00001RECORD\r\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, static_cast<fs::perms>(0644));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(PlantedLink, AsADeliveryFileOfTheHandOverItIsNeitherJoinedNorDeleted)
{
    const fs::path prog = dir.path() / "prog";
    fs::create_directories(prog);
    PrepareHandOver();
    const std::string link = Plant("N2.TXT", secret);

    FormHandOverSettings settings{script, "NOUHIN.DAT", prog.string()};
    EXPECT_EQ(HandOverDeliveryFiles(settings, {own, link}), HandOverResult::FormProgramRun);

    EXPECT_EQ(ReadFileBytes((prog / "NOUHIN.DAT").string()), "0000000001AAAA\r\n");
    EXPECT_EQ(ReadFileBytes(copy), "0000000001AAAA\r\n");
    EXPECT_FALSE(fs::exists(own));
    ExpectOneBox("ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ", OpenErrorText(link));
    ExpectNothingWritten(link);
}

// A link another user planted in a program folder others may write, under
// the merged file's name: the merged file takes the name, the link's
// target is never written.
TEST_F(PlantedLink, AsTheMergedFileItIsReplacedNeverWrittenThrough)
{
    PrepareHandOver();
    const std::string link = Plant("NOUHIN.DAT", secret);

    FormHandOverSettings settings{script, "NOUHIN.DAT", shared.string()};
    EXPECT_EQ(HandOverDeliveryFiles(settings, {own}), HandOverResult::FormProgramRun);

    EXPECT_EQ(ReadFileBytes(secret), kSecret);
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(link), "0000000001AAAA\r\n");
    EXPECT_EQ(ReadFileBytes(copy), "0000000001AAAA\r\n");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

} // namespace

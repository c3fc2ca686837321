// The probe and the hand-over over a real database: which customer rows
// they read.
#include "NohinHandOver.h"
#include "OutputProbe.h"

#include "MsgBox.h"
#include "Schema.h"
#include "TempDatabase.h"
#include "bDAO.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Opens a database without the full schema (false) and creates only the customer and warehouse
// tables these tests read.
class EdiDatabase : public TempDatabase {
protected:
    // Folder of this fixture's temporary files; every output path in the tests is built under it.
    std::string root = dir.path().string();

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateAndOpen(";PWD=Edi-Test-1", false));
        for (const char* table : {"QVMT0040", "QVMT0070"})
            ASSERT_TRUE(DBExecute(SchemaTableDDL(*FindSchemaTable(table))));
        // A plain file named "plain" means any path under root/plain has a file where a folder
        // would have to be. Such a folder cannot be created, which is how the tests make a path
        // fail.
        WriteFileBytes(dir.file("plain"), "x");
        MsgBoxService::clear();
    }

    // NULL passes through bare as SQL Null, and any other text is quoted through SqlQuote, so no
    // column can be given the literal text NULL.
    static std::string Text(const std::string& s) { return s == "NULL" ? s : "'" + SqlQuote(s) + "'"; }

    // Writes a customer's shipment switch and path and its delivery switch and path; the delivery
    // pair defaults to 0 and Null.
    void Customer(const std::string& cd, const std::string& name, int shpKbn, const std::string& shpPath,
                  int nohinKbn = 0, const std::string& nohinPath = "NULL")
    {
        ASSERT_TRUE(DBExecute("INSERT INTO QVMT0040 (CustCD, CustName, ShpInfKBN, ShpInfPath, NohinKBN, NohinPath) "
                              "VALUES (" + Text(cd) + ", " + Text(name) + ", " + std::to_string(shpKbn) + ", "
                              + Text(shpPath) + ", " + std::to_string(nohinKbn) + ", " + Text(nohinPath) + ")"));
    }
};

TEST_F(EdiDatabase, ProbeNamesTheLowestCustomerOfTheFailingPath)
{
    // C000, C001 and C003 share the failing path. The expected text names C001, so C000 with its
    // switch at 0 is passed over and C001, lower than C003, is named.
    const std::string bad = root + "/plain/SHIP/S.TXT";
    Customer("C003", "三番商事", 1, bad);
    Customer("C000", "零番商事", 0, bad);
    Customer("C001", "一番商事", 4, bad);
    Customer("C002", "二番商事", 2, root + "/S2/S.TXT", 5, root + "/N2/N.TXT");
    Customer("C004", "四番商事", 3, "NULL", 1, root + "/N4/DEEP/N.TXT");

    std::string text;
    EXPECT_FALSE(CheckOutputPaths("0704", text));
    EXPECT_EQ(text, "ファイルを出力するフォルダが存在しません。\r\n出力フォルダの設定、属性を確認してください。\r\n\r\n"
                    "得意先コード：C001\r\n得意先名　　：一番商事\r\n情報種名　　：出荷情報\r\n出力パス　　：" + bad);

    // Another code succeeds with an empty text. After both calls the delivery folders of C002 and
    // C004 exist, nested DEEP included, and no box was shown.
    EXPECT_TRUE(CheckOutputPaths("9999", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(fs::is_directory(dir.path() / "N2"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "N4" / "DEEP"));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(EdiDatabase, WarehouseRow)
{
    std::string text;
    EXPECT_FALSE(CheckOutputPaths("倉庫", text));
    // With no warehouse row, the probe fails with its own message.
    EXPECT_EQ(text, "倉庫マスタが登録されていません。");

    ASSERT_TRUE(DBExecute("INSERT INTO QVMT0070 (IndFile, IndKind) VALUES ('" + root + "/plain/I/I.TXT', 1)"));
    EXPECT_FALSE(CheckOutputPaths("倉庫", text));
    EXPECT_EQ(text, "ファイルを出力するフォルダが存在しません。\r\n出力フォルダの設定、属性を確認してください。\r\n\r\n"
                    "情報種名　　：出荷指示情報\r\n出力パス　　：" + root + "/plain/I/I.TXT");

    // Moving IndFile out of plain lets the same call succeed.
    ASSERT_TRUE(DBExecute("UPDATE QVMT0070 SET IndFile = '" + root + "/IND/I.TXT'"));
    EXPECT_TRUE(CheckOutputPaths("倉庫", text));
}

TEST_F(EdiDatabase, HandOverTakesTheDeliveryFilesOfCustomersWithTheSwitchSet)
{
    // C001 and C002 share one delivery file, so it is listed twice. C003 has switch 0 and C004 has
    // no path, so neither is listed.
    const std::string shared = dir.file("N1.TXT");
    const std::string off = dir.file("N0.TXT");
    Customer("C001", "一番商事", 0, "NULL", 1, shared);
    Customer("C002", "二番商事", 0, "NULL", 2, shared);
    Customer("C003", "三番商事", 0, "NULL", 0, off);   // switch 0: left alone
    Customer("C004", "四番商事", 0, "NULL", 1, "NULL");
    WriteFileBytes(shared, "0000000001AAAA\r\n");
    WriteFileBytes(off, "0000000002BBBB\r\n");

    const std::vector<std::string> paths = DeliveryFilePaths();
    EXPECT_EQ(paths, (std::vector<std::string>{shared, shared}));

    const std::string script = dir.file("form.sh");
    // The script copies its first argument to handed.txt, which shows the file it was given;
    // owner_all makes it executable.
    WriteFileBytes(script, "#!/bin/sh\ncp \"$1\" '" + dir.file("handed.txt") + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    fs::create_directories(dir.path() / "prog");
    WriteFileBytes(dir.file("PLOVAN.INI"), "[FORM]\r\nEXEPATH=" + script + "\r\nNouhinData=NOUHIN.DAT\r\n");
    // DeliveryFileWritten is process-wide. It is set only around the hand-over and cleared after,
    // so later tests never see it set.
    DeliveryFileWritten = true;
    EXPECT_EQ(RunNohinFormProgram(dir.file("PLOVAN.INI"), dir.file("prog"), paths), HandOverResult::FormProgramRun);
    DeliveryFileWritten = false;

    EXPECT_EQ(ReadFileBytes(dir.file("handed.txt")), "0000000001AAAA\r\n");
    // After the run the handed-over file is gone, while C003's file is left as it was.
    EXPECT_FALSE(fs::exists(shared));
    EXPECT_EQ(ReadFileBytes(off), "0000000002BBBB\r\n");
}

} // namespace

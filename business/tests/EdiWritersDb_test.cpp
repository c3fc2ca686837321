// The writers with the real builders over the builders' test database:
// order 1001's yen line (AccNo 1001, ShpSubNo 2, AccSubNo 1, slip 123) of
// customer C001 (VAN code VAN-C001).
#include "BuilderDb.h"
#include "OtherProgram.h"

#include "bEdiWriters.h"
#include "bFileIO.h"
#include "bShipInstruction.h"
#include "bShipment.h"
#include "NohinHandOver.h"

#include <filesystem>

namespace {

class EdiWritersDb : public BuilderDb {
protected:
    std::string shipPath = dir.file("SHIP.TXT");
    std::string nohinPath = dir.file("NOHIN.TXT");
    std::string formPath = dir.file("FORM.TXT");
    std::string indPath = dir.file("IND.TXT");
    EdiLine line = EdiLineFromTexts("1001", "1", "2", "C001 ");
    int count = 0;

    void SetUp() override
    {
        BuilderDb::SetUp();
        DeliveryFileWritten = false;
        Exec("UPDATE QVMT0040 SET ShpInfKBN = 1, ShpInfPath = '" + shipPath + "', NohinKBN = 2, NohinPath = '"
             + nohinPath + "', FormOdrMSGFlg = 2, FormOdrMSG = '" + formPath + "' WHERE CustCD = 'C001'");
    }
};

TEST_F(EdiWritersDb, ShipmentInfoOfAChangedLineIn1D)
{
    ShpInfProcKind = 2;
    WriteFileBytes(shipPath, "00041" + std::string(737, 'x') + "\r\n");
    ASSERT_TRUE(WriteShipmentInfoRecord(line, ChangeProgramEdiWriters(), count));
    EXPECT_EQ(count, 1);
    const std::string rec = ReadFileBytes(shipPath).substr(744);
    ASSERT_EQ(rec.size(), 744u);
    EXPECT_EQ(rec.substr(0, 15), "000420704" + TodayYYMMDD());
    EXPECT_EQ(rec.substr(15, 12), "VAN-C001    ");
    EXPECT_EQ(rec.substr(89, 2), "2A");
    EXPECT_EQ(rec.substr(269, 10), "0000000123");
    // The post code in six bytes, then the kanji address left out (blank).
    EXPECT_EQ(rec.substr(316, 106), "100-00" + std::string(100, ' '));
    // Field 36 right after field 34: the delivery-area name is left out.
    EXPECT_EQ(rec.substr(522, 46), "PK-0001" + std::string(16, ' ') + "ABAR-01" + std::string(16, ' '));
    EXPECT_EQ(rec.substr(722, 22), "LINE SEC NAME       \r\n");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(EdiWritersDb, DeliveryInfoToBothFiles)
{
    WriteFileBytes(formPath, "0000000009" + std::string(990, 'y') + "\r\n");
    ASSERT_TRUE(WriteDeliveryInfoRecord(line, ChangeProgramEdiWriters(), count));
    const std::string n = ReadFileBytes(nohinPath);
    ASSERT_EQ(n.size(), 1002u);
    EXPECT_EQ(n.substr(0, 26), "00000001239990VAN-C001    ");
    EXPECT_EQ(n.substr(799), std::string(201, ' ') + "\r\n");
    const std::string f = ReadFileBytes(formPath).substr(1002);
    ASSERT_EQ(f.size(), 1002u);
    EXPECT_EQ(f.substr(0, 10), "0000000010");
    EXPECT_EQ(f.substr(10), n.substr(10));
    EXPECT_TRUE(DeliveryFileWritten);
    EXPECT_EQ(count, 1);
}

TEST_F(EdiWritersDb, MissingOrderLineStopsTheEntryWriterWithTheWriteError)
{
    Exec("DELETE FROM QVAC0020 WHERE AccNo = 1001");
    EXPECT_FALSE(WriteDeliveryInfoRecord(line, EntryProgramEdiWriters(), count));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "ﾌｧｲﾙ書き込みｴﾗｰ\r\n受注№ 1001　受注明細№ 1　出荷明細№ 2");
    EXPECT_FALSE(std::filesystem::exists(nohinPath));
    EXPECT_EQ(count, 0);

    // The change program finds the order missing itself, and says nothing.
    MsgBoxService::clear();
    Exec("UPDATE QVAC0010 SET DpoFlg = 1 WHERE AccNo = 1001");
    EXPECT_FALSE(WriteDeliveryInfoRecord(line, ChangeProgramEdiWriters(), count));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A note beside the file that the database cannot vouch for (a run it does
// not know) stops the writer with that note's box alone: the system has no
// reason of its own to add in a second one.
TEST_F(EdiWritersDb, ANoteThatCannotBeJudgedStopsTheWriterWithOneBox)
{
    ShpInfProcKind = 2;
    WriteFileBytes(shipPath, "00041" + std::string(737, 'x') + "\r\n");
    WriteFileBytes(dir.file(".qvrow.SHIP.TXT.0123456789abcdef"),
                   "qvrow 2\nrun " + std::string(32, 'c') + "\nrow 1\nfile 1 0 0\nname SHIP.TXT\nfirst 1\nx\ncheck "
                       + std::string(64, '0') + "\n");
    EXPECT_FALSE(WriteShipmentInfoRecord(line, ChangeProgramEdiWriters(), count));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("データベースに記録のない処理の処理中ﾒﾓです"), std::string::npos)
        << MsgBoxService::shown()[0].text;
    EXPECT_EQ(ReadFileBytes(shipPath).size(), 744u);
}

TEST_F(EdiWritersDb, InstructionCancellationOfTheLine)
{
    ShpInfProcKind = 3;
    InsertRow("QVSP0022", {{"AccNo", 1001}, {"AccSubNo", 1}, {"ShpSubNo", 2}});
    InsertRow("QVSP0022", {{"AccNo", 1001}, {"AccSubNo", 1}, {"ShpSubNo", 2}});
    InsertRow("QVMT0070", {{"IndFile", indPath}, {"IndKind", 0}, {"ExchangeFLG", 1}, {"VANCode", "W01"}});
    WriteFileBytes(indPath, "00120" + std::string(737, 'x') + "\r\n");
    ASSERT_TRUE(DBBeginTrans());
    EXPECT_TRUE(CancelShipmentInstruction(line, &BuildShipmentInfo, count));
    ASSERT_TRUE(DBCommitTrans());
    const std::string rec = ReadFileBytes(indPath).substr(744);
    ASSERT_EQ(rec.size(), 744u);
    EXPECT_EQ(rec.substr(0, 9), "001210704");
    EXPECT_EQ(rec.substr(15, 12), "W01         ");
    EXPECT_EQ(rec[89], '3');
    // A cancellation takes the line's own kana remark.
    EXPECT_EQ(rec.substr(568, 25), "\xBC\xAD\xAF\xB6 BIKO" + std::string(16, ' '));
    Variant rows;
    ASSERT_TRUE(DBScalar("SELECT COUNT(*) FROM QVSP0022", rows));
    EXPECT_EQ(rows.toInt64(), 0);
    EXPECT_EQ(count, 1);
}

} // namespace

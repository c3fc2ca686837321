// Withdrawal of a line's shipment instructions over a real database and a
// temporary instruction file.
#include "ExpectedImage.h"
#include "OtherProgram.h"

#include "MsgBox.h"
#include "Schema.h"
#include "TempDatabase.h"
#include "bDAO.h"
#include "bEIAJDEF.h"
#include "bFileIO.h"
#include "bShipInstruction.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Appends the CR LF that ends each record in the instruction file and in the expected images.
std::string Line(const std::string& r) { return r + "\r\n"; }

// Pads on the left with zeros to `width`, e.g. Digits(121, 5) gives "00121"; callers pass numbers
// with no more digits than `width`.
std::string Digits(long long n, int width)
{
    std::string s = std::to_string(n);
    return std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

// The 742-byte "1D" record of the stand-in build: fields 1 to 34 with the
// post code cut to six bytes, then fields 36 to 41, by hand from the layout.
std::string Expected1D(long long seqNo, const std::string& receiver)
{
    // Offsets are zero-based byte positions in bytes(); `text` pads its value with spaces to the
    // width, as the check "W01         " at bytes 15-26 shows.
    ExpectedImage e(742);
    e.field(0, 5, Digits(seqNo, 5));
    e.text(5, 4, "0704");
    e.field(9, 6, "261214");
    e.text(15, 12, receiver);
    e.text(27, 12, "VENDOR1");
    e.text(89, 1, "3");
    e.field(94, 13, "0000000002000");
    e.field(107, 12, "000000000000");
    e.field(217, 6, "000000");
    e.field(231, 12, "000000004000");
    e.field(243, 10, "0000000008");
    e.field(253, 6, "000000");
    e.field(259, 6, "000000");
    e.field(266, 3, "000");
    e.text(269, 10, "0000000077");
    // The builder's eight-digit "98765432" appears here as its first six bytes only.
    e.text(316, 6, "987654");
    e.text(322, 100, "ADDR");          // field 32 moved up two bytes
    e.text(522, 23, "KEY-34");         // field 34
    // The builder's DstAreaName "AREA-35" appears nowhere in the image.
    e.text(545, 23, "BAR-36");         // field 36 follows at once
    e.text(722, 20, "SEC-41");         // field 41 ends the record
    return e.bytes();
}

// Each test gets a fresh database holding the QVSP0022 and QVMT0070 tables, with the instruction
// file path set to IND.TXT in the temporary folder.
class ShipInstruction : public TempDatabase {
protected:
    std::string indPath = dir.file("IND.TXT");
    // Passed by reference to the code under test, which adds one for each record it writes; a
    // failure leaves it unchanged.
    int count = 0;
    // Counts calls of `build`; the tests use it to tell whether a record was attempted at all.
    int builds = 0;
    ShipmentInfoBuilder build;
    // The line whose rows are withdrawn, order 5001 with sub numbers 3 and 2, matching LineRows'
    // filter and the builder's checks.
    EdiLine line = EdiLineFromTexts("5001", "3", "2", "C01");

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateAndOpen(";PWD=Instr-Test-5", false));
        for (const char* table : {"QVSP0022", "QVMT0070"})
            CreateSchemaTable(table);
        // Clears the recorded message boxes so that each test sees only the boxes its own calls
        // showed.
        MsgBoxService::clear();
        // Fills the global ShipmentInfo; `seq` becomes the record's first five bytes. The tests
        // show it is one past the last record already in the file: 121 after records 119 and 120,
        // and 1 for a missing file.
        build = [this](double accNo, std::int16_t shpSubNo, std::int16_t accSubNo, double seq) {
            ++builds;
            EXPECT_EQ(accNo, 5001);
            EXPECT_EQ(shpSubNo, 2);
            EXPECT_EQ(accSubNo, 3);
            InitShipmentInfo(ShipmentInfo);
            ShipmentInfo.DataSeqNo = seq;
            ShipmentInfo.InfoKindCode = "0704";
            ShipmentInfo.CreateDate = "20261214";
            ShipmentInfo.ReceiverCode = "CUSTVAN-0001";
            ShipmentInfo.VendorCode = "VENDOR1";
            ShipmentInfo.ProcKind = "3";
            ShipmentInfo.Tan = 2;
            ShipmentInfo.ShpVal = 4;
            ShipmentInfo.ShpKin = 8;
            ShipmentInfo.ShpNo = "0000000077";
            ShipmentInfo.PayDstPostCD = "98765432";
            ShipmentInfo.PayDstAddress = "ADDR";
            ShipmentInfo.PayKeyNo = "KEY-34";
            ShipmentInfo.DstAreaName = "AREA-35";
            ShipmentInfo.AccBarCD = "BAR-36";
            ShipmentInfo.CustSecName = "SEC-41";
            ShipmentInfo.F311 = "ZZ";
            return true;
        };
    }
    // Inserts `n` identical rows; the argument order (accSubNo before shpSubNo) follows the column
    // list.
    void Rows(double accNo, int accSubNo, int shpSubNo, int n = 1)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(DBExecute("INSERT INTO QVSP0022 (AccNo, AccSubNo, ShpSubNo) VALUES (" + std::to_string(accNo)
                                  + ", " + std::to_string(accSubNo) + ", " + std::to_string(shpSubNo) + ")"));
    }
    // IndKind 0 is the kind that leads to a record (kind 1 leads to none). ExchangeFLG 1 puts
    // VANCode in the receiver field, while 0 keeps the builder's ReceiverCode.
    void Warehouse(int indKind, int exchange, const std::string& vanCode)
    {
        ASSERT_TRUE(DBExecute("INSERT INTO QVMT0070 (IndFile, IndKind, ExchangeFLG, VANCode) VALUES ('"
                              + SqlQuote(indPath) + "', " + std::to_string(indKind) + ", "
                              + std::to_string(exchange) + ", '" + vanCode + "')"));
    }
    static long long LineRows() { return CountRows("QVSP0022", "AccNo = 5001 AND AccSubNo = 3 AND ShpSubNo = 2"); }
    static long long AllRows() { return CountRows("QVSP0022"); }
};

TEST_F(ShipInstruction, RecordWrittenAndRowsDeleted)
{
    // The line has two rows, yet only one record is written (builds is 1), and only the line's
    // rows are removed, so two of the four rows remain.
    Rows(5001, 3, 2, 2);
    Rows(5001, 3, 1);  // another shipment of the same order line
    Rows(5001, 4, 2);  // another order line
    Warehouse(0, 1, "W01");
    // Two records already stand in the file, numbered 119 and 120, so the new record must take 121
    // and be appended after them.
    const std::string before = Line(Digits(119, 5) + std::string(737, 'x')) + Line(Digits(120, 5) + std::string(737, 'x'));
    WriteFileBytes(indPath, before);

    ASSERT_TRUE(DBBeginTrans());
    EXPECT_TRUE(CancelShipmentInstruction(line, build, count));
    ASSERT_TRUE(DBCommitTrans());

    const std::string expected = Expected1D(121, "W01");
    EXPECT_TRUE(SameImage(before + expected + "\r\n", ReadFileBytes(indPath)));
    EXPECT_EQ(expected.substr(15, 12), "W01         ");
    EXPECT_EQ(expected[89], '3');
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(LineRows(), 0);
    EXPECT_EQ(AllRows(), 2);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(ShipInstruction, ReceiverCodeOfTheCustomerWithoutExchange)
{
    Rows(5001, 3, 2);
    Warehouse(0, 0, "W01");
    // Runs without an explicit transaction, and the file is created on the first write.
    EXPECT_TRUE(CancelShipmentInstruction(line, build, count));
    EXPECT_TRUE(SameImage(Expected1D(1, "CUSTVAN-0001") + "\r\n", ReadFileBytes(indPath)));
    EXPECT_EQ(LineRows(), 0);
}

TEST_F(ShipInstruction, LongWarehouseCodeIsCutToTheField)
{
    Rows(5001, 3, 2);
    Warehouse(0, 1, "WAREHOUSE-CODE-99");
    EXPECT_TRUE(CancelShipmentInstruction(line, build, count));
    // The 17-byte code keeps its first 12 bytes (15-26), and bytes 27-28 are already "VE" from
    // VENDOR1, giving "WAREHOUSE-COVE".
    EXPECT_EQ(ReadFileBytes(indPath).substr(15, 14), "WAREHOUSE-COVE");
}

TEST_F(ShipInstruction, NoRecordDueButRowsDeleted)
{
    struct Case { const char* name; bool row; int indKind; };
    for (const Case& c : {Case{"no warehouse row", false, 0}, Case{"another kind of instruction", true, 1}}) {
        SCOPED_TRACE(c.name);
        // Emptied on each pass, so each case sees only its own settings; builds and count must
        // stay 0 across both cases.
        ASSERT_TRUE(DBExecute("DELETE FROM QVMT0070"));
        if (c.row)
            Warehouse(c.indKind, 0, "");
        Rows(5001, 3, 2, 2);
        EXPECT_TRUE(CancelShipmentInstruction(line, build, count));
        EXPECT_EQ(LineRows(), 0);
        EXPECT_FALSE(std::filesystem::exists(indPath));
        EXPECT_EQ(builds, 0);
        EXPECT_EQ(count, 0);
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(ShipInstruction, LineWithoutRowsReadsNoWarehouse)
{
    Rows(5001, 3, 1);
    // Were the warehouse settings read, their missing table would show a box.
    ASSERT_TRUE(DBExecute("DROP TABLE QVMT0070"));
    EXPECT_TRUE(CancelShipmentInstruction(line, build, count));
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(AllRows(), 1);
    EXPECT_EQ(builds, 0);
    EXPECT_FALSE(std::filesystem::exists(indPath));
}

TEST_F(ShipInstruction, HeldFileKeepsTheRowsAndReportsTheFailure)
{
    Rows(5001, 3, 2, 2);
    Warehouse(0, 0, "");
    WriteFileBytes(indPath, "");
    FileHeldByOtherProgram other(indPath);
    ASSERT_TRUE(other.held());
    // Shortens the lock wait so that the held file fails quickly.
    FileLockWaitForTest shortWait(200);

    ASSERT_TRUE(DBBeginTrans());
    EXPECT_FALSE(CancelShipmentInstruction(line, build, count));
    ASSERT_TRUE(DBRollback());

    const auto& boxes = MsgBoxService::shown();
    // First comes the open error naming the path, then the write error naming the line's three
    // numbers, the error detail and the path.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ");
    EXPECT_NE(boxes[0].text.find("ﾌｧｲﾙ名：" + indPath), std::string::npos);
    EXPECT_EQ(boxes[1].text, "ﾌｧｲﾙ書き込みｴﾗｰ\r\n受注№ 5001　受注明細№ 3　出荷明細№ 2\r\nｴﾗｰ内容：ファイルは他のプログラムで使用中です。\r\nﾌｧｲﾙ名：" + indPath);
    EXPECT_EQ(boxes[1].title, ProgramTitle());
    EXPECT_EQ(boxes[1].buttons, MsgButtons::OK);
    // Checked after the rollback: both rows are still there and nothing was counted.
    EXPECT_EQ(LineRows(), 2);
    EXPECT_EQ(count, 0);
    other.let_go();
    // Once released, the file is still empty, so no partial record was appended.
    EXPECT_EQ(ReadFileBytes(indPath), "");
}

TEST_F(ShipInstruction, RecordThatCannotBeBuiltKeepsTheRows)
{
    Rows(5001, 3, 2);
    Warehouse(0, 0, "");
    // A builder that fails gives a single box that has no error-detail or file-name lines, and no
    // file is created.
    build = [](double, std::int16_t, std::int16_t, double) { return false; };
    EXPECT_FALSE(CancelShipmentInstruction(line, build, count));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "ﾌｧｲﾙ書き込みｴﾗｰ\r\n受注№ 5001　受注明細№ 3　出荷明細№ 2");
    EXPECT_EQ(LineRows(), 1);
    EXPECT_FALSE(std::filesystem::exists(indPath));
}

TEST_F(ShipInstruction, WriterAlone)
{
    Warehouse(0, 0, "");
    // Called directly with no rows present; each call appends one record, numbered 1 and then 2.
    EXPECT_TRUE(WriteInstructionInfoRecord(5001, 3, 2, build, count));
    EXPECT_TRUE(WriteInstructionInfoRecord(5001, 3, 2, build, count));
    EXPECT_EQ(ReadFileBytes(indPath), Expected1D(1, "CUSTVAN-0001") + "\r\n" + Expected1D(2, "CUSTVAN-0001") + "\r\n");
    EXPECT_EQ(count, 2);
}

} // namespace

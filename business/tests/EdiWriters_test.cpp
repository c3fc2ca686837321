// The record writers over a real database and temporary files: layout
// cuts, numbering, the order-form copy, counters, the hand-over flag and
// the boxes of a file another program holds. The records are filled by
// stand-in builders with known values, and the files are compared with
// images written by hand from the record layouts.
#include "ExpectedImage.h"
#include "NearTheLimit.h"
#include "OtherProgram.h"

#include "MsgBox.h"
#include "NohinHandOver.h"
#include "OutputProbe.h"
#include "Schema.h"
#include "SjisText.h"
#include "TempDatabase.h"
#include "bDAO.h"
#include "bEIAJDEF.h"
#include "bEdiWriters.h"
#include "bFileIO.h"
#include "bNohinDEF.h"
#include "bShipInstruction.h"
#include "bShipment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

using namespace sj;

namespace {

// ---- The shipment-information record the stand-in builder makes ----------

void FillShipmentInfo(double seqNo, const std::string& procKind = "3")
{
    InitShipmentInfo(ShipmentInfo);
    ShipmentInfoRecord& r = ShipmentInfo;
    r.DataSeqNo = seqNo;
    r.InfoKindCode = "0704";
    r.CreateDate = "20261214";
    r.ReceiverCode = "VAN-CUST01";
    r.VendorCode = "VENDOR1";
    r.CustSecCD = "SEC8";
    r.OdrNo = "ODR-7";
    r.ProcKind = procKind;
    r.Unit = "PCS";
    r.Tan = 1.5;
    r.HinName = "HIN-NAME";
    r.ShpVal = 12.5;
    r.ShpKin = 19;
    r.ShpDate = "20261210";
    r.ShpNo = "0000000123";
    r.Biko = "A\r\nB";
    r.PayDstPostCD = "1234567X";
    r.PayDstAddress = "TOKYO 1-2-3";
    r.PayKeyNo = "PAYKEY-9";
    r.DstAreaName = "AREA-20";
    r.AccBarCD = "BAR-36";
    r.SupplierRemark = "REMARK-37";
    r.CountryCD = "JPN";
    r.SpareItems[4] = "SPARE5";
    r.CustSecName = "SEC-41";
    r.KanHinName = "出荷" + repeat("　", 28);
    r.KanDstAreaName = "東京" + repeat("　", 18);
    r.KanSupplierRemark = "備考" + repeat("　", 23);
    r.F279 = "部品" + repeat("　", 18);
    r.F311 = "ZZ";
}

std::string Digits(long long n, int width)
{
    std::string s = std::to_string(n);
    return std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

// The 2G image of FillShipmentInfo, field by field from the layout.
std::string Expected2G(long long seqNo, const std::string& procKind = "3")
{
    ExpectedImage e(1438);
    e.field(0, 5, Digits(seqNo, 5));
    e.text(5, 4, "0704");
    e.field(9, 6, "261214");
    e.text(15, 12, "VAN-CUST01");
    e.text(27, 12, "VENDOR1");
    e.text(39, 8, "SEC8");
    e.text(47, 23, "ODR-7");
    e.text(89, 1, procKind);
    e.text(91, 3, "PCS");
    e.field(94, 13, "0000000001500");
    e.field(107, 12, "000000000000");
    e.text(129, 30, "HIN-NAME");
    e.field(217, 6, "000000");
    e.field(231, 12, "000000012500");
    e.field(243, 10, "0000000019");
    e.field(253, 6, "261210");
    e.field(259, 6, "000000");
    e.field(266, 3, "000");
    e.text(269, 10, "0000000123");
    e.text(286, 30, "A  B");
    e.text(316, 8, "1234567X");
    e.text(324, 100, "TOKYO 1-2-3");
    e.text(524, 23, "PAYKEY-9");
    e.text(547, 20, "AREA-20");
    e.text(567, 23, "BAR-36");
    e.text(590, 25, "REMARK-37");
    e.text(616, 3, "JPN");
    e.text(719, 25, "SPARE5");
    e.text(744, 20, "SEC-41");
    e.field(778, 60, kShutsu + kKa + repeat(kWideSpace, 28));
    e.field(1098, 40, kTou + kKyou + repeat(kWideSpace, 18));
    e.field(1138, 50, kBi + kKou + repeat(kWideSpace, 23));
    e.field(1188, 40, kBu + kHin + repeat(kWideSpace, 18));
    e.field(1231, 16, std::string(16, '0'));
    e.field(1247, 15, std::string(15, '0'));
    e.text(1436, 2, "ZZ");
    return e.bytes();
}

// Bytes `from` to `to` of an image, counted from 1 as the layouts count.
std::string Bytes(const std::string& image, std::size_t from, std::size_t to)
{
    return image.substr(from - 1, to - from + 1);
}

// The older layouts, cut from a 2G image as the layout table gives them.
std::string Expected2F(const std::string& g) { return Bytes(g, 1, 547) + Bytes(g, 568, 1098) + Bytes(g, 1139, 1438); }
std::string Expected2E(const std::string& g) { return Expected2F(g).substr(0, 1168); }
std::string Expected1D(const std::string& g)
{
    const std::string e = Expected2E(g);
    return (Bytes(e, 1, 322) + Bytes(e, 325, e.size())).substr(0, 742);
}

// ---- The delivery-information record the stand-in builder makes ----------

void FillNohinData()
{
    InitNohinData(NohinData);
    NohinDataRecord& r = NohinData;
    r.ShpNo = 123;
    r.InfoKindCode = "999G";
    r.ReceiverCode = "VAN-CUST01";
    r.CustName = "CUST-NAME";
    r.HinName = "HIN-NAME";
    r.AccHinCD = "ACCHIN-12";
    r.HinCD = "HINCD-13";
    r.ShpVal = 5;
    r.PackageCount = 1;
    r.SupplierRemark = "REM\r\n27";
    r.Tan = 1.5;
    r.AccKin = 1000;
    r.PricePrintKBN = "P";
    r.CustSecCD = "SEC8";
    r.TaxKBN = "T";
}

// The 999G image of FillNohinData with `field1` in field 1.
std::string Expected999G(long long field1)
{
    ExpectedImage e(2000);
    e.field(0, 10, Digits(field1, 10));
    e.text(10, 4, "999G");
    e.text(14, 12, "VAN-CUST01");
    e.text(26, 30, "CUST-NAME");
    e.field(124, 12, "000000000000");
    e.text(143, 30, "HIN-NAME");
    e.text(173, 25, "ACCHIN-12");
    e.text(198, 25, "HINCD-13");
    e.field(226, 6, "000000");
    e.field(232, 12, "000000000000");
    e.field(244, 12, "000000005000");
    e.field(256, 3, "001");
    e.field(259, 12, "000000000000");
    e.field(271, 6, "000000");
    e.field(277, 6, "000000");
    e.text(422, 25, "REM  27");
    e.field(447, 13, "0000000001500");
    e.field(460, 10, "0000001000");
    e.text(470, 1, "P");
    e.field(738, 16, std::string(16, '0'));
    e.field(754, 15, std::string(15, '0'));
    e.field(769, 15, std::string(15, '0'));
    e.field(784, 15, std::string(15, '0'));
    e.text(799, 8, "SEC8");
    e.text(1543, 1, "T");
    return e.bytes();
}

std::string Expected9990(const std::string& g)
{
    return Bytes(g, 1, 10) + "9990" + Bytes(g, 15, 799) + std::string(201, ' ');
}
std::string Expected450(const std::string& g)
{
    const std::string k = Expected9990(g);
    return Bytes(k, 1, 10) + Bytes(k, 15, 173) + Bytes(k, 199, 470) + std::string(9, ' ');
}

std::string Line(const std::string& record) { return record + "\r\n"; }

// ---- Database and files ----------------------------------------------------

class EdiWriters : public TempDatabase {
protected:
    std::string shipPath = dir.file("SHIP.TXT");
    std::string nohinPath = dir.file("NOHIN.TXT");
    std::string formPath = dir.file("FORM.TXT");
    std::string db = dir.file("QVDB0010.MDB");
    int count = 0;
    int builds = 0;
    EdiWriterSetup change;
    EdiWriterSetup entry;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateAndOpen(";PWD=Writer-Test-3", false));
        for (const char* table : {"QVMT0040", "QVAC0010"})
            CreateSchemaTable(table);
        ASSERT_TRUE(DBExecute("INSERT INTO QVAC0010 (AccNo, CustCD, DpoFlg) VALUES (5001, 'C01', 0)"));
        DeliveryFileWritten = false;
        MsgBoxService::clear();

        change.buildShipmentInfo = [this](double accNo, std::int16_t shpSubNo, std::int16_t accSubNo, double seq) {
            ++builds;
            EXPECT_EQ(accNo, 5001);
            EXPECT_EQ(shpSubNo, 2);
            EXPECT_EQ(accSubNo, 3);
            FillShipmentInfo(seq);
            return true;
        };
        change.buildDeliveryInfo = [this](double accNo, double shpSubNo, double accSubNo) {
            ++builds;
            EXPECT_EQ(accNo, 5001);
            EXPECT_EQ(shpSubNo, 2);
            EXPECT_EQ(accSubNo, 3);
            FillNohinData();
            return true;
        };
        entry = change;
        entry.deliveryNeedsLiveOrder = false;
        entry.deliverySwitchFromLiveRow = false;
    }

    static std::string Text(const std::string& s) { return "'" + SqlQuote(s) + "'"; }

    void Customer(int shpInfKBN, int nohinKBN, const std::string& nohin, int formFlg, int dpoFlg = 0)
    {
        ASSERT_TRUE(DBExecute("INSERT INTO QVMT0040 (CustCD, VANCD, ShpInfKBN, ShpInfPath, NohinKBN, NohinPath, "
                              "FormOdrMSGFlg, FormOdrMSG, DpoFlg) VALUES ('C01', 'VAN-CUST01', "
                              + std::to_string(shpInfKBN) + ", " + Text(shipPath) + ", " + std::to_string(nohinKBN)
                              + ", " + Text(nohin) + ", " + std::to_string(formFlg) + ", " + Text(formPath) + ", "
                              + std::to_string(dpoFlg) + ")"));
    }

    // The line as the list row gives it: trailing blanks on the customer code.
    static EdiLine TheLine() { return EdiLineFromTexts("5001", "3", "2", "C01  "); }

    static std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> out;
        for (const auto& b : MsgBoxService::shown())
            out.push_back(b.title + "|" + b.text.substr(0, b.text.find("\r\n")));
        return out;
    }
    static std::string WriteErrorBox() { return ProgramTitle() + "|ﾌｧｲﾙ書き込みｴﾗｰ"; }
};

// ---- Shipment information ----------------------------------------------------

TEST_F(EdiWriters, ShipmentInfoCutToEachLayoutVersion)
{
    const std::string g = Expected2G(1);
    struct Case { int version; std::string expected; };
    const Case cases[] = {
        {4, g}, {5, g}, {3, Expected2F(g)}, {2, Expected2E(g)}, {1, Expected1D(g)},
    };
    const std::size_t lengths[] = {1438, 1438, 1378, 1168, 742};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("ShpInfKBN " + std::to_string(c.version));
        ASSERT_TRUE(DBExecute("DELETE FROM QVMT0040"));
        std::filesystem::remove(shipPath);
        Customer(c.version, 0, "", 0);
        count = 0;
        EXPECT_TRUE(WriteShipmentInfoRecord(TheLine(), change, count));
        EXPECT_EQ(count, 1);
        ASSERT_EQ(c.expected.size(), lengths[i]);
        EXPECT_TRUE(SameImage(Line(c.expected), ReadFileBytes(shipPath)));
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(EdiWriters, ShorterLayoutsLeaveOutTheRightFields)
{
    Customer(3, 0, "", 0);
    ASSERT_TRUE(WriteShipmentInfoRecord(TheLine(), change, count));
    const std::string f = ReadFileBytes(shipPath);
    // 2F: the delivery-area names are gone and what follows moved up.
    EXPECT_EQ(f.substr(524, 46), "PAYKEY-9" + std::string(15, ' ') + "BAR-36" + std::string(17, ' '));
    EXPECT_EQ(f.substr(1078, 4), kBi + kKou);
    EXPECT_EQ(f.find("AREA-20"), std::string::npos);

    ASSERT_TRUE(DBExecute("UPDATE QVMT0040 SET ShpInfKBN = 1"));
    std::filesystem::remove(shipPath);
    ASSERT_TRUE(WriteShipmentInfoRecord(TheLine(), change, count));
    const std::string d = ReadFileBytes(shipPath);
    ASSERT_EQ(d.size(), 744u);
    // 1D: a six-byte post code, the address right after it, the section
    // name (field 41) last.
    EXPECT_EQ(d.substr(316, 17), "123456TOKYO 1-2-3");
    EXPECT_EQ(d.substr(722, 22), "SEC-41" + std::string(14, ' ') + "\r\n");
}

TEST_F(EdiWriters, ShipmentInfoNumberingFollowsTheFile)
{
    Customer(1, 0, "", 0);
    // Up to 00041 in 742-byte records: the next is 00042.
    std::string before;
    for (int n : {40, 41})
        before += Line(Digits(n, 5) + std::string(737, 'x'));
    WriteFileBytes(shipPath, before);
    ASSERT_TRUE(WriteShipmentInfoRecord(TheLine(), change, count));
    ASSERT_TRUE(WriteShipmentInfoRecord(TheLine(), change, count));
    EXPECT_EQ(ReadFileBytes(shipPath), before + Line(Expected1D(Expected2G(42))) + Line(Expected1D(Expected2G(43))));
    EXPECT_EQ(count, 2);

    // A customer moved to 2G continues after the last 1D record.
    ASSERT_TRUE(DBExecute("UPDATE QVMT0040 SET ShpInfKBN = 4"));
    ASSERT_TRUE(WriteShipmentInfoRecord(TheLine(), change, count));
    // And back to 2E after the 2G record.
    ASSERT_TRUE(DBExecute("UPDATE QVMT0040 SET ShpInfKBN = 2"));
    ASSERT_TRUE(WriteShipmentInfoRecord(TheLine(), change, count));
    // Version 5 has no length of its own for this kind; it still continues.
    ASSERT_TRUE(DBExecute("UPDATE QVMT0040 SET ShpInfKBN = 5"));
    ASSERT_TRUE(WriteShipmentInfoRecord(TheLine(), change, count));
    EXPECT_EQ(ReadFileBytes(shipPath),
              before + Line(Expected1D(Expected2G(42))) + Line(Expected1D(Expected2G(43)))
                  + Line(Expected2G(44)) + Line(Expected2E(Expected2G(45))) + Line(Expected2G(46)));
    EXPECT_EQ(count, 5);
}

TEST_F(EdiWriters, TwoProgramsWritingAtOnceNumberEveryRecordOnce)
{
    constexpr int kEach = 60;
    Customer(1, 0, "", 0);
    ASSERT_TRUE(DBClose());
    auto program = [&] {
        if (!DBOpen(db, true, ";PWD=Writer-Test-3"))
            return 2;
        int written = 0;
        for (int tries = 0; written < kEach && tries < 100 * kEach; ++tries) {
            // The other program holding the file is an open error; try again.
            if (WriteShipmentInfoRecord(TheLine(), change, written))
                continue;
            const auto& boxes = MsgBoxService::shown();
            if (boxes.empty() || boxes[0].title != "ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ")
                return 1;
            MsgBoxService::clear();
        }
        DBClose();
        return written == kEach ? 0 : 3;
    };
    const pid_t a = StartChild(program);
    const pid_t b = StartChild(program);
    EXPECT_EQ(WaitChild(a), 0);
    EXPECT_EQ(WaitChild(b), 0);
    ASSERT_TRUE(DBOpen(db, false, ";PWD=Writer-Test-3"));

    const std::string bytes = ReadFileBytes(shipPath);
    ASSERT_EQ(bytes.size(), 2u * kEach * 744);
    for (int i = 0; i < 2 * kEach; ++i)
        ASSERT_EQ(bytes.substr(static_cast<std::size_t>(i) * 744, 744), Line(Expected1D(Expected2G(i + 1))))
            << "line " << i + 1;
}

TEST_F(EdiWriters, ShipmentInfoNothingDue)
{
    // No customer row, and a customer with no shipment information.
    EXPECT_TRUE(WriteShipmentInfoRecord(TheLine(), change, count));
    Customer(0, 0, "", 0);
    EXPECT_TRUE(WriteShipmentInfoRecord(TheLine(), change, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(builds, 0);
    EXPECT_FALSE(std::filesystem::exists(shipPath));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(EdiWriters, ShipmentInfoFileHeldByAnotherProgram)
{
    Customer(4, 0, "", 0);
    const std::string before = Line(Digits(7, 5) + std::string(1433, 'x'));
    WriteFileBytes(shipPath, before);
    FileHeldByOtherProgram other(shipPath);
    ASSERT_TRUE(other.held());
    FileLockWaitForTest shortWait(200);
    EXPECT_FALSE(WriteShipmentInfoRecord(TheLine(), change, count));
    EXPECT_EQ(count, 0);
    const auto& boxes = MsgBoxService::shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ");
    EXPECT_EQ(boxes[0].icon, MsgIcon::Critical);
    EXPECT_NE(boxes[0].text.find("ﾌｧｲﾙ名：" + shipPath), std::string::npos);
    EXPECT_EQ(boxes[1].text, "ﾌｧｲﾙ書き込みｴﾗｰ\r\n受注№ 5001　受注明細№ 3　出荷明細№ 2\r\nｴﾗｰ内容：ファイルは他のプログラムで使用中です。\r\nﾌｧｲﾙ名：" + shipPath);
    EXPECT_EQ(boxes[1].title, ProgramTitle());
    EXPECT_EQ(boxes[1].icon, MsgIcon::None);
    EXPECT_EQ(boxes[1].buttons, MsgButtons::OK);
    other.let_go();
    EXPECT_EQ(ReadFileBytes(shipPath), before);
}

// A file on a full disk (/dev/full refuses every write with ENOSPC): the
// write-error box says why and names the file, for either writer.
TEST_F(EdiWriters, WriteErrorOnAFullDiskNamesTheFileAndTheReason)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    shipPath = "/dev/full";
    Customer(4, 5, "/dev/full", 0);
    const std::string box =
        "ﾌｧｲﾙ書き込みｴﾗｰ\r\n受注№ 5001　受注明細№ 3　出荷明細№ 2\r\nｴﾗｰ内容：ディスクの空き容量が足りません。\r\nﾌｧｲﾙ名：/dev/full";

    EXPECT_FALSE(WriteShipmentInfoRecord(TheLine(), change, count));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, box);
    EXPECT_EQ(MsgBoxService::shown()[0].title, ProgramTitle());

    MsgBoxService::clear();
    EXPECT_FALSE(WriteDeliveryInfoRecord(TheLine(), change, count));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, box);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(DeliveryFileWritten);
}

TEST_F(EdiWriters, ShipmentInfoThatCannotBeBuiltTouchesNoFile)
{
    Customer(4, 0, "", 0);
    change.buildShipmentInfo = [](double, std::int16_t, std::int16_t, double) { return false; };
    EXPECT_FALSE(WriteShipmentInfoRecord(TheLine(), change, count));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{WriteErrorBox()});
    EXPECT_FALSE(std::filesystem::exists(shipPath));

    // A foreign amount that is no number is not written as zeros.
    MsgBoxService::clear();
    change.buildShipmentInfo = [](double, std::int16_t, std::int16_t, double seq) {
        FillShipmentInfo(seq);
        ShipmentInfo.GaiKin = "abc";
        return true;
    };
    EXPECT_FALSE(WriteShipmentInfoRecord(TheLine(), change, count));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{WriteErrorBox()});
    EXPECT_FALSE(std::filesystem::exists(shipPath));   // made by the open, and gone again
    EXPECT_EQ(count, 0);
}

// ---- Delivery information ----------------------------------------------------

TEST_F(EdiWriters, DeliveryInfoTargetsCutsAndNumbers)
{
    const std::string g = Expected999G(123);
    // The order-form file holds records up to 0000000041.
    const std::string formBefore = Line(Digits(41, 10) + std::string(990, 'y'));
    struct Case {
        const char* name;
        int nohinKBN;
        bool nohinPath;
        int formFlg;
        bool entryRules;
        std::string nohinFile;
        std::string formFile;  // after formBefore
        bool flag;
        int counted;
    };
    const Case cases[] = {
        {"delivery 2: 9990 form", 2, true, 0, false, Line(Expected9990(g)), "", true, 1},
        {"delivery 4: 9990 form", 4, true, 0, false, Line(Expected9990(g)), "", true, 1},
        {"delivery 1: 450 form", 1, true, 0, false, Line(Expected450(g)), "", true, 1},
        {"delivery 6: 999G", 6, true, 0, false, Line(g), "", true, 1},
        {"both 5: the copy numbered in its file", 5, true, 5, false, Line(g), Line(Expected999G(42)), true, 1},
        {"both 1", 1, true, 1, false, Line(Expected450(g)), Line(Expected450(Expected999G(42))), true, 1},
        {"order form only: the slip number", 0, true, 4, false, "", Line(Expected9990(g)), false, 1},
        {"no delivery path: order form only", 3, false, 2, false, "", Line(Expected9990(g)), false, 1},
        {"no file at all", 3, false, 0, false, "", "", false, 0},
        {"differing versions, one shared cut", 5, true, 2, false, Line(Expected9990(g)),
         Line(Expected9990(Expected999G(42))), true, 1},
        {"differing versions, one shared cut, entry rules", 5, true, 2, true, Line(Expected9990(g)),
         Line(Expected9990(Expected999G(42))), true, 1},
        {"the 1 of a delivery file without a path cuts the order form's", 1, false, 5, false, "",
         Line(Expected450(g)), false, 1},
        {"shared cut from the 1 of the order form", 3, true, 1, true, Line(Expected450(g)),
         Line(Expected450(Expected999G(42))), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DBExecute("DELETE FROM QVMT0040"));
        std::filesystem::remove(nohinPath);
        WriteFileBytes(formPath, formBefore);
        Customer(0, c.nohinKBN, c.nohinPath ? nohinPath : "", c.formFlg);
        DeliveryFileWritten = false;
        count = 0;
        EXPECT_TRUE(WriteDeliveryInfoRecord(TheLine(), c.entryRules ? entry : change, count));
        EXPECT_TRUE(SameImage(c.nohinFile, ReadFileBytes(nohinPath)));
        EXPECT_TRUE(SameImage(formBefore + c.formFile, ReadFileBytes(formPath)));
        EXPECT_EQ(DeliveryFileWritten, c.flag);
        EXPECT_EQ(count, c.counted);
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// The three programs write one line alike: the entry program's writers and
// the change program's (which the re-creation program uses) over the
// layouts of the demo customers, and customers whose two delivery files
// differ in version. Both write into the same files, the entry program
// first: the two shipment records differ only in their number (field 1)
// and processing kind (field 9), the two delivery records not at all.
TEST_F(EdiWriters, EntryAndChangeWritersWriteOneLineAlike)
{
    for (EdiWriterSetup* setup : {&change, &entry})
        setup->buildShipmentInfo = [](double, std::int16_t, std::int16_t, double seq) {
            FillShipmentInfo(seq, std::to_string(ShpInfProcKind));
            return true;
        };
    using Cut = std::string (*)(const std::string&);
    const Cut whole = [](const std::string& image) { return image; };
    struct Case {
        const char* name;
        int shpInfKBN, nohinKBN, formFlg;
        Cut shipmentCut;
        Cut deliveryCut;   // of both delivery files
    };
    const Case cases[] = {
        {"C001: 2G, 999G and the order form 999G", 4, 5, 5, whole, whole},
        {"C002: 2F, 9990", 3, 4, 0, Expected2F, Expected9990},
        {"C003: 2E, 9990 and the order form 9990", 2, 3, 3, Expected2E, Expected9990},
        {"C004: 1D, 9990", 1, 2, 0, Expected1D, Expected9990},
        {"C005: version 5, 450", 5, 1, 0, whole, Expected450},
        {"999G with an order form of 2F: both 9990", 4, 5, 3, whole, Expected9990},
        {"999G with an order form of 1D: both 450", 4, 5, 1, whole, Expected450},
        {"450 with an order form of 999G: both 450", 4, 1, 5, whole, Expected450},
        {"the order form alone, 2E", 2, 0, 3, Expected2E, Expected9990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DBExecute("DELETE FROM QVMT0040"));
        for (const std::string& f : {shipPath, nohinPath, formPath})
            std::filesystem::remove(f);
        Customer(c.shpInfKBN, c.nohinKBN, c.nohinKBN ? nohinPath : "", c.formFlg);
        int shp = 0, nohin = 0;
        ShpInfProcKind = 1;
        ASSERT_TRUE(WriteShipmentInfoRecord(TheLine(), entry, shp));
        ASSERT_TRUE(WriteDeliveryInfoRecord(TheLine(), entry, nohin));
        ShpInfProcKind = 2;
        ASSERT_TRUE(WriteShipmentInfoRecord(TheLine(), change, shp));
        ASSERT_TRUE(WriteDeliveryInfoRecord(TheLine(), change, nohin));
        EXPECT_EQ(shp, 2);
        EXPECT_EQ(nohin, 2);

        const std::string ship = ReadFileBytes(shipPath);
        EXPECT_TRUE(SameImage(Line(c.shipmentCut(Expected2G(1, "1"))) + Line(c.shipmentCut(Expected2G(2, "2"))),
                              ship));
        // Field 1 is bytes 1-5 and field 9 byte 90 in every layout.
        const std::size_t half = ship.size() / 2;
        std::string first = ship.substr(0, half), second = ship.substr(half);
        for (std::string* r : {&first, &second}) {
            r->replace(0, 5, 5, '#');
            (*r)[89] = '#';
        }
        EXPECT_EQ(first, second);

        const std::string d = c.deliveryCut(Expected999G(123));
        if (c.nohinKBN) {
            EXPECT_TRUE(SameImage(Line(d) + Line(d), ReadFileBytes(nohinPath)));
            if (c.formFlg)
                EXPECT_TRUE(SameImage(Line(c.deliveryCut(Expected999G(1))) + Line(c.deliveryCut(Expected999G(2))),
                                      ReadFileBytes(formPath)));
        } else {
            EXPECT_FALSE(std::filesystem::exists(nohinPath));
            EXPECT_TRUE(SameImage(Line(d) + Line(d), ReadFileBytes(formPath)));
        }
        if (!c.formFlg)
            EXPECT_FALSE(std::filesystem::exists(formPath));
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(EdiWriters, DeliveryInfo450FormSpotChecks)
{
    Customer(0, 1, nohinPath, 0);
    ASSERT_TRUE(WriteDeliveryInfoRecord(TheLine(), change, count));
    const std::string f = ReadFileBytes(nohinPath);
    ASSERT_EQ(f.size(), 452u);
    EXPECT_EQ(f.substr(0, 22), "0000000123VAN-CUST01  ");
    EXPECT_EQ(f.find("ACCHIN-12"), std::string::npos);
    EXPECT_EQ(f.substr(169, 8), "HINCD-13");
    EXPECT_EQ(f.substr(431, 21), "0000001000" + std::string(9, ' ') + "\r\n");
}

TEST_F(EdiWriters, DeliveryInfoNothingDue)
{
    EXPECT_TRUE(WriteDeliveryInfoRecord(TheLine(), change, count));
    Customer(3, 0, nohinPath, 0);
    EXPECT_TRUE(WriteDeliveryInfoRecord(TheLine(), change, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(builds, 0);
    EXPECT_FALSE(DeliveryFileWritten);
    EXPECT_FALSE(std::filesystem::exists(nohinPath));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(EdiWriters, DeliveryInfoOrderAndLiveCustomerRules)
{
    // The change program looks the live order up first: none, no box.
    Customer(0, 2, nohinPath, 0);
    ASSERT_TRUE(DBExecute("UPDATE QVAC0010 SET DpoFlg = 1"));
    EXPECT_FALSE(WriteDeliveryInfoRecord(TheLine(), change, count));
    EXPECT_EQ(builds, 0);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    // The entry program leaves that to its builder.
    EXPECT_TRUE(WriteDeliveryInfoRecord(TheLine(), entry, count));
    EXPECT_EQ(ReadFileBytes(nohinPath), Line(Expected9990(Expected999G(123))));

    // A customer whose row is not live: the change program takes its
    // delivery switch from the live row and so writes no delivery record.
    ASSERT_TRUE(DBExecute("UPDATE QVAC0010 SET DpoFlg = 0"));
    ASSERT_TRUE(DBExecute("UPDATE QVMT0040 SET DpoFlg = 1"));
    std::filesystem::remove(nohinPath);
    DeliveryFileWritten = false;
    count = 0;
    EXPECT_TRUE(WriteDeliveryInfoRecord(TheLine(), change, count));
    EXPECT_FALSE(std::filesystem::exists(nohinPath));
    EXPECT_FALSE(DeliveryFileWritten);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(WriteDeliveryInfoRecord(TheLine(), entry, count));
    EXPECT_TRUE(DeliveryFileWritten);
    EXPECT_EQ(count, 1);
}

TEST_F(EdiWriters, DeliveryInfoSecondFileHeld)
{
    Customer(0, 5, nohinPath, 5);
    WriteFileBytes(formPath, "");
    FileHeldByOtherProgram other(formPath);
    ASSERT_TRUE(other.held());
    FileLockWaitForTest shortWait(200);
    EXPECT_FALSE(WriteDeliveryInfoRecord(TheLine(), change, count));
    const auto& boxes = MsgBoxService::shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ");
    EXPECT_EQ(boxes[1].text, "ﾌｧｲﾙ書き込みｴﾗｰ\r\n受注№ 5001　受注明細№ 3　出荷明細№ 2\r\nｴﾗｰ内容：ファイルは他のプログラムで使用中です。\r\nﾌｧｲﾙ名：" + formPath);
    // The delivery file's record stays; nothing is flagged or counted.
    EXPECT_EQ(ReadFileBytes(nohinPath), Line(Expected999G(123)));
    EXPECT_FALSE(DeliveryFileWritten);
    EXPECT_EQ(count, 0);
    other.let_go();
    EXPECT_EQ(ReadFileBytes(formPath), "");
}

TEST_F(EdiWriters, DeliveryInfoFirstFileHeldWritesNeither)
{
    Customer(0, 2, nohinPath, 2);
    WriteFileBytes(nohinPath, "");
    FileHeldByOtherProgram other(nohinPath);
    ASSERT_TRUE(other.held());
    FileLockWaitForTest shortWait(200);
    EXPECT_FALSE(WriteDeliveryInfoRecord(TheLine(), change, count));
    EXPECT_EQ(MsgBoxService::shown().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(formPath));
    EXPECT_FALSE(DeliveryFileWritten);
    EXPECT_EQ(count, 0);
}

TEST_F(EdiWriters, DeliveryInfoThatCannotBeBuilt)
{
    Customer(0, 5, nohinPath, 5);
    change.buildDeliveryInfo = [](double, double, double) { return false; };
    EXPECT_FALSE(WriteDeliveryInfoRecord(TheLine(), change, count));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{WriteErrorBox()});
    EXPECT_FALSE(std::filesystem::exists(nohinPath));
    EXPECT_FALSE(std::filesystem::exists(formPath));
    EXPECT_FALSE(DeliveryFileWritten);
    EXPECT_EQ(count, 0);
}

TEST_F(EdiWriters, FailedSettingsReadIsNotNoCustomer)
{
    ASSERT_TRUE(DBExecute("DROP TABLE QVMT0040"));
    EXPECT_FALSE(WriteShipmentInfoRecord(TheLine(), change, count));
    const auto boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].substr(0, boxes[0].find('|')), "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
    EXPECT_EQ(boxes[1], WriteErrorBox());
    MsgBoxService::clear();
    EXPECT_FALSE(WriteDeliveryInfoRecord(TheLine(), change, count));
    EXPECT_EQ(BoxTexts().back(), WriteErrorBox());
    EXPECT_EQ(builds, 0);
}

TEST_F(EdiWriters, NegativeSwitchNamesNoLayout)
{
    Customer(-1, -2, nohinPath, 0);
    EXPECT_FALSE(WriteShipmentInfoRecord(TheLine(), change, count));
    EXPECT_FALSE(WriteDeliveryInfoRecord(TheLine(), change, count));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{WriteErrorBox(), WriteErrorBox()}));
    EXPECT_FALSE(std::filesystem::exists(shipPath));
    EXPECT_FALSE(std::filesystem::exists(nohinPath));
    EXPECT_EQ(count, 0);
}

// A delivery path the hand-over can just take is written, and the form
// program gets its record at the program's end.
TEST_F(EdiWriters, DeliveryPathAtTheHandOversLimitIsWrittenAndHandedOverWhole)
{
    const std::string handed = dir.file("handed");
    const std::string script = dir.file("form.sh");
    WriteFileBytes(script, "#!/bin/sh\ncat \"$1\" >> '" + handed + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir.file("prog"));
    const FormHandOverSettings settings{script, "NOUHIN.DAT", dir.file("prog")};
    const NearTheLimit cases[] = {
        {"a short name", 4064, "N.TXT", false, false},
        {"a name longer than the 100 bytes kept", 3969, kLongName, false, false},
        {"a relative path", 4064, "N.TXT", true, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const NearTheLimit& c = cases[i];
        SCOPED_TRACE(c.name);
        const NearTheLimitFile file(dir.path() / std::to_string(i), c);
        const std::string& path = file.path;
        const std::string& given = file.given;
        ASSERT_TRUE(DBExecute("DELETE FROM QVMT0040"));
        Customer(0, 5, given, 0);
        std::filesystem::remove(handed);
        DeliveryFileWritten = false;
        count = 0;

        EXPECT_TRUE(WriteDeliveryInfoRecord(TheLine(), change, count));
        EXPECT_TRUE(SameImage(Line(Expected999G(123)), ReadFileBytes(path)));
        EXPECT_TRUE(DeliveryFileWritten);

        EXPECT_EQ(HandOverDeliveryFiles(settings, {given}), HandOverResult::FormProgramRun);
        EXPECT_TRUE(SameImage(Line(Expected999G(123)), ReadFileBytes(handed)));
        // Taken whole: not left under its own name nor under the moved one.
        EXPECT_TRUE(std::filesystem::is_empty(file.folder));
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// One byte more and the hand-over could never take the file: the writer
// refuses it with the write-error box, and neither file of the line gets a
// record (the row then goes back as for any write that failed).
TEST_F(EdiWriters, DeliveryPathOneByteBeyondTheHandOversLimitIsRefused)
{
    const std::string before = Line(Digits(7, 10) + std::string(1990, 'x'));
    const std::string formBefore = Line(Digits(41, 10) + std::string(1990, 'y'));
    const NearTheLimit cases[] = {
        {"a short name, no file yet", 4065, "N.TXT", false, false},
        {"a name longer than the 100 bytes kept, a record there", 3970, kLongName, false, true},
        {"a relative path, judged by the folder it is in", 4065, "N.TXT", true, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const NearTheLimit& c = cases[i];
        SCOPED_TRACE(c.name);
        const NearTheLimitFile file(dir.path() / std::to_string(i), c);
        const std::string& path = file.path;
        const std::string& given = file.given;
        ASSERT_TRUE(DBExecute("DELETE FROM QVMT0040"));
        Customer(0, 5, given, 5);
        WriteFileBytes(formPath, formBefore);
        if (c.fileThere)
            WriteFileBytes(path, before);
        MsgBoxService::clear();
        DeliveryFileWritten = false;
        count = 0;

        EXPECT_FALSE(WriteDeliveryInfoRecord(TheLine(), change, count));
        ASSERT_EQ(MsgBoxService::shown().size(), 1u);
        const MsgBoxRecord& box = MsgBoxService::shown()[0];
        EXPECT_EQ(box.text, "ﾌｧｲﾙ書き込みｴﾗｰ\r\n受注№ 5001　受注明細№ 3　出荷明細№ 2\r\n"
                            "ｴﾗｰ内容：パスまたはファイルにアクセスできません。\r\nﾌｧｲﾙ名：" + given);
        EXPECT_EQ(box.title, ProgramTitle());
        EXPECT_EQ(box.buttons, MsgButtons::OK);
        if (c.fileThere)
            EXPECT_TRUE(SameImage(before, ReadFileBytes(path)));
        else
            EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(SameImage(formBefore, ReadFileBytes(formPath)));
        EXPECT_FALSE(DeliveryFileWritten);
        EXPECT_EQ(count, 0);
    }
}

// ---- The one limit on each kind's path ---------------------------------------

// The files a line's records go to.
enum class OutputFile { ShipmentInfo, Delivery, OrderForm, Instruction };

struct KindAtTheLimit {
    const char* name;
    OutputFile file;
    std::size_t folderLength;
    std::string fileName;
    bool relative = false;
};

// The kind's file at `given` is the line's one output (the order form's
// customer receives its delivery file at `nohin` too, when given).
void OnlyOutput(OutputFile file, const std::string& given, const std::string& nohin = {})
{
    const auto text = [](const std::string& s) { return "'" + SqlQuote(s) + "'"; };
    ASSERT_TRUE(DBExecute("DELETE FROM QVMT0040"));
    ASSERT_TRUE(DBExecute("DELETE FROM QVMT0070"));
    std::string columns = "ShpInfKBN, NohinKBN, FormOdrMSGFlg";
    std::string values = "0, 0, 0";
    switch (file) {
    case OutputFile::ShipmentInfo:
        columns += ", ShpInfPath";
        values = "4, 0, 0, " + text(given);
        break;
    case OutputFile::Delivery:
        columns += ", NohinPath";
        values = "0, 5, 0, " + text(given);
        break;
    case OutputFile::OrderForm:
        columns += ", NohinPath, FormOdrMSG";
        values = std::string(nohin.empty() ? "0, 0" : "0, 5") + ", 5, " + text(nohin) + ", " + text(given);
        break;
    case OutputFile::Instruction:
        ASSERT_TRUE(DBExecute("INSERT INTO QVMT0070 (IndFile, IndKind, ExchangeFLG, VANCode) VALUES ("
                              + text(given) + ", 0, 0, '')"));
        break;
    }
    ASSERT_TRUE(DBExecute("INSERT INTO QVMT0040 (CustCD, CustName, VANCD, DpoFlg, " + columns
                          + ") VALUES ('C01', '甲', 'VAN-CUST01', 0, " + values + ")"));
}

// The kind the start-up probe knows the file's paths by, and its failure
// text, naming the customer (for the warehouse the kind alone).
const char* ProbedKind(OutputFile file)
{
    switch (file) {
    case OutputFile::ShipmentInfo: return "0704";
    case OutputFile::Delivery: return "9999";
    case OutputFile::OrderForm: return "注文書";
    case OutputFile::Instruction: return "倉庫";
    }
    return "";
}

std::string FailureText(OutputFile file, const std::string& given)
{
    const std::string notWritable =
        "ファイルの書き込みが出来ません。\r\n出力フォルダの設定、属性を確認してください。\r\n\r\n";
    if (file == OutputFile::Instruction)
        return notWritable + "情報種名　　：出荷指示情報\r\n出力パス　　：" + given;
    return notWritable + "得意先コード：C01\r\n得意先名　　：甲\r\n情報種名　　："
           + (file == OutputFile::ShipmentInfo ? "出荷情報" : "納品情報") + "\r\n出力パス　　：" + given;
}

bool WriteTheLine(OutputFile file, const EdiWriterSetup& setup, int& count)
{
    const EdiLine line = EdiLineFromTexts("5001", "3", "2", "C01");
    switch (file) {
    case OutputFile::ShipmentInfo:
        return WriteShipmentInfoRecord(line, setup, count);
    case OutputFile::Delivery:
    case OutputFile::OrderForm:
        return WriteDeliveryInfoRecord(line, setup, count);
    case OutputFile::Instruction:
        return WriteInstructionInfoRecord(line.AccNo, line.AccSubNo, line.ShpSubNo, setup.buildShipmentInfo, count);
    }
    return false;
}

// The record of the line in the kind's file, alone there: from the
// layouts (the instruction file takes the "1D" form; the order form's
// record, the customer's only one, carries the slip number).
std::string RecordOf(OutputFile file)
{
    switch (file) {
    case OutputFile::ShipmentInfo: return Line(Expected2G(1));
    case OutputFile::Delivery:
    case OutputFile::OrderForm: return Line(Expected999G(123));
    case OutputFile::Instruction: return Line(Expected1D(Expected2G(1)));
    }
    return {};
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A run of rows, registered while this lives; its notes go with it.
struct RowRun {
    RowRun() { EXPECT_TRUE(RegisterRowRun()); }
    ~RowRun()
    {
        TakeBackRowRecords();
        FinishRowRecordsOfRun();
    }
    RowRun(const RowRun&) = delete;
    RowRun& operator=(const RowRun&) = delete;
};

// Every kind's path at its limit (NearTheLimit.h) passes the start-up probe
// over the database, which makes the folder's last level and leaves it
// empty; a row then writes the record and, before it, the note beside the
// file, which at these lengths has the most bytes a path may have. A "\"
// is part of a name as the writers open it: the probe makes no level for
// it, and the writer makes the file in the folder probed. A relative path
// counts as given, whatever its folder's absolute length; a delivery
// path's is counted absolute (DeliveryPath... tests).
TEST_F(EdiWriters, OutputPathAtEachKindsLimitPassesTheProbeAndTakesARowWithItsNote)
{
    CreateSchemaTable("QVMT0070");
    const KindAtTheLimit cases[] = {
        {"shipment information, a short name", OutputFile::ShipmentInfo, kNoteLimit.shortName, "N.TXT"},
        {"shipment information, a long name", OutputFile::ShipmentInfo, kNoteLimit.longName, kLongName},
        {"shipment information, 4095 bytes", OutputFile::ShipmentInfo, 3970, std::string(120, 'n') + ".TXT"},
        {"shipment information, a name holding a backslash", OutputFile::ShipmentInfo, 4061, "OUT\\N.TXT"},
        {"shipment information, relative", OutputFile::ShipmentInfo, 4090, "N.TXT", true},
        {"delivery, a short name", OutputFile::Delivery, kHandOverLimit.shortName, "N.TXT"},
        {"delivery, a long name", OutputFile::Delivery, kHandOverLimit.longName, kLongName},
        {"order form, a short name", OutputFile::OrderForm, kNoteLimit.shortName, "N.TXT"},
        {"order form, a long name", OutputFile::OrderForm, kNoteLimit.longName, kLongName},
        {"instruction, a short name", OutputFile::Instruction, kNoteLimit.shortName, "N.TXT"},
        {"instruction, a long name", OutputFile::Instruction, kNoteLimit.longName, kLongName},
    };
    for (const KindAtTheLimit& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbedPath p(dir.path() / std::to_string(&c - cases),
                           {c.name, c.folderLength, c.fileName, c.relative});
        ASSERT_EQ(p.folder.size(), c.folderLength);
        OnlyOutput(c.file, p.given);
        std::string text = "old";
        EXPECT_TRUE(CheckOutputPaths(ProbedKind(c.file), text));
        EXPECT_EQ(text, "");
        std::filesystem::create_directories(p.folder);
        EXPECT_TRUE(std::filesystem::is_empty(p.folder));

        {
            const RowRun run;
            BeginRowRecords();
            count = 0;
            EXPECT_TRUE(WriteTheLine(c.file, change, count));
            EXPECT_EQ(count, 1);
            // The note, then the file.
            const std::vector<std::string> names = NamesIn(p.folder);
            const std::string notePrefix = ".qvrow." + c.fileName.substr(0, 100) + ".";
            EXPECT_EQ(names.size(), 2u);
            EXPECT_TRUE(names.size() == 2 && names[0].size() == notePrefix.size() + 16
                        && names[0].compare(0, notePrefix.size(), notePrefix) == 0 && names[1] == c.fileName)
                << ::testing::PrintToString(names);
            KeepRowRecords();
        }
        EXPECT_EQ(NamesIn(p.folder), std::vector<std::string>{c.fileName});
        EXPECT_TRUE(SameImage(RecordOf(c.file), ReadFileBytes(p.given)));
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// One byte beyond and the probe refuses the path as a folder it cannot
// write to, naming it, before any level is made; a path that got there
// after the start is refused by its writer with the write-error box, no
// file or note made, and neither of a customer's delivery files gets the
// line's record when one of them is beyond (the row goes back whole).
TEST_F(EdiWriters, OutputPathOneByteBeyondEachKindsLimitIsRefusedByTheProbeAndItsWriter)
{
    CreateSchemaTable("QVMT0070");
    const KindAtTheLimit cases[] = {
        {"shipment information, a short name", OutputFile::ShipmentInfo, kNoteLimit.shortName + 1, "N.TXT"},
        {"shipment information, a long name", OutputFile::ShipmentInfo, kNoteLimit.longName + 1, kLongName},
        {"shipment information, 4096 bytes", OutputFile::ShipmentInfo, 3970, std::string(121, 'n') + ".TXT"},
        {"shipment information, a name of \"d\\\" and 255 bytes", OutputFile::ShipmentInfo, 300,
         "d\\" + std::string(251, 'n') + ".TXT"},
        {"delivery, a short name", OutputFile::Delivery, kHandOverLimit.shortName + 1, "N.TXT"},
        {"delivery, a long name", OutputFile::Delivery, kHandOverLimit.longName + 1, kLongName},
        {"order form, a short name", OutputFile::OrderForm, kNoteLimit.shortName + 1, "N.TXT"},
        {"order form, a long name", OutputFile::OrderForm, kNoteLimit.longName + 1, kLongName},
        {"instruction, a short name", OutputFile::Instruction, kNoteLimit.shortName + 1, "N.TXT"},
        {"instruction, a long name", OutputFile::Instruction, kNoteLimit.longName + 1, kLongName},
    };
    for (const KindAtTheLimit& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbedPath p(dir.path() / std::to_string(&c - cases), {c.name, c.folderLength, c.fileName, false});
        OnlyOutput(c.file, p.given, c.file == OutputFile::OrderForm ? nohinPath : std::string());
        std::string text = "old";
        EXPECT_FALSE(CheckOutputPaths(ProbedKind(c.file), text));
        EXPECT_EQ(text, FailureText(c.file, p.given));
        EXPECT_FALSE(std::filesystem::exists(p.folder));

        std::filesystem::create_directories(p.folder);
        const RowRun run;
        BeginRowRecords();
        MsgBoxService::clear();
        DeliveryFileWritten = false;
        count = 0;
        EXPECT_FALSE(WriteTheLine(c.file, change, count));
        std::vector<std::string> boxes;
        for (const MsgBoxRecord& box : MsgBoxService::shown())
            boxes.push_back(box.text);
        EXPECT_EQ(boxes, std::vector<std::string>{"ﾌｧｲﾙ書き込みｴﾗｰ\r\n受注№ 5001　受注明細№ 3　出荷明細№ 2\r\n"
                                                  "ｴﾗｰ内容：パスまたはファイルにアクセスできません。\r\nﾌｧｲﾙ名："
                                                  + p.given});
        EXPECT_TRUE(NotedRowRecords().empty());
        EXPECT_TRUE(std::filesystem::is_empty(p.folder));
        EXPECT_FALSE(std::filesystem::exists(nohinPath));
        EXPECT_FALSE(DeliveryFileWritten);
        EXPECT_EQ(count, 0);
    }
}

// A delivery path with a tab at its end or inside it: the writer trims
// blanks alone, and the hand-over takes the very file the writer appended
// to, by the path the customer table gives it, once. (A hand-over that
// trimmed the tab would look for a file no writer made, and the record
// would wait in it for good.)
TEST_F(EdiWriters, ADeliveryPathWithATabIsHandedOverFromTheFileItsWriterWrote)
{
    const std::string handed = dir.file("handed");
    const std::string script = dir.file("form.sh");
    WriteFileBytes(script, "#!/bin/sh\ncat \"$1\" >> '" + handed + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir.file("prog"));
    const FormHandOverSettings settings{script, "NOUHIN.DAT", dir.file("prog")};
    struct Case {
        const char* what;
        std::string stored;   // NohinPath as the customer table holds it
        std::string folder;   // where the writer's file is
    };
    const Case cases[] = {
        {"a tab at its end, blanks around", "  " + dir.file("e/N.TXT\t") + "  ", dir.file("e")},
        {"a tab inside its folder", dir.file("t\tf/N.TXT"), dir.file("t\tf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(c.folder);
        ASSERT_TRUE(DBExecute("DELETE FROM QVMT0040"));
        Customer(0, 5, c.stored, 0);
        std::filesystem::remove(handed);
        count = 0;

        EXPECT_TRUE(WriteDeliveryInfoRecord(TheLine(), change, count));
        const std::vector<std::string> paths = DeliveryFilePaths();
        EXPECT_EQ(HandOverDeliveryFiles(settings, paths), HandOverResult::FormProgramRun);
        EXPECT_TRUE(SameImage(Line(Expected999G(123)), ReadFileBytes(handed)));
        // Taken whole: not left under its own name nor under the moved one.
        EXPECT_TRUE(std::filesystem::is_empty(c.folder));
        EXPECT_EQ(HandOverDeliveryFiles(settings, paths), HandOverResult::NothingToHandOver);
        EXPECT_TRUE(SameImage(Line(Expected999G(123)), ReadFileBytes(handed)));
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST(EdiLineFromTexts, ReadsTheRowTexts)
{
    const EdiLine line = EdiLineFromTexts(" 5001", "3", "12x", "C01 \t ");
    EXPECT_EQ(line.AccNo, 5001);
    EXPECT_EQ(line.AccSubNo, 3);
    EXPECT_EQ(line.ShpSubNo, 12);
    EXPECT_EQ(line.CustCD, "C01 \t");
}

} // namespace

// A fresh encrypted database with the full schema and two shipment lines
// with everything around them: order 1001 in yen and order 2002 in US
// dollars. Opened as the process's database for each test, closed after.
#pragma once

#include "BusinessDbFixture.h"
#include "ExpectedImage.h"
#include "bStartup.h"

#include <gtest/gtest.h>

#include <QDate>

#include <string>
#include <utility>
#include <vector>

// Connect text that every database of this fixture is created with. Being inline, it gives each
// test file that includes the header the one shared definition.
inline const std::string kBuilderConnect = ";PWD=Builder-Test-Key";

// Builds on TempDatabase like BusinessDbFixture does, but also fills company info and the rows of
// both orders. It numbers its database files so that one test can open several in turn.
class BuilderDb : public TempDatabase {
protected:
    // The counter makes the file name differ on each call: a test's first SetUp opens
    // QVDB0010_1.MDB, and a StartOverWith after it opens QVDB0010_2.MDB. EdiDatabase passes false
    // and creates its own tables; here true goes with the full schema that the inserts below need.
    void SetUp() override
    {
        // A fresh file each time, so a test may start over within itself.
        ASSERT_NO_FATAL_FAILURE(
            CreateAndOpen(kBuilderConnect, true, "QVDB0010_" + std::to_string(++created) + ".MDB"));
        // CompanyInfo is process-wide, so it is first reset to its initial values, leaving nothing
        // from an earlier test. Only then are the company fields these tests rely on filled in.
        InitCompanyInfo(CompanyInfo);
        CompanyInfo.CoCD = "CO0001";
        CompanyInfo.CoName = "東京出荷";
        CompanyInfo.AccBikoKBN = 25;
        // Each order writes its order, order line, shipment line, four EDI rows, product and
        // customer. The two sets never share an AccNo or a CustCD.
        insertYenOrder();
        insertForeignOrder();
        // Boxes shown while the rows were written are dropped, so a test counts only those its own
        // code shows.
        MsgBoxService::clear();
    }
    void TearDown() override
    {
        // The base class closes the database first. Company info and boxes are reset after it, so
        // a restart or the next test starts from the same state SetUp builds on.
        TempDatabase::TearDown();
        InitCompanyInfo(CompanyInfo);
        MsgBoxService::clear();
    }

    // Order 1001 in yen: line (1001, ShpSubNo 2, AccSubNo 1), customer C001.
    static void insertYenOrder()
    {
        const std::string hinName = "A" + repeat("部品出荷", 4); // 33 bytes
        // Yen means a blank CurrCD. The amounts agree: AccKin 1506 = AccTan 125.5 × AccVal 12, and
        // GaiTotalKin 8.25 = GaiKin 7.5 + GaiTax 0.75.
        InsertRow("QVAC0010", {{"AccNo", 1001}, {"CustCD", "C001"}, {"CustSecCD", "SEC-A"},
                            {"CustSecName", "ORDER SEC NAME"}, {"AccDate", "20240301"},
                            {"OdrDate", "20240229"}, {"HinCD", "HIN-001"}, {"HinName", hinName},
                            {"MFactNo", "MF-ORDER"}, {"PayDstCD", "PD-ORD"}, {"CurrCD", ""},
                            {"TanKBN", "1"}, {"AccTan", 125.5}, {"GaiTan", 0.0}, {"AccVal", 12.0},
                            {"AccKin", 1506.0}, {"GaiKin", 7.5}, {"GaiTax", 0.75},
                            {"GaiTotalKin", 8.25}, {"ConsKBN", 1}, {"TaxKBN", 2},
                            {"ContractKBN", "C"}, {"F019", "F019-ORDER"}, {"AccBiko", "ORDER-KANA"},
                            {"Biko", "出荷備考"}, {"DpoFlg", 0}});
        // Order line AccSubNo 1 is the one the shipment line below points at, with 12 indicated
        // and 10 shipped.
        InsertRow("QVAC0020", {{"AccNo", 1001}, {"AccSubNo", 1}, {"LimDate", "20240320"},
                            {"PayNo", "PN-AC20"}, {"IndVal", 12.0}, {"ShpVal", 10.0}, {"DpoFlg", 0}});
        // Shipment line (1001, ShpSubNo 2, AccSubNo 1) with slip 123. ShpKin 1255 = Tan 125.5 ×
        // ShpVal 10, and GaiKin 95 = GaiTan 9.5 × 10. Its section code and name differ from the
        // order's (SEC-L against SEC-A), so a test can tell which row a value came from.
        InsertRow("QVSP0010",
               {{"AccNo", 1001}, {"ShpSubNo", 2}, {"AccSubNo", 1}, {"OdrNo", "ODR-0001"}, {"ShpNo", 123},
                {"CustCD", "C001"}, {"CustSecCD", "SEC-L"}, {"CustSecName", "LINE SEC NAME"},
                {"PayDstCD", ""}, {"LimDate", "20240320"}, {"PayNo", "PN01"}, {"PayKeyNo", "PK-0001"},
                {"HinCD", "HIN-001"}, {"AccHinCD", "ACC-LINE-01"}, {"MFactNo", "MF-LINE"}, {"Unit", "PCS"},
                {"Tan", 125.5}, {"AccVal", 12.0}, {"IndVal", 12.0}, {"ShpVal", 10.0}, {"ShpKin", 1255.0},
                {"ShpDate", "20240315"}, {"ArvExpDate", "20240316"}, {"BunoKBN", "1"}, {"BunoCount", 3},
                {"Biko", "ｱ" + repeat("備考", 8)}, {"OdrBiko", "ODRBIKO-12345678901234567890"},
                {"OdrBarCD", "OBAR-01"}, {"AccBiko", "ｼｭｯｶ BIKO"}, {"AccBarCD", "ABAR-01"},
                {"KanOdrBiko", "部品"}, {"KanAccBiko", repeat("出荷", 14)}, {"KanBiko", "備考"},
                {"DstAreaName", ""}, {"KanDstAreaName", ""}, {"CurrCD", ""}, {"GaiTan", 9.5},
                {"GaiKin", 95.0}, {"F302", "F302-VAL"}, {"F303", "F303"}, {"F304", ""}, {"F305", "F305"},
                {"F306", "240401"}, {"F307", "ABCDEF"}, {"F308", "F308"},
                {"F309", "X" + repeat("出", 30)}, {"F310", "F310"}, {"F311", "ZZZ"}, {"DpoFlg", 0}});
        // The EDI rows are keyed by AccNo alone, so they belong to the whole of order 1001 rather
        // than to one line.
        InsertRow("QVEI0010", {{"AccNo", 1001}, {"TeiseiCD", ""}, {"CockKBN", "A"}, {"KobaiTanto", "TANAKA"},
                            {"Hansu", "01"}, {"KensaKBN", "K1"}, {"PayDstPostCD", "100-0001"},
                            {"PayDstAddress", "東京都"}, {"PayDstAtena", "MR. ATENA"},
                            {"DstAreaName", "AREA-EI10"}, {"StratKBN", "S"}, {"CountryCD", "JP"},
                            {"DpoFlg", 0}});
        InsertRow("QVEI0011", {{"AccNo", 1001}, {"F183", "F183-TEXT"}, {"F173", "F173-TEXT"}, {"DpoFlg", 0}});
        InsertRow("QVEI0012", {{"AccNo", 1001}, {"VdrCD", " VDR12"}, {"PricePrintKBN", "1"},
                            {"KanKobaiTanto", "AB\\1"}, {"F261", "部品"}, {"KanHinName", "部品ａｂ"},
                            {"KanBiko", "備考"}, {"KanDstAreaName", "出荷"}, {"KanOdrBiko", ""},
                            {"KanAccBiko", "東京都"}, {"F278", repeat("部品", 130)},
                            {"F279", "AB" + repeat("出荷", 14)}, {"DpoFlg", 0}});
        InsertRow("QVEI0013", {{"AccNo", 1001}, {"SuppliesKBN", "Y"}, {"SpecUmu", "1"}, {"SpecCount", 0},
                            {"FreeUse", "FREE USE TEXT"}, {"DpoFlg", 0}});
        // The product master row is found by the same CustCD and HinCD pair as the order and
        // carries the order's product name.
        InsertRow("QVMT0020", {{"CustCD", "C001"}, {"HinCD", "HIN-001"}, {"HinName", hinName}, {"CurrCD", ""},
                            {"AccHinCD", "PRD-ACC-01"}, {"Inzu", 3.0}, {"HinBiko", "ﾋﾝﾋﾞｺ"}, {"DpoFlg", 0}});
        // Customer C001 has every form switch at 0; EdiWritersDb updates this row to set its
        // output paths.
        InsertRow("QVMT0040", {{"CustCD", "C001"}, {"CustName", "東京部品"}, {"CustKana", "ﾄｳｷｮｳ"},
                            {"VANCD", "VAN-C001"}, {"FormKanjiPrintKBN", 0}, {"FormVRemark", 0},
                            {"FormVRStart", 0}, {"FormVRLen", 0},
                            {"CustBiko", "C" + repeat("備考", 15)}, {"RSV3", ""}, {"DpoFlg", 0}});
    }

    // Order 2002 in US dollars: line (2002, ShpSubNo 1, AccSubNo 3), customer C002.
    static void insertForeignOrder()
    {
        // The dollar order has no OdrDate, and its AccKin of 99999 stands apart from the foreign
        // figures (GaiTan 12.5 × AccVal 100 is 1250). GaiTotalKin 1357.95 = GaiKin 1234.5 + GaiTax
        // 123.45.
        InsertRow("QVAC0010", {{"AccNo", 2002}, {"CustCD", "C002"}, {"CustSecCD", "SEC-F"},
                            {"CustSecName", "FOREIGN SEC"}, {"OdrDate", ""}, {"HinCD", "HIN-F"},
                            {"HinName", "WIDGET"}, {"MFactNo", "MF-F"}, {"PayDstCD", "PD-ORD-F"},
                            {"CurrCD", "USD"}, {"GaiTan", 12.5}, {"AccVal", 100.0}, {"AccKin", 99999.0},
                            {"GaiKin", 1234.5}, {"GaiTax", 123.45}, {"GaiTotalKin", 1357.95},
                            {"ConsKBN", 0}, {"TaxKBN", 1}, {"F019", ""}, {"AccBiko", ""}, {"Biko", ""},
                            {"DpoFlg", 0}});
        // Order line AccSubNo 3 matches the shipment line; no ShpVal or PayNo is given.
        InsertRow("QVAC0020", {{"AccNo", 2002}, {"AccSubNo", 3}, {"LimDate", "20241231"}, {"IndVal", 100.0},
                            {"DpoFlg", 0}});
        // Line (2002, 1, 3) has a seven-digit slip 4567890, a blank ShpDate and PayNo, and a
        // fractional ShpVal. GaiTan 12.34567 × ShpVal 0.035 is 0.43209845, and GaiKin holds its
        // first five decimals.
        InsertRow("QVSP0010",
               {{"AccNo", 2002}, {"ShpSubNo", 1}, {"AccSubNo", 3}, {"OdrNo", "PO-F-77"}, {"ShpNo", 4567890},
                {"CustCD", "C002"}, {"CustSecCD", "SEC-F"}, {"CustSecName", "F SEC"},
                {"PayDstCD", "PD-LINE"}, {"LimDate", "20241231"}, {"PayNo", ""}, {"PayKeyNo", "PK-F"},
                {"HinCD", "HIN-F"}, {"AccHinCD", "ACC-F"}, {"MFactNo", "MF-F"}, {"Unit", "KG"},
                {"Tan", 150.0}, {"AccVal", 100.0}, {"ShpVal", 0.035}, {"ShpKin", 5.0}, {"ShpDate", ""},
                {"ArvExpDate", "20250105"}, {"BunoKBN", "2"}, {"BunoCount", 3}, {"AccBiko", "F-KANA"},
                {"DstAreaName", "LINE AREA"}, {"KanDstAreaName", "部品"}, {"CurrCD", "USD"},
                {"GaiTan", 12.34567}, {"GaiKin", 0.43209}, {"DpoFlg", 0}});
        // These EDI rows name only a few columns; the insert leaves all the others unset.
        InsertRow("QVEI0010", {{"AccNo", 2002}, {"CockKBN", "B"}, {"KobaiTanto", "SMITH"},
                            {"PayDstAddress", "1 MAIN ST"}, {"PayDstAtena", "東京都"},
                            {"DstAreaName", "EI AREA"}, {"CountryCD", "US"}, {"DpoFlg", 0}});
        InsertRow("QVEI0011", {{"AccNo", 2002}, {"DpoFlg", 0}});
        InsertRow("QVEI0012", {{"AccNo", 2002}, {"VdrCD", "VDR-NOT"}, {"PricePrintKBN", "0"},
                            {"KanDstAreaName", "東京"}, {"F279", "AB" + repeat("出荷", 14)}, {"DpoFlg", 0}});
        InsertRow("QVEI0013", {{"AccNo", 2002}, {"SuppliesKBN", "N"}, {"DpoFlg", 0}});
        InsertRow("QVMT0020", {{"CustCD", "C002"}, {"HinCD", "HIN-F"}, {"HinName", "WIDGET"},
                            {"CurrCD", "USD"}, {"AccHinCD", "PRD-F"}, {"Inzu", 0.005}, {"HinBiko", ""},
                            {"DpoFlg", 0}});
        // Customer C002 turns the form switches on. Its RSV3 is 59 nines followed by VEN-RSV3 with
        // two spaces on each side, 71 characters in all.
        InsertRow("QVMT0040", {{"CustCD", "C002"}, {"CustName", "部品東京"}, {"CustKana", "ﾌﾞﾋﾝ"},
                            {"VANCD", "VAN-C002"}, {"FormKanjiPrintKBN", 1}, {"FormVRemark", 279},
                            {"FormVRStart", 3}, {"FormVRLen", 52}, {"CustBiko", ""},
                            {"RSV3", std::string(59, '9') + "  VEN-RSV3  "}, {"DpoFlg", 0}});
    }

    // Starts the test over on a fresh database changed by `sql`, with no
    // box shown yet.
    void StartOverWith(const std::string& sql)
    {
        // Going through this fixture's own TearDown and SetUp bumps `created`. The statement
        // therefore runs on a new file holding the full set of rows, not on the one the test
        // already changed.
        TearDown();
        SetUp();
        Exec(sql);
        // Clearing after Exec means that only boxes the test's own code shows are counted.
        MsgBoxService::clear();
    }

    // The one database error box a failed build shows, naming the table.
    static void expectOneDatabaseBoxNaming(const std::string& table)
    {
        // The ASSERT on the count returns before shown[0] is read whenever no box, or more than
        // one, was shown.
        const auto& shown = MsgBoxService::shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
        EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
        // The table name only has to appear somewhere in the text; the whole text is printed when
        // it does not.
        EXPECT_NE(shown[0].text.find(table), std::string::npos) << shown[0].text;
    }

    // Counts SetUp calls on this fixture object. gtest makes a new object for each test, so each
    // test numbers its files from 1 again.
    int created = 0;
};

// Today as the six-digit creation date of a record.
inline std::string TodayYYMMDD()
{
    // Read from the clock at each call, as two digits each of year, month and day. The
    // shipment-info writer test compares its record's creation date with this.
    return QDate::currentDate().toString("yyMMdd").toStdString();
}

// Full-width Shift-JIS bytes of an ASCII text, from the code table:
// A-Z 8260.., a-z 8281.., 0-9 824F.., "-" 817C, "." 8144, " " 8140.
inline std::string WideAsciiSjis(const std::string& ascii)
{
    // Each listed ASCII character becomes two bytes, a lead byte (0x82 for letters and digits,
    // 0x81 for the three marks) followed by an offset from the table. For example, "C1" gives 0x82
    // 0x62 then 0x82 0x50.
    std::string out;
    for (char c : ascii) {
        if (c >= 'A' && c <= 'Z')
            out += std::string("\x82") + static_cast<char>(0x60 + (c - 'A'));
        else if (c >= 'a' && c <= 'z')
            out += std::string("\x82") + static_cast<char>(0x81 + (c - 'a'));
        else if (c >= '0' && c <= '9')
            out += std::string("\x82") + static_cast<char>(0x4F + (c - '0'));
        else if (c == '-')
            out += "\x81\x7C";
        else if (c == '.')
            out += "\x81\x44";
        else if (c == ' ')
            out += "\x81\x40";
        else
            ADD_FAILURE() << "no full-width form listed for " << c;
    }
    // Any other character adds a gtest failure and no bytes, so the result is then shorter than
    // twice the input.
    return out;
}

// The EDI records a registration appends, byte for byte, in every layout
// version of the customer: shipment information "2G" (1438), "2F" (1378),
// "2E" (1168) and "1D" (742); delivery information "999G" (2000), "9990"
// (1000) and the 450-byte form; the order-form message file beside the
// delivery file or alone. The images are put together field by field from
// the record tables and cut by the tables' byte positions.
//
// The line: road fixture order 1001 (RoadFixture.h), its unshipped line 2
// of 70 pieces (key KA), shipped on 2024-11-12 arriving 2024-11-13 with
// slip 501. Line 1 (slip 700) was shipped before, so this is the second
// delivery of a split ("3", count 2).
#include "EntryDb.h"

#include "ExpectedImage.h"
#include "RoadFixture.h"
#include "bFileIO.h"

#include <filesystem>
#include <fstream>

namespace {

// ---- cuts, from the byte tables (positions 1-based there) --------------------------

std::string Cut2F(const std::string& g)
{
    // Without bytes 548-567 (field 35) and 1099-1138 (field 47).
    return g.substr(0, 547) + g.substr(567, 1098 - 567) + g.substr(1138);
}
std::string Cut2E(const std::string& g) { return Cut2F(g).substr(0, 1168); }
std::string Cut1D(const std::string& g)
{
    // Without bytes 323 and 324 of the 2E form (the post code's last two).
    const std::string e = Cut2E(g);
    return (e.substr(0, 322) + e.substr(324)).substr(0, 742);
}
std::string Cut9990(const std::string& g)
{
    std::string d = g.substr(0, 799) + std::string(201, ' ');
    d.replace(10, 4, "9990");
    return d;
}
std::string Cut450(const std::string& g)
{
    const std::string d = Cut9990(g);
    return d.substr(0, 10) + d.substr(14, 173 - 14) + d.substr(198, 470 - 198) + std::string(9, ' ');
}

// ---- the images of the registered line -----------------------------------------------

ShipInfoValues RegisteredLine()
{
    ShipInfoValues v;
    v.kind = "1";
    v.qty = "000000070000";
    v.kin = "0000003500";
    v.shpDate = "241112";
    v.arvDate = "241113";
    v.bunoKBN = "3";
    v.bunoCount = "002";
    v.slip = "0000000501";
    v.key = "KA";
    return v;
}

// The "999G" record of the line, field 1 given, the order's remark given
// (field 13).
std::string DeliveryImage(const std::string& field1, const std::string& odrBiko = "")
{
    DeliveryValues v;
    v.field1 = field1;
    v.qty = "000000070000";
    v.shpDate = "241112";
    v.arvDate = "241113";
    v.key = "KA";
    v.odrBiko = odrBiko;
    return DeliveryImage(v);
}

std::string Line(const std::string& record) { return record + "\r\n"; }

class RegistrationRecords : public EntryDb {
protected:
    std::string shpFile = dir.file("SHP100.TXT");
    std::string nohinFile = dir.file("NOH100.TXT");
    std::string formFile = dir.file("FORM100.TXT");

    void Populate(DbConnection& db) override { PopulateRoadOrders(db, shpFile, nohinFile); }

    void Switches(int shpInfKBN, int nohinKBN, int formFlg)
    {
        Exec("UPDATE QVMT0040 SET ShpInfKBN = " + std::to_string(shpInfKBN) + ", NohinKBN = "
             + std::to_string(nohinKBN) + ", FormOdrMSGFlg = " + std::to_string(formFlg) + ", FormOdrMSG = '"
             + formFile + "'");
    }

    static void Seed(const std::string& path, const std::string& record)
    {
        std::ofstream(path, std::ios::binary) << record;
    }

    entry::RegistrationOutcome Register()
    {
        std::vector<entry::EntryRow> rows{EntryRowOf(1, 1001, 1, 2, true, 70, "20241112", "20241113")};
        return entry::RegisterShipments(rows, EntrySetup());
    }
};

struct LayoutCase {
    const char* name;
    int shpInfKBN, nohinKBN, formFlg;
    int shpInfCount, nohinCount;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

const LayoutCase kLayouts[] = {
    {"ShipmentInfo2GDelivery999G", 4, 5, 0, 1, 1},
    {"ShipmentInfo2FDelivery9990", 3, 4, 0, 1, 1},
    {"ShipmentInfo2EDelivery9990", 2, 2, 0, 1, 1},
    {"ShipmentInfo1DDelivery450", 1, 1, 0, 1, 1},
    {"NoShipmentInfoDeliveryAndOrderFormIn9990", 0, 5, 2, 0, 1},
    {"OrderFormAloneIn999G", 0, 0, 6, 0, 1},
    {"NeitherFile", 0, 0, 0, 0, 0},
};

class RegistrationLayout : public RegistrationRecords, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RegistrationLayout, RecordsCutToTheCustomersVersions)
{
    const LayoutCase& c = GetParam();
    Switches(c.shpInfKBN, c.nohinKBN, c.formFlg);
    // The order-form file already holds record 12 of its own series.
    const bool bothDelivery = c.nohinKBN != 0 && c.formFlg != 0;
    if (bothDelivery)
        Seed(formFile, Line(Cut9990(DeliveryImage("0000000012"))));

    const entry::RegistrationOutcome out = Register();
    ASSERT_TRUE(out.result);

    const std::string g = ShipInfoImage(RegisteredLine());
    const std::string shp = ReadFileBytes(shpFile);
    switch (c.shpInfKBN) {
    case 0: EXPECT_FALSE(std::filesystem::exists(shpFile)); break;
    case 1: EXPECT_TRUE(SameImage(Line(Cut1D(g)), shp)); break;
    case 2: EXPECT_TRUE(SameImage(Line(Cut2E(g)), shp)); break;
    case 3: EXPECT_TRUE(SameImage(Line(Cut2F(g)), shp)); break;
    default: EXPECT_TRUE(SameImage(Line(g), shp)); break;
    }

    const std::string slip = DeliveryImage("0000000501");
    // One cut for both files, chosen from both switches.
    const int shared = bothDelivery ? std::min(c.nohinKBN, c.formFlg) : std::max(c.nohinKBN, c.formFlg);
    auto cut = [&](const std::string& image) {
        if (shared >= 5)
            return image;
        return shared == 1 ? Cut450(image) : Cut9990(image);
    };
    if (c.nohinKBN != 0)
        EXPECT_TRUE(SameImage(Line(cut(slip)), ReadFileBytes(nohinFile)));
    else
        EXPECT_FALSE(std::filesystem::exists(nohinFile));
    if (bothDelivery) {
        // The order-form copy carries that file's next number in field 1.
        EXPECT_TRUE(SameImage(Line(Cut9990(DeliveryImage("0000000012"))) + Line(cut(DeliveryImage("0000000013"))),
                              ReadFileBytes(formFile)));
    } else if (c.formFlg != 0) {
        EXPECT_TRUE(SameImage(Line(cut(slip)), ReadFileBytes(formFile)));
    } else {
        EXPECT_FALSE(std::filesystem::exists(formFile));
    }
    // Only the delivery file is handed to the slip program at the end.
    EXPECT_EQ(DeliveryFileWritten, c.nohinKBN != 0);

    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, Summary(false, 0, 1, 1, c.shpInfCount, c.nohinCount));
}

INSTANTIATE_TEST_SUITE_P(Versions, RegistrationLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

// Layout 5 has no "0704" length of its own in the record-length table;
// the record is still numbered after the file's last one (not 1 each
// time), read under the file's hold.
TEST_F(RegistrationRecords, ShipmentInfoOfLayout5IsNumberedAfterTheLastRecord)
{
    Switches(5, 0, 0);
    ShipInfoValues earlier = RegisteredLine();
    earlier.seq = "00041";
    Seed(shpFile, Line(ShipInfoImage(earlier)));

    ASSERT_TRUE(Register().result);

    ShipInfoValues v = RegisteredLine();
    v.seq = "00042";
    EXPECT_TRUE(SameImage(Line(ShipInfoImage(earlier)) + Line(ShipInfoImage(v)), ReadFileBytes(shpFile)));
}

// A line break in a value would split the record in two: it is written as
// spaces, so each record stays one line.
TEST_F(RegistrationRecords, LineBreaksInAValueBecomeSpaces)
{
    Switches(4, 5, 0);
    Native("UPDATE QVSP0010 SET OdrBiko = 'AB' || char(13) || char(10) || 'C' WHERE AccNo = 1001 AND ShpSubNo = 2");

    ASSERT_TRUE(Register().result);

    EXPECT_TRUE(SameImage(Line(DeliveryImage("0000000501", "AB  C")), ReadFileBytes(nohinFile)));
}

} // namespace

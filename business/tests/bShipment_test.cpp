/*
 * Tests the shipment-record helpers by tables of inputs and expected outputs. They cover how
 * remark sources are picked by process kind and a code's digits, how the vendor code falls back
 * through blank sources, and how split counts, slip numbers, blank and single-byte text, addresses
 * and currency fields are formed.
 */
#include "bShipment.h"

#include <gtest/gtest.h>

namespace {

// Gives every remark source a distinct text naming itself, so each expected value shows which
// source was picked.
ShipmentRemarkSources sources()
{
    ShipmentRemarkSources s;
    s.productAccHinCD = "MT20-ACCHIN";
    s.productHinBiko = "MT20-BIKO";
    s.custBiko = "MT40-BIKO";
    s.orderAccBiko = "AC-BIKO";
    s.ediKanAccBiko = "EI12-KANBIKO";
    s.lineAccBiko = "SP-BIKO";
    s.lineKanAccBiko = "SP-KANBIKO";
    s.lineAccHinCD = "SP-ACCHIN";
    return s;
}

} // namespace

// With process kind 1, kbn 52 picks the product's remark for kana by its units digit 2 and the
// line's kanji remark by its tens digit 5. For 123 the tens part is 12, which matches no source,
// so kanji falls to the line's product code, as 0, 9, 6 and a negative kbn do.
TEST(ChooseShipmentRemarks, UnitsDigitForKanaTensDigitForKanji)
{
    struct Case { int procKind; long kbn; const char* kana; const char* kanji; };
    const Case cases[] = {
        {3, 25, "SP-BIKO", "SP-KANBIKO"},       // a cancellation takes the line's own
        {3, 0, "SP-BIKO", "SP-KANBIKO"},
        {1, 25, "SP-BIKO", "MT20-BIKO"},
        {2, 11, "MT20-ACCHIN", "SP-ACCHIN"},
        {1, 0, "SP-ACCHIN", "SP-ACCHIN"},
        {1, 33, "MT40-BIKO", "MT40-BIKO"},
        {1, 44, "AC-BIKO", "EI12-KANBIKO"},
        {1, 52, "MT20-BIKO", "SP-KANBIKO"},
        {1, 96, "SP-ACCHIN", "SP-ACCHIN"},
        {1, 123, "MT40-BIKO", "SP-ACCHIN"},     // tens "digit" 12
        {1, -5, "SP-ACCHIN", "SP-ACCHIN"},      // negative remainder
    };
    for (const auto& c : cases) {
        const auto [kana, kanji] = ChooseShipmentRemarks(c.procKind, c.kbn, sources());
        EXPECT_EQ(kana, c.kana) << c.procKind << "/" << c.kbn;
        EXPECT_EQ(kanji, c.kanji) << c.procKind << "/" << c.kbn;
    }
}

// The vendor code comes from characters 60 to 71 of rsv3, trimmed. If these are missing or blank
// it is vdrCD untrimmed, and if that is blank too, the company code passed last.
TEST(ShipmentFieldForming, VendorCodeFallsThroughBlankSources)
{
    const std::string pad59(59, 'x');
    struct Case { std::string rsv3; std::string vdrCD; const char* vendor; };
    const Case cases[] = {
        {pad59 + "  VEND01      TAIL", "VDR", "VEND01"},
        {pad59 + "ABCDEFGHIJKLMN", "VDR", "ABCDEFGHIJKL"}, // characters 60 to 71 only
        {pad59, "VDR", "VDR"},                              // shorter than 60
        {pad59 + "            ", "  VDR", "  VDR"},         // VdrCD kept as stored
        {pad59 + "　　", "VDR", "VDR"},                      // full-width blanks are blank
        {"", " 　", "CO01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VendorCodeFor(c.rsv3, c.vdrCD, "CO01"), c.vendor) << c.rsv3;
}

// A split count of 1, even with blanks around it, gives 0, and any other text gives the count
// passed. Slip numbers are zero-padded to ten digits, and a longer one keeps all its digits.
TEST(ShipmentFieldForming, SplitCountSlipNumberAndBlanks)
{
    EXPECT_EQ(BunoCountFor("1", 5), 0);
    EXPECT_EQ(BunoCountFor(" 1 ", 5), 0);
    EXPECT_EQ(BunoCountFor("2", 5), 5);
    EXPECT_EQ(BunoCountFor("", 5), 5);
    EXPECT_EQ(ShpNoField(123), "0000000123");
    EXPECT_EQ(ShpNoField(12345678901.0), "12345678901");
    EXPECT_TRUE(IsBlankText(""));
    EXPECT_TRUE(IsBlankText(" 　 "));
    EXPECT_FALSE(IsBlankText(" a "));
    EXPECT_EQ(SingleByteOrEmpty("ｶﾅ ABC"), "ｶﾅ ABC");
    EXPECT_EQ(SingleByteOrEmpty("ｶﾅ備"), "");
}

TEST(ShipmentFieldForming, AddressGoesToExactlyOneOfItsMembers)
{
    const auto [single, wide] = AddressMembers("1-2 CHIYODA", 100);
    EXPECT_EQ(single, "1-2 CHIYODA");
    EXPECT_EQ(wide, ToWideField("", 100));
    const auto [single2, wide2] = AddressMembers("千代田1-2", 100);
    EXPECT_EQ(single2, "");
    EXPECT_EQ(wide2, ToWideField("千代田1-2", 100));
    EXPECT_EQ(WideWithFallback("  ", "倉庫", 40), ToWideField("倉庫", 40));
    EXPECT_EQ(WideWithFallback("出荷場", "倉庫", 40), ToWideField("出荷場", 40));
}

// A blank currency code keeps the home-currency unit price and amount and zeroes the foreign ones;
// any other code does the reverse.
TEST(ShipmentFieldForming, CurrencyRuleKeepsOneCurrencysValues)
{
    ShipmentInfoRecord r;
    r.Tan = 10; r.ShpKin = 30; r.GaiTan = 1.5; r.GaiKin = "4.5";
    r.CurrCD = " ";
    ApplyShipmentCurrencyRule(r);
    EXPECT_EQ(r.Tan, 10); EXPECT_EQ(r.ShpKin, 30); EXPECT_EQ(r.GaiTan, 0); EXPECT_EQ(r.GaiKin, "0");
    r.GaiTan = 1.5; r.GaiKin = "4.5"; r.CurrCD = "USD";
    ApplyShipmentCurrencyRule(r);
    EXPECT_EQ(r.Tan, 0); EXPECT_EQ(r.ShpKin, 0); EXPECT_EQ(r.GaiTan, 1.5); EXPECT_EQ(r.GaiKin, "4.5");
}

// The number a text begins with, read by the one reader (LeadingNumber)
// for every caller that reads one: the plain form of the digit-spec rules
// and the sequence number at the start of an EDI file's last record (a
// whole number, the fraction dropped).
#include "LeadingNumber.h"
#include "SjisText.h"
#include "TempDir.h"
#include "bFileIO.h"
#include "bValue.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberReading, EveryCallerReadsTheSameLeadingNumber)
{
    struct Case {
        const char* text;
        double leading;        // LeadingNumber
        const char* plain;     // FormatPlainNumber
        long long lastSeqNo;   // GetLastSeqNo of a record that begins with the text
    };
    const Case cases[] = {
        {"", 0, "0", 0},
        {" 12", 12, "12", 12},
        {"1 2", 12, "12", 12},          // blanks inside are passed over
        {"0012", 12, "12", 12},
        {"1.5", 1.5, "1.5", 1},
        {"-3", -3, "-3", -3},
        {"1e3", 1000, "1000", 1000},    // an exponent belongs to the number
        {"0x1A", 0, "0", 0},            // no hexadecimal form
        {"１２", 0, "0", 0},            // full-width digits are no digits
    };
    TempDir dir;
    const std::string path = dir.file("SHIP.TXT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.leading);
        EXPECT_EQ(FormatPlainNumber(c.text), c.plain);

        std::string record = ToSjis(c.text);
        record += std::string(742 - record.size(), 'x');
        WriteFileBytes(path, record + "\r\n");
        EXPECT_EQ(GetLastSeqNo(path, 742), c.lastSeqNo);
    }
}

}  // namespace

// Expected fixed-width record images written field by field from the
// record layout: start from all spaces and put each field's bytes at its
// offset, checking the bytes are exactly the field's width.
#pragma once

#include <gtest/gtest.h>

#include <string>

class ExpectedImage {
public:
    explicit ExpectedImage(std::size_t length) : bytes_(length, ' ') {}

    // The field at `offset`, `width` bytes: `bytes` must fill it exactly
    // (trailing spaces included), so a wrong width in the test shows too.
    void field(std::size_t offset, std::size_t width, const std::string& bytes)
    {
        ASSERT_EQ(bytes.size(), width) << "field at offset " << offset;
        ASSERT_LE(offset + width, bytes_.size());
        bytes_.replace(offset, width, bytes);
    }
    // A text field: the bytes then spaces up to the width.
    void text(std::size_t offset, std::size_t width, const std::string& bytes)
    {
        ASSERT_LE(bytes.size(), width) << "field at offset " << offset;
        field(offset, width, bytes + std::string(width - bytes.size(), ' '));
    }

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

inline std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Compares two images byte for byte and names the first differing offset.
inline ::testing::AssertionResult SameImage(const std::string& expected, const std::string& actual)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure()
               << "length " << actual.size() << ", expected " << expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != actual[i]) {
            const std::size_t from = i >= 8 ? i - 8 : 0;
            return ::testing::AssertionFailure()
                   << "first difference at offset " << i << ": expected \""
                   << expected.substr(from, 24) << "\", got \"" << actual.substr(from, 24) << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

// Shift-JIS bytes of the characters used in the expected images.
namespace sj {
inline const std::string kWideSpace = "\x81\x40";  // 　
inline const std::string kShutsu = "\x8F\x6F";     // 出
inline const std::string kKa = "\x89\xD7";         // 荷
inline const std::string kBu = "\x95\x94";         // 部
inline const std::string kHin = "\x95\x69";        // 品
inline const std::string kBi = "\x94\xF5";         // 備
inline const std::string kKou = "\x8D\x6C";        // 考
inline const std::string kTou = "\x93\x8C";        // 東
inline const std::string kKyou = "\x8B\x9E";       // 京
inline const std::string kTo = "\x93\x73";         // 都
inline const std::string kSama = "\x97\x6C";       // 様
inline const std::string kYen = "\x81\x8F";        // ￥
inline const std::string kWideA = "\x82\x60";      // Ａ
inline const std::string kWideB = "\x82\x61";      // Ｂ
inline const std::string kWideC = "\x82\x62";      // Ｃ
inline const std::string kWide1 = "\x82\x50";      // １
inline const std::string kWideSmallA = "\x82\x81"; // ａ
inline const std::string kWideSmallB = "\x82\x82"; // ｂ
} // namespace sj

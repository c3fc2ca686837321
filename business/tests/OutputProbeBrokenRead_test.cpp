// The probe over customer rows whose reading broke off (a failed move to
// the next row or a failed close): what was read is probed, and a pass over
// part of the rows is no pass.
#include "OutputProbe.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

const std::string kNotWritable = "ファイルの書き込みが出来ません。\r\n出力フォルダの設定、属性を確認してください。";

OutputPathRow Customer(std::string cd, std::string name, double sw, std::string path)
{
    return {std::move(cd), std::move(name), Variant(sw), Variant(std::move(path))};
}

TEST(ProbeBrokenRead, PartialRowsAreProbedButNeverPass)
{
    TempDir dir;
    const std::string root = dir.path().string();
    WriteFileBytes(dir.file("plain"), "x");
    const std::string good = root + "/OUT/F.TXT";
    const std::string noFolderPart = "F.TXT";

    struct Case {
        const char* name;
        OutputPathRows read;
        bool result;
        std::string text;
    };
    const Case cases[] = {
        {"whole read, every path good", OutputPathRows({Customer("C1", "甲", 1, good)}), true, ""},
        {"broken read, every path read good", OutputPathRows({Customer("C1", "甲", 1, good)}, true), false, ""},
        {"broken read before any row", OutputPathRows({}, true), false, ""},
        // A failing path among the rows read is still reported in full.
        {"broken read, a path read fails", OutputPathRows({Customer("C2", "乙", 3, noFolderPart)}, true), false,
         kNotWritable + "\r\n\r\n得意先コード：C2\r\n得意先名　　：乙\r\n情報種名　　：納品情報\r\n出力パス　　：F.TXT"},
    };
    for (const Case& c : cases) {
        OutputPathSource source;
        source.customerRows = [&](const OutputKindInfo&) { return c.read; };
        std::string text = "old";
        EXPECT_EQ(CheckOutputPaths("9999", text, source), c.result) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

} // namespace

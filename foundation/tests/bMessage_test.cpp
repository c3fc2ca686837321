/*
 * Checks the message layer as its callers see it. The catalogue maps a message number to fixed
 * text. ShowMsg picks buttons, icon, default button and title from the number and joins the
 * catalogue text with a trimmed extra text. ShowErrMsg turns the current runtime error into a
 * critical, system-modal box. Every box is recorded by MsgBoxService, which the tests read back
 * and clear between cases; a box answers with its default button unless setNextAnswer was called.
 * The runtime error is shared state: SetRuntimeError or SetRuntimeErrorFromErrno set it,
 * ShowErrMsg reads it, and ClearRuntimeError resets it to number 0 with empty text.
 */
#include "MsgBox.h"
#include "bMessage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <vector>

#include "TempDir.h"

namespace {

// Returns the newest recorded box. An empty list is reported with EXPECT rather than ASSERT
// because gtest's ASSERT macros only work in functions returning void.
const MsgBoxRecord& lastBox()
{
    const auto& shown = MsgBoxService::shown();
    EXPECT_FALSE(shown.empty());
    return shown.back();
}

} // namespace

// The catalogue is four ranges plus eight loose numbers: 122 + 22 + 10 + 22 + 8 = 184 entries.
TEST(MessageCatalogue, HoldsExactlyTheListedNumbers)
{
    std::set<int> expected;
    for (int n = 1; n <= 122; ++n) expected.insert(n);
    for (int n = 200; n <= 221; ++n) expected.insert(n);
    for (int n = 301; n <= 310; ++n) expected.insert(n);
    for (int n = 400; n <= 421; ++n) expected.insert(n);
    for (int n : {423, 424, 426, 427, 428, 430, 431, 432}) expected.insert(n);
    // Guards the hand-built set, so a typo in the ranges fails here rather than in the comparison
    // below.
    ASSERT_EQ(expected.size(), 184u);

    std::set<int> present;
    // A number counts as present when its text is non-empty, so every number outside the list,
    // including negatives, must give the empty string.
    for (int n = -5; n <= 40000; ++n)
        if (!GetMsgText(n).empty())
            present.insert(n);
    EXPECT_EQ(present, expected);
    // The neighbours just outside each range, and the gaps between the loose numbers.
    for (int n : {0, 123, 199, 222, 300, 311, 422, 425, 429, 433})
        EXPECT_EQ(GetMsgText(n), "") << n;
}

// Compares whole texts, so a character swapped for a look-alike of a different width fails the
// test.
TEST(MessageCatalogue, SampleTextsAreByteExact)
{
    struct Case { int number; const char* text; };
    const Case cases[] = {
        {1, "注文情報がありません"},
        {11, "納品ｷｰ№が既に登録されています"},
        {45, "今表示されている商品は、受注情報テーブルに\r存在しているため、削除できません"},
        {66, "ファイルが既に存在します。上書きしますか？"},
        {70, "ディレクトリが存在しません\r新規に作成しますか"},
        {77, "単価区分=1 のとき、富士通情報区分は、\r 0、11、21、24、26、27、31、41、90 のいずれかでなければなりません"},
        {81, "単価区分=2 のとき、テン情報区分は、\r 22 でなければなりません"},
        {94, "VANｺｰﾄﾞが既に登録されています"},
        {97, "変更後の得意先ｺｰﾄﾞが得意先ﾏｽﾀに存在します。更新しますか？"},
        {102, "商品変換マスタに､データが存在しません"},
        {122, "削除する得意先ｺｰﾄﾞを選んでください"},
        {200, "通常データです"},
        {215, "変更（取消し･打ち切り）を適用する受注データが存在しません"},
        {218, "必須項目(注文番号)が空白です"},
        {220, "納品キー番号が重複しています。"},
        {310, "確定数量オーバー"},
        {421, "納品キー№不整合"},
        {431, "ファイル出力ができません。出力フォルダの設定、属性を確認してください。"},
        {432, "課税区分不一致"},
    };
    // The number is streamed into the failure message so a mismatch names the entry.
    for (const auto& c : cases)
        EXPECT_EQ(GetMsgText(c.number), c.text) << c.number;

    // The characters that are easy to get wrong, by their UTF-8 bytes:
    // half-width ｷ, the numero sign, the half-width comma and middle dot, the
    // full-width question mark and parenthesis.
    EXPECT_EQ(GetMsgText(11).substr(6, 9), "\xEF\xBD\xB7\xEF\xBD\xB0\xE2\x84\x96");
    // Message 102 must contain the half-width comma, not the full-width one.
    EXPECT_NE(GetMsgText(102).find("\xEF\xBD\xA4"), std::string::npos);
    EXPECT_NE(GetMsgText(215).find("\xEF\xBC\x88\xE5\x8F\x96\xE6\xB6\x88\xE3\x81\x97\xEF\xBD\xA5"),
              std::string::npos);
    // The text ends in the three-byte full-width question mark rather than an ASCII '?'.
    EXPECT_EQ(GetMsgText(66).substr(GetMsgText(66).size() - 3), "\xEF\xBC\x9F");
    // Second lines keep their leading blank; the break is a bare CR.
    const std::string m78 = GetMsgText(78);
    // Message 78 is not in the sample list; its second line must begin with a blank right after
    // the CR.
    EXPECT_NE(m78.find("\r 22、23、26、29 "), std::string::npos);
    EXPECT_EQ(m78.find('\n'), std::string::npos);
}

// Each list names the message numbers that share one box style; every other number from 1 to 122
// falls into the plain notice style built below.
TEST(ShowMsg, StyleFollowsTheNumber)
{
    struct Style {
        MsgButtons buttons;
        MsgIcon icon;
        int defaultButton;
        const char* title;
        std::vector<int> numbers;
    };
    const Style infoOk{MsgButtons::OK, MsgIcon::Information, 1, "情報",
                       {14, 16, 18, 40, 42, 55, 56, 57, 67, 88, 89, 93, 96, 107, 111, 112}};
    const Style yesNo{MsgButtons::YesNo, MsgIcon::Information, 2, "情報",
                      {20, 66, 91, 92, 106, 110, 114, 115, 116, 117, 118}};
    const Style yesNoCancel{MsgButtons::YesNoCancel, MsgIcon::Information, 2, "情報", {38, 48}};
    const Style okCancel{MsgButtons::OKCancel, MsgIcon::Information, 2, "情報", {70}};
    const Style confirm{MsgButtons::YesNo, MsgIcon::Information, 2, "確認", {97}};
    const Style yesFirst{MsgButtons::YesNo, MsgIcon::Information, 1, "情報", {113}};
    // Everything outside 1 to 122, including catalogue numbers from 200 up, shows OK with an
    // exclamation icon, the second button as default and the title 注意.
    const Style outside{MsgButtons::OK, MsgIcon::Exclamation, 2, "注意",
                        {-1, 0, 123, 199, 200, 214, 221, 301, 400, 422, 432, 433, 5000}};
    const std::vector<const Style*> special{&infoOk, &yesNo, &yesNoCancel, &okCancel, &confirm, &yesFirst};
    // Collects every number in 1 to 122 that no special style lists.
    std::vector<int> plainNotices;
    for (int n = 1; n <= 122; ++n) {
        bool listed = false;
        for (const Style* s : special)
            for (int m : s->numbers)
                listed = listed || m == n;
        if (!listed)
            plainNotices.push_back(n);
    }
    const Style notice{MsgButtons::OK, MsgIcon::Exclamation, 1, "注意", plainNotices};
    // The special lists hold 16 + 11 + 2 + 1 + 1 + 1 = 32 numbers, leaving 90 notices. The count
    // holds only while those lists have no duplicates and stay inside 1 to 122.
    ASSERT_EQ(plainNotices.size(), 122u - 16 - 11 - 2 - 1 - 1 - 1);

    for (const Style* s : {&infoOk, &yesNo, &yesNoCancel, &okCancel, &confirm, &yesFirst, &outside, &notice}) {
        for (int n : s->numbers) {
            // Clearing before each call makes the size check prove that one ShowMsg shows exactly
            // one box.
            MsgBoxService::clear();
            ShowMsg(n, "x");
            ASSERT_EQ(MsgBoxService::shown().size(), 1u);
            const MsgBoxRecord& r = lastBox();
            EXPECT_EQ(r.buttons, s->buttons) << n;
            EXPECT_EQ(r.icon, s->icon) << n;
            EXPECT_EQ(r.defaultButton, s->defaultButton) << n;
            EXPECT_EQ(r.title, s->title) << n;
            // ShowMsg boxes are never system-modal; only ShowErrMsg sets that flag.
            EXPECT_FALSE(r.systemModal) << n;
        }
    }
}

// The box text is the catalogue text, a CR, and the extra text with its blanks trimmed. With an
// extra of "" the CR stays, as for 22. A number without text (0, 123) gives just the trimmed
// extra, with no CR.
TEST(ShowMsg, TextJoinsCatalogueAndTrimmedExtraWithCarriageReturn)
{
    struct Case { int number; const char* extra; const char* text; };
    const Case cases[] = {
        {22, "", "有効な行を選択してください\r"},
        {22, "  行 3  ", "有効な行を選択してください\r行 3"},
        {70, "/srv/out", "ディレクトリが存在しません\r新規に作成しますか\r/srv/out"},
        {0, "  abc  ", "abc"},
        {123, "", ""},
        {214, " x ", "納入指示数量と注残数量が一致しません\rx"},
    };
    for (const auto& c : cases) {
        MsgBoxService::clear();
        ShowMsg(c.number, c.extra);
        EXPECT_EQ(lastBox().text, c.text) << c.number;
    }
}

// The return codes follow the button: OK 1, Cancel 2, Yes 6, No 7. For example, 20 is Yes/No with
// the second button as default, so it returns 7 (No).
TEST(ShowMsg, ReturnsTheButtonPressed)
{
    // Enter at once presses the default button.
    EXPECT_EQ(ShowMsg(22, ""), 1);
    EXPECT_EQ(ShowMsg(113, ""), 6);
    EXPECT_EQ(ShowMsg(20, ""), 7);
    EXPECT_EQ(ShowMsg(38, ""), 7);
    EXPECT_EQ(ShowMsg(70, ""), 2);
    // Message 214 uses the outside style: its default button is 2, but with only an OK button the
    // answer is still 1.
    EXPECT_EQ(ShowMsg(214, ""), 1); // second button as default, but only OK
    MsgBoxService::setNextAnswer(MsgAnswer::Yes);
    EXPECT_EQ(ShowMsg(20, ""), 6);
    MsgBoxService::setNextAnswer(MsgAnswer::Cancel);
    EXPECT_EQ(ShowMsg(48, ""), 2);
    MsgBoxService::setNextAnswer(MsgAnswer::OK);
    EXPECT_EQ(ShowMsg(70, ""), 1);
}

// The text is "ｴﾗｰｺｰﾄﾞ：" and the number, then "ｴﾗｰ内容：" and the description, then the extra text.
// Lines are split by CRLF, unlike the bare CR of ShowMsg.
TEST(ShowErrMsg, ShowsTheCurrentErrorSystemModal)
{
    // Given only a number, the description comes from a built-in table: 53 gives ファイルが見つかりません。.
    SetRuntimeError(53);
    ShowErrMsg("エラー", "\"/opt/form/prog\" 実行エラー");
    const MsgBoxRecord& r = lastBox();
    EXPECT_EQ(r.title, "エラー");
    EXPECT_EQ(r.text, "ｴﾗｰｺｰﾄﾞ：53\r\nｴﾗｰ内容：ファイルが見つかりません。\r\n\"/opt/form/prog\" 実行エラー");
    EXPECT_EQ(r.icon, MsgIcon::Critical);
    EXPECT_EQ(r.buttons, MsgButtons::OK);
    EXPECT_EQ(r.defaultButton, 1);
    EXPECT_TRUE(r.systemModal);

    // An explicit description replaces the table text. An empty extra still leaves the trailing
    // CRLF.
    SetRuntimeError(3044, "パスが正しくありません。");
    ShowErrMsg("設定値ﾌｧｲﾙ読み込みエラー", "");
    EXPECT_EQ(lastBox().text, "ｴﾗｰｺｰﾄﾞ：3044\r\nｴﾗｰ内容：パスが正しくありません。\r\n");
    ClearRuntimeError();
    EXPECT_EQ(CurrentRuntimeError().number, 0);
    EXPECT_EQ(CurrentRuntimeError().description, "");
}

// The number depends on the path as well as errno. ENOENT gives 53 when only the file is missing,
// and 76 when its folder is missing too.
TEST(ShowErrMsg, ErrnoOfFileCallsBecomesErrorNumberAndText)
{
    TempDir dir;
    struct Case { int err; std::string path; int number; const char* text; };
    const Case cases[] = {
        {ENOENT, dir.file("missing.exe"), 53, "ファイルが見つかりません。"},
        {ENOENT, dir.file("no-such-folder/prog"), 76, "パスが見つかりません。"},
        {ENOTDIR, dir.file("a/b"), 76, "パスが見つかりません。"},
        {EACCES, dir.file("prog"), 70, "アクセスが許可されていません。"},
        {EISDIR, dir.file("x"), 75, "パスまたはファイルにアクセスできません。"},
        {ENOSPC, dir.file("x"), 61, "ディスクの空き容量が足りません。"},
        {EINVAL, "", 5, "呼び出しまたは引数が正しくありません。"},
    };
    for (const auto& c : cases) {
        SetRuntimeErrorFromErrno(c.err, c.path);
        EXPECT_EQ(CurrentRuntimeError().number, c.number) << c.err;
        EXPECT_EQ(CurrentRuntimeError().description, c.text) << c.err;
    }
    ClearRuntimeError();
}

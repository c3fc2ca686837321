/*
 * Tests the keystroke filters of input boxes. It covers key codes per character, per-key filters
 * that drop a key by setting it to 0, change filters that cut a whole text to a byte limit, and
 * the form a number takes when its box gains focus. The helpers key and box build a key code from
 * one UTF-8 character and a TextBoxState whose caret defaults to the end of the text. Each key
 * filter takes the key by reference, so a case reads "kept" as the key still being nonzero after
 * the call. The byte-limit filter also beeps through MsgBoxService, whose counter is cleared per
 * case.
 */
#include "bScreen.h"

#include "MsgBox.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

int16_t key(const char* utf8Char)
{
    // Only the first code point is used, so each argument is meant to hold exactly one character.
    const QList<uint> u = QString::fromUtf8(utf8Char).toUcs4();
    return KeyCodeOf(char32_t(u.front()));
}

TextBoxState box(const std::string& text, int selStart = -1, int selLength = 0)
{
    TextBoxState s;
    s.text = text;
    // A negative selStart puts the caret after the last character, counted in code points rather
    // than UTF-8 bytes: box("漢字") gets selStart 2, not 6.
    s.selStart = selStart < 0 ? int(QString::fromStdString(text).toUcs4().size()) : selStart;
    s.selLength = selLength;
    return s;
}

TEST(KeyCodes, OneCodePerCharacterNegativeForDoubleByte)
{
    EXPECT_EQ(key("A"), 65);
    EXPECT_EQ(key("ｱ"), 0xB1);
    // Double-byte characters give codes that are negative as int16_t, which is what
    // IsDoubleByteKey is checked against below.
    EXPECT_EQ(key("漢"), int16_t(0x8ABF));
    EXPECT_TRUE(IsDoubleByteKey(key("漢")));
    EXPECT_TRUE(IsDoubleByteKey(key("Ａ")));
    EXPECT_FALSE(IsDoubleByteKey(key("ｱ")));
    // Each code converts back through KeyChar to the same character, including full-width and
    // symbol characters.
    for (const char* c : {"A", "ｱ", "漢", "～", "①"})
        EXPECT_EQ(KeyChar(key(c)), c);
}

TEST(KeyFilters, NumberBox)
{
    // caret and sel become selStart and selLength; kept means the filter left the key nonzero.
    struct Case { const char* text; int caret; int sel; const char* key; bool kept; };
    const Case cases[] = {
        {"12", 2, 0, "5", true},
        {"12", 2, 0, "a", false},
        {"12", 2, 0, " ", false},
        {"12", 2, 0, "漢", false},
        {"12.5", 4, 0, ".", false},
        {"12.5", 2, 1, ".", false},      // the selected point still counts
        {"-5", 0, 0, "-", true},         // a sign at position 0 even beside a sign
        {"-5", 1, 0, "-", false},
        {"+5-", 0, 0, "+", false},       // both signs present
        {"+5-", 0, 0, "-", false},
        {"", 0, 0, "+", true},
    };
    for (const auto& c : cases) {
        int16_t k = key(c.key);
        // The box is a temporary that the filter only reads; the result shows up in k alone.
        NumberKeyPress(box(c.text, c.caret, c.sel), k, "");
        EXPECT_EQ(k != 0, c.kept) << c.text << " " << c.key;
    }
    // Backspace passes a number box untouched while Ctrl+V is zeroed, so pasting into a number box
    // is refused.
    int16_t bs = 8, ctrlV = 22;
    NumberKeyPress(box("1"), bs, "");
    NumberKeyPress(box("1"), ctrlV, "");
    EXPECT_EQ(bs, 8);
    EXPECT_EQ(ctrlV, 0);
    int16_t nine = '9';
    // With a non-empty allowed list, a digit outside it is refused even though the box accepts
    // digits.
    NumberKeyPress(box("1"), nine, "0123");   // allowed list applies to digits
    EXPECT_EQ(nine, 0);
}

TEST(KeyFilters, DateBox)
{
    struct Case { int mode; const char* text; int sel; int16_t key; bool kept; };
    const Case cases[] = {
        {1, "240105", 0, '7', false}, {1, "240105", 2, '7', true}, {1, "24010", 0, '7', true},
        {0, "2401", 0, '1', false},   {3, "2401051234", 0, '1', true}, {2, "24010512", 0, '1', true},
        {1, "24", 0, '/', false},     {1, "240105", 0, 8, true},     {1, "", 0, 'a', false},
    };
    for (const auto& c : cases) {
        int16_t k = c.key;
        DateKeyPress(box(c.text, 0, c.sel), c.mode, k, "");
        EXPECT_EQ(k != 0, c.kept) << c.mode << " " << c.text << " " << c.key;
    }
}

TEST(KeyFilters, ByteLimitBeepsWhenItDrops)
{
    struct Case { const char* text; int sel; const char* key; int limit; bool kept; };
    const Case cases[] = {
        {"ABCDEFGHI", 0, "J", 10, true},
        {"ABCDEFGHI", 0, "漢", 10, false},
        {"ABCDEFGH", 0, "漢", 10, true},
        {"ABCDEFGHIJ", 0, "A", 10, false},
        {"ABCDEFGHIJ", 1, "A", 10, true},
        {"ABCDEFGH漢", 1, "字", 10, false},  // a selected 漢 counts one: refused though it would fit
        {"ｱｲｳｴ", 0, "ｵ", 5, true},          // half-width katakana count one byte
        {"ABCDEFGHIJ", 0, "A", 0, true},     // limit 0: no check at all
    };
    for (const auto& c : cases) {
        // Cleared per case so that beepCount reflects only this key.
        MsgBoxService::clear();
        int16_t k = key(c.key);
        // The limit counts bytes. 漢 takes two, so nine single bytes plus 漢 make eleven against a
        // limit of ten and the key is dropped with one beep.
        LimitKeyPress(box(c.text, 0, c.sel), k, c.limit, "");
        EXPECT_EQ(k != 0, c.kept) << c.text << " " << c.key;
        EXPECT_EQ(MsgBoxService::beepCount(), c.kept ? 0 : 1) << c.text << " " << c.key;
    }
    // At the limit every key but backspace is refused, Ctrl+V and Ctrl+C too.
    for (int16_t k : {int16_t(22), int16_t(3), int16_t(13)}) {
        LimitKeyPress(box("ABCDEFGHIJ"), k, 10, "");
        EXPECT_EQ(k, 0);
    }
    int16_t bs = 8;
    // Backspace passes at the limit even with an allowed list that does not contain it.
    LimitKeyPress(box("ABCDEFGHIJ"), bs, 10, "x");
    EXPECT_EQ(bs, 8);
}

TEST(KeyFilters, SingleByteKeysAndPaste)
{
    int16_t k = key("漢");
    // A double-byte key is refused outright, while the half-width ｱ below is kept.
    SingleByteKeyPress(k, "");
    EXPECT_EQ(k, 0);
    k = key("ｱ");
    SingleByteKeyPress(k, "");
    EXPECT_NE(k, 0);

    struct Case { const char* clip; const char* allowed; bool kept; };
    // Code 22 pastes, so the clipboard text is checked. Any double-byte character refuses it, an
    // empty clipboard is kept, and a non-blank allowed list refuses it even when every character
    // is in the list.
    const Case cases[] = {
        {"ABC", "", true}, {"ABC漢字", "", false}, {"ｱｲｳ", "", true}, {"", "", true}, {"ABC", "ABC", false},
    };
    for (const auto& c : cases) {
        ClipboardSetText(c.clip);
        int16_t v = 22;
        SingleByteKeyPress(v, c.allowed);
        EXPECT_EQ(v != 0, c.kept) << c.clip;
    }
    // None of the refusals here beep, unlike the byte-limit filter.
    EXPECT_EQ(MsgBoxService::beepCount(), 0);
}

TEST(KeyFilters, AllowedList)
{
    EXPECT_TRUE(IsBlankAllowedList(""));
    EXPECT_TRUE(IsBlankAllowedList("   "));
    EXPECT_FALSE(IsBlankAllowedList(" 0"));
    int16_t k = 'a';
    AllowedKeyPress(k, "ABC");
    EXPECT_EQ(k, 0);   // compared exactly: case matters
    k = ' ';
    AllowedKeyPress(k, "A B");
    EXPECT_EQ(k, ' ');
    // FilterAllowed keeps only characters found in the list, double-byte ones included.
    EXPECT_EQ(FilterAllowed("A1B2漢C", "ABC漢"), "AB漢C");
    EXPECT_EQ(StripDoubleByteText("A漢ｱB", ""), "AｱB");
    // With a non-blank list, the text is stripped of double-byte characters and also filtered to
    // the list.
    EXPECT_EQ(StripDoubleByteText("A漢ｱB", "AB"), "AB");
}

TEST(ChangeFilters, CutToTheByteLimitAndKeepTheCaret)
{
    struct Case { bool singleByte; const char* text; int caret; int limit; const char* allowed; const char* out; int outCaret; };
    // The text is cut to the last whole character within the byte limit, and the caret is pulled
    // back to the new end. "AB漢字" with limit 5 keeps "AB漢" (4 bytes), because 字 would make 6, so
    // the caret goes from 4 to 3. A caret already inside the kept part stays put.
    const Case cases[] = {
        {true, "ABC漢字", 5, 4, "", "ABC", 3},
        {true, "ABC漢字", 5, 2, "", "AB", 2},
        {true, "ABC漢字", 1, 4, "", "ABC", 1},
        {false, "AB漢字", 4, 5, "", "AB漢", 3},
        {false, "AB漢字", 4, 6, "", "AB漢字", 4},
        {true, "A1B2C3", 6, 4, "ABC", "AB", 2},   // the cut comes before the allowed filter
        {true, "ABCDEFG", 3, 0, "", "ABCDEFG", 3}, // no limit
    };
    for (const auto& c : cases) {
        TextBoxState s = box(c.text, c.caret);
        if (c.singleByte)
            SingleByteChange(s, c.limit, c.allowed);
        else
            LimitChange(s, c.limit, c.allowed);
        EXPECT_EQ(s.text, c.out) << c.text;
        EXPECT_EQ(s.selStart, c.outCaret) << c.text;
        // A second pass over its own result changes nothing.
        TextBoxState again = s;
        if (c.singleByte)
            SingleByteChange(again, c.limit, c.allowed);
        else
            LimitChange(again, c.limit, c.allowed);
        EXPECT_EQ(again.text, s.text) << c.text;
    }
}

TEST(FocusForms, NumberEditForm)
{
    struct Case { const char* in; const char* out; };
    // Blank input becomes "0" and commas are removed. Trailing zeros after the point are dropped
    // but the point stays ("12.000" to "12."), a leading point gets a 0, and text that is not a
    // number comes back unchanged.
    const Case cases[] = {
        {"7", "7"}, {"", "0"}, {"   ", "0"}, {"12.", "12."}, {"12.000", "12."}, {"12.500", "12.5"},
        {"1,234", "1234"}, {"-12.30", "-12.3"}, {"1,234.50", "1234.5"}, {" 5 ", "5"}, {"abc", "abc"},
        {".5", "0.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberEditForm(c.in), c.out) << c.in;
}

} // namespace

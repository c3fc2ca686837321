/*
 * Checks how the text-box rules react to typed keys, pasted text, input-method commits and set
 * text, using a real shown form with two line edits. Key-filter refusals stay silent, while
 * byte-limit refusals beep and are counted through MsgBoxService. Rules are attached with
 * ApplyTextBoxRule, and focus moves switch a box between its shown and edit forms. The last tests
 * cover the screen helpers that strip double-byte text, drop a date cell's trailing slash, clear
 * text boxes and centre a form.
 */
#include "bScreen.h"

#include "GridControl.h"
#include "MsgBox.h"
#include "SjisText.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A shown form with two text boxes; `box` is the one under test.
class TextBoxTest : public ::testing::Test {
protected:
    // Each test gets a fresh form; `box` holds the focus at the start, so QTest key clicks and the
    // helper events land on it unless a test moves the focus to `other`.
    void SetUp() override
    {
        auto* lay = new QVBoxLayout(&form);
        box = new QLineEdit(&form);
        other = new QLineEdit(&form);
        lay->addWidget(box);
        lay->addWidget(other);
        form.show();
        form.activateWindow();
        // Focus events only reach an active window, and the date and number forms switch on focus
        // in and out, so setFocus is called only after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        box->setFocus();
    }

    // A character typed with a key that Qt does not name (full-width keys).
    void typeChar(const QString& ch, QLineEdit* to = nullptr)
    {
        // Key code 0 with only a text gives the box a character without a named key, the way a
        // full-width key arrives.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
        QApplication::sendEvent(to ? to : box, &press);
    }
    void commit(const QString& text, QLineEdit* to = nullptr)
    {
        // A preedit event with no attributes comes first and then a commit-only event, as an input
        // method sends them when it ends a composition; the rule has to see the committed string,
        // not the preedit.
        QInputMethodEvent preedit(text, {});
        QApplication::sendEvent(to ? to : box, &preedit);
        QInputMethodEvent done;
        done.setCommitString(text);
        QApplication::sendEvent(to ? to : box, &done);
    }
    std::string text() const { return box->text().toStdString(); }

    QWidget form;
    QLineEdit* box = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(TextBoxTest, ByteLimitHoldsForTypedAndCommittedText)
{
    // Limit counts Shift-JIS bytes, not characters, against 10.
    ApplyTextBoxRule(box, {TextKeyFilter::Limit, TextChangeFilter::None, TextFocusForm::None, 10, ""});
    EXPECT_EQ(TextBoxMaxLength(box), 10);
    QTest::keyClicks(box, "ABCDEFGHI");
    // This is refused and beeps once.
    typeChar(QStringLiteral("漢"));   // 9 + 2 bytes would pass the limit
    EXPECT_EQ(text(), "ABCDEFGHI");
    EXPECT_EQ(MsgBoxService::beepCount(), 1);
    // 9 + 1 = 10 bytes, which reaches the limit without passing it.
    QTest::keyClicks(box, "J");
    EXPECT_EQ(text(), "ABCDEFGHIJ");
    // The K and the Ctrl+V paste are each refused with one beep, taking the count from 1 to 3,
    // whatever the clipboard holds at this point.
    QTest::keyClicks(box, "K");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "ABCDEFGHIJ");
    EXPECT_EQ(MsgBoxService::beepCount(), 3);
    // Deleting makes no beep, even in a full box.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(text(), "ABCDEFGHI");
    EXPECT_EQ(MsgBoxService::beepCount(), 3);

    // An input-method commit goes through the same rule, one character at a
    // time, and beeps once for the characters it refuses.
    box->clear();
    // The beep count is cleared so the commit below is counted on its own.
    MsgBoxService::clear();
    QTest::keyClicks(box, "AB");
    // The commit stops at the first character that does not fit, and the test expects no later
    // character to get in either.
    commit(QStringLiteral("漢字ｱかな"));
    EXPECT_EQ(text(), "AB漢字ｱか");   // 2 + 2 + 2 + 1 + 2 = 9; な would make 11
    EXPECT_EQ(SjisByteLen(text()), 9);
    EXPECT_EQ(MsgBoxService::beepCount(), 1);
    // One byte is left (9 of 10), so a single-byte commit still fits.
    commit(QStringLiteral("Z"));
    EXPECT_EQ(text(), "AB漢字ｱかZ");
}

TEST_F(TextBoxTest, PasteGoesThroughTheKeyRuleCharacterByCharacter)
{
    // A five-byte limit, where a double-byte character counts 2.
    ApplyTextBoxRule(box, {TextKeyFilter::Limit, TextChangeFilter::None, TextFocusForm::None, 5, ""});
    ClipboardSetText("AB漢字XYZ");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    // A B 漢 uses 4 bytes and 字 would make 6. X then brings it to exactly 5, and Y and Z are
    // refused after it.
    EXPECT_EQ(text(), "AB漢X");   // 字 would pass 5 bytes, X still fits
    EXPECT_EQ(SjisByteLen(text()), 5);
    // A paste beeps once in all, however many of its characters are refused.
    EXPECT_EQ(MsgBoxService::beepCount(), 1);

    // Single-byte boxes refuse a paste that holds double-byte text as a whole.
    ApplyTextBoxRule(other, {TextKeyFilter::SingleByte, TextChangeFilter::SingleByte, TextFocusForm::None, 4, ""});
    // The focus moves so the Ctrl+V and Shift+Insert below go to `other`.
    other->setFocus();
    QTest::keyClicks(other, "Q");
    ClipboardSetText("ABC漢字");
    // One double-byte character in the clipboard makes the whole paste refused, so no ABC gets in
    // either.
    QTest::keyClick(other, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(other->text(), "Q");
    ClipboardSetText("ABCDEF");
    QTest::keyClick(other, Qt::Key_Insert, Qt::ShiftModifier);
    // Shift+Insert pastes like Ctrl+V. Q plus ABCDEF would be 7 bytes, and the single-byte change
    // filter keeps the first 4.
    EXPECT_EQ(other->text(), "QABC");   // the change filter cuts at 4 bytes
}

// A control character inside pasted or committed text is no key: it
// reaches the key rule, and the box, as a space.
TEST_F(TextBoxTest, ControlCharactersOfAPasteOrCommitArriveAsSpaces)
{
    std::vector<int> codes;
    // The callback records each key code the key rule is given, before the box acts on it.
    InstallKeyPress(box, [&codes](QLineEdit*, std::int16_t& k) { codes.push_back(k); });
    ClipboardSetText("P\x01\x1b\x08\t\x7f" "9\r\nrest");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "P     9");   // up to the line break, as before
    // The first code, 22, is the Ctrl+V press itself. Each of the five control characters then
    // reaches the rule as a space (code 32), and nothing after the carriage return is sent.
    EXPECT_EQ(codes, (std::vector<int>{22, 'P', ' ', ' ', ' ', ' ', ' ', '9'}));

    box->clear();
    // A committed string gets the same treatment, so the escape and the bell each become a space.
    commit(QStringLiteral("A\x1b" "B\x07"));
    EXPECT_EQ(text(), "A B ");
}

TEST_F(TextBoxTest, RefusedKeysLeaveTheTextUnchangedAndSilent)
{
    // Number admits digits, one decimal point and a leading minus. A limit of 0 puts no byte cap
    // on the box in this test.
    ApplyTextBoxRule(box, {TextKeyFilter::Number, TextChangeFilter::None, TextFocusForm::None, 0, ""});
    // The letters, the second point and the space are dropped, which gives 12.34.
    QTest::keyClicks(box, "12a.3.4 x");
    // A full-width digit is refused like any other non-ASCII character, typed or committed.
    typeChar(QStringLiteral("５"));
    commit(QStringLiteral("漢"));
    EXPECT_EQ(text(), "12.34");
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClicks(box, "-");
    // After Home and Right the cursor sits between - and 1, and the + refused there leaves the
    // text unchanged.
    QTest::keyClick(box, Qt::Key_Right);
    QTest::keyClicks(box, "+");
    EXPECT_EQ(text(), "-12.34");
    // A letter held with Alt is no way past the rule (the box would insert it).
    QTest::keyClick(box, Qt::Key_L, Qt::AltModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::MetaModifier);
    EXPECT_EQ(text(), "-12.34");
    // Refusals by the key filter never beep, unlike the byte-limit refusals above.
    EXPECT_EQ(MsgBoxService::beepCount(), 0);

    ApplyTextBoxRule(other, {TextKeyFilter::SingleByte, TextChangeFilter::None, TextFocusForm::None, 0, ""});
    other->setFocus();
    QTest::keyClicks(other, "ab");
    typeChar(QStringLiteral("漢"), other);
    // SingleByte lets half-width katakana through but refuses the full-width kanji and hiragana,
    // whether typed or committed.
    commit(QStringLiteral("ｶﾅ"), other);
    commit(QStringLiteral("かな"), other);
    EXPECT_EQ(other->text().toStdString(), "abｶﾅ");
}

TEST_F(TextBoxTest, ChangeFilterRewritesPastedAndSetText)
{
    // The change filter acts on setText, where no key events pass: A B 漢 fill 4 bytes and 字 would
    // make 6, so it is cut.
    ApplyTextBoxRule(box, {TextKeyFilter::None, TextChangeFilter::Limit, TextFocusForm::None, 5, ""});
    box->setText(QStringLiteral("AB漢字"));
    EXPECT_EQ(text(), "AB漢");
    // A non-empty fifth field is taken in this case as the set of allowed characters: 漢 and the
    // letter a are dropped, and the 7 bytes left fit under 8.
    ApplyTextBoxRule(other, {TextKeyFilter::None, TextChangeFilter::SingleByte, TextFocusForm::None, 8, "0123456789-"});
    other->setText(QStringLiteral("03-漢12a34"));
    EXPECT_EQ(other->text().toStdString(), "03-1234");
}

TEST_F(TextBoxTest, DateBoxSwitchesFormsWithTheFocus)
{
    // The trailing 1 matches the yy/mm/dd mode of DateAddSlash. The box shows the slashed form
    // while it is not focused and digits only while it is.
    ApplyTextBoxRule(box, {TextKeyFilter::Date, TextChangeFilter::None, TextFocusForm::Date, 0, "", 1});
    // The focus is moved away first so that the later setFocus on `box` is a real focus-in.
    other->setFocus();
    box->setText(QStringLiteral("24/01/05"));
    box->setFocus();
    EXPECT_EQ(text(), "240105");
    box->end(false);
    // In the edit form the box already holds six digits, which is full, and a slash never passes
    // the Date key filter.
    QTest::keyClicks(box, "7/");
    EXPECT_EQ(text(), "240105");   // a seventh digit and the slash are refused
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "9");
    EXPECT_EQ(text(), "240109");
    other->setFocus();
    // Losing the focus puts the slashes back.
    EXPECT_EQ(text(), "24/01/09");

    box->setReadOnly(true);
    box->setFocus();
    // A read-only box is not switched to its edit form on focus.
    EXPECT_EQ(text(), "24/01/09");   // a locked box keeps its slashed text
}

TEST_F(TextBoxTest, NumberBoxShowsItsEditFormOnFocus)
{
    ApplyTextBoxRule(box, {TextKeyFilter::Number, TextChangeFilter::None, TextFocusForm::Number, 0, ""});
    other->setFocus();
    // Set while unfocused, with a thousands separator and trailing zeros.
    box->setText(QStringLiteral("1,234.500"));
    box->setFocus();
    // Focus-in removes the comma and the trailing zeros of the fraction.
    EXPECT_EQ(text(), "1234.5");
}

TEST_F(TextBoxTest, StripDoubleByteOnBoxAndGridCell)
{
    box->setText(QStringLiteral("A漢B"));
    // An empty second argument strips every double-byte character from the text.
    StripDoubleByte(box, "");
    EXPECT_EQ(text(), "AB");

    GridControl grid;
    grid.SetText(2, 1, QStringLiteral("x漢y"));
    grid.SetCol(2);
    grid.SetRow(1);
    // On a grid, StripDoubleByte works on the active cell, so the cell at column 2, row 1 is
    // activated first.
    grid.Action(GridAction::ActivateCell);
    StripDoubleByte(&grid, "");
    EXPECT_EQ(grid.Text().toStdString(), "xy");
}

// The cases set the text of column 1 or 2 or 3 in row 1, then call GridDateEditEnd with a mode and
// a changed flag.
TEST(GridDateEditEnd, DropsOneTrailingSlashOfAnUnlockedDateCell)
{
    GridControl grid;
    grid.SetMaxCols(3);
    // Row -1 is selected while the date cell type is set on columns 1 and 2.
    grid.SetRow(-1);
    grid.SetCol(1);
    grid.SetCellType(GridCellType::Date);
    grid.SetCol(2);
    grid.SetCellType(GridCellType::Date);
    grid.SetRow(1);
    // Only column 2 of row 1 is locked, because column 2 is still the current column here.
    grid.SetLock(true);
    struct Case { int col; const char* text; int mode; bool changed; const char* out; };
    // Only the first two cases lose a slash: the column is unlocked, the cell is a date, mode is 0
    // and changed is true. Even then only one slash goes, so 03/04// becomes 03/04/. With changed
    // false, mode 1, a locked cell or a plain edit cell, the text is kept.
    const Case cases[] = {
        {1, "03/04/", 0, true, "03/04"},
        {1, "03/04//", 0, true, "03/04/"},
        {1, "03/04/", 0, false, "03/04/"},
        {1, "03/04/", 1, true, "03/04/"},
        {2, "03/04/", 0, true, "03/04/"},   // locked
        {3, "03/04/", 0, true, "03/04/"},   // an edit cell
    };
    for (const auto& c : cases) {
        grid.SetText(c.col, 1, QString::fromUtf8(c.text));
        GridDateEditEnd(&grid, c.col, 1, c.mode, c.changed);
        QString t;
        grid.GetText(c.col, 1, t);
        EXPECT_EQ(t.toStdString(), c.out) << c.col << " " << c.text;
    }
}

TEST(ScreenHelpers, ClearTextBoxesTouchesOnlyTextBoxes)
{
    QWidget form;
    auto* lay = new QVBoxLayout(&form);
    auto* a = new QLineEdit("a", &form);
    auto* label = new QLabel("label", &form);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->setEditText("combo");
    auto* grid = new GridControl(&form);
    grid->SetText(1, 1, "cell");
    auto* inner = new QWidget(&form);
    auto* b = new QLineEdit("b", inner);
    // `b` sits inside a plain child widget, so it is only found by searching the form's
    // descendants.
    for (QWidget* w : std::initializer_list<QWidget*>{a, label, combo, grid, inner})
        lay->addWidget(w);
    ClearTextBoxes(&form);
    EXPECT_EQ(a->text(), "");
    EXPECT_EQ(b->text(), "");
    EXPECT_EQ(label->text(), "label");
    // The editable combo and the grid keep their text, though the combo edits through a line edit
    // of its own.
    EXPECT_EQ(combo->currentText(), "combo");
    QString cell;
    grid->GetText(1, 1, cell);
    EXPECT_EQ(cell, "cell");
}

TEST(ScreenHelpers, CenterFormCentresOnTheWorkArea)
{
    QWidget form;
    form.resize(300, 200);
    CenterForm(&form);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect outer = form.frameGeometry();
    // The frame, title bar included, is centred in the screen's available area with integer
    // halves; for example, a 1920-wide area and a 310-wide frame give left = 805.
    EXPECT_EQ(outer.left(), area.left() + (area.width() - outer.width()) / 2);
    EXPECT_EQ(outer.top(), area.top() + (area.height() - outer.height()) / 2);
}

} // namespace

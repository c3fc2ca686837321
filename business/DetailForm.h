// The form the shipment detail screens are drawn on: the entry program's
// 出荷入力, the change program's 出荷入力 and the inquiry program's read-only
// 出荷照会 show the same line in the same places, so a user who knows one
// finds everything in the other.
//
// BuildDetailForm lays out every label and box where the entry detail
// screen's control table puts it (twips, 15 to a pixel): all boxes locked,
// light grey, the customer boxes pale yellow, each showing its value from
// its first character; the remark panel Picture1 on the pane of TabStrip1;
// the gauge; 戻 る; the status bar. The slip number (出荷№) stands at the top
// of the quantity column; the entry screen hides it. BuildDetailForm
// connects nothing: each screen fills the boxes and wires the handlers.
//
// The three screens also work alike, and the handlers they share live here:
// the remark tabs (ShipmentDetailForm: the texts of the three tabs, their
// byte limits, the switch and the leaving of a remark box) and the load;
// for the two screens on which a line is edited (EditableDetailForm) also
// 更新's place, the key rules of the boxes, Enter that walks the form, and
// the entering and leaving rules of the dates, the quantity and the unit
// price. Where the change and the entry programs' rules differ, the screen
// says how (DetailRuleChoices, RemarkTabLocks); the rest of what a screen
// does (what it shows, its own boxes' rules, 更新) is its own.
#pragma once

#include <cstdint>

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class BoxFocusRules;
class QDialog;
class QEvent;
class QFont;
class QFrame;
class QImage;
class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QTabBar;
class QWidget;
class ShipGauge;
class StatusPanels;
class Variant;

// Back colours of the boxes (classic 0x00BBGGRR numbers).
inline constexpr unsigned kLockedBackColor = 0xDBDFE6;     // &H02DBDFE6
inline constexpr unsigned kFixedBackColor = 0xC0FFFF;      // &H02C0FFFF
inline constexpr unsigned kUnlockedBackColor = 0xFFFFFF;

// 15 twips to a pixel at the usual 96 dots per inch.
constexpr int Twips(int twips) { return (twips + 7) / 15; }

// Locked: back colour &H02DBDFE6, read-only, skipped by Tab and Enter;
// unlocked: white, editable, a tab stop.
void SetFieldLocked(QLineEdit* box, bool locked);
// Shows or hides the bar-code row of a remark area. The area's children
// are found by name: "lblBarCD", "lblBarCD2", "txtBarCD" take the flag,
// "lblBiko2" (備  考) too, "lblBiko0" (カ  ナ) and "lblBiko1" (漢  字) its
// opposite; "shpBiko0" becomes 500 twips high when shown, else 360.
void ShowBarcodeRow(QWidget* remarkArea, bool visible);
// Ctrl+V (key 22) in the kanji remark box: the clipboard's text goes in
// with its line breaks, tabs and other control characters as spaces, so
// the text after a line break is kept (full-width on leaving; the change
// rule cuts the box to its byte limit).
// Answers whether it took the key (then set to 0).
bool PasteKanjiRemark(QLineEdit* box, std::int16_t& key);
// Where the form puts the control of that name (its twips in pixels);
// "cmdRegist" is the place of a screen's 更新.
QRect DetailFormRect(const char* name);
// Sets the widget's font size, leaving it alone when it already has it.
void SetPointSize(QWidget* widget, double pointSize);
// The boxes' font, ＭＳ ゴシック (ScreenLook.h).
QFont DetailBoxFont(double pointSize = 12);
// The form's own font, ＭＳ 明朝 (ScreenLook.h), which the labels keep; a
// highlighted label in bold.
QFont DetailFormFont(double pointSize = 12, bool bold = false);

// Runs `rule` after every change of the box's text, also one the screen
// makes; the text the rule itself writes back does not run it again.
void OnBoxChange(QLineEdit* box, std::function<void(QLineEdit*)> rule);

// ---- handlers of the detail screens' boxes -----------------------------------

// 戻 る: closes the screen, nothing else (Esc presses it).
void DetailExitClick(QDialog* screen);
// Change of the bar-code box: single-byte characters within its byte limit.
void BarCDChange(QLineEdit* box);
// Change of the kana remark box: single-byte characters within its byte
// limit; 10.5 pt beyond 30 bytes, else 12 pt.
void BikoChange(QLineEdit* box);
// Change of the kanji remark box: cut to its byte limit; 11 pt beyond 50
// bytes, else 12 pt.
void KanBikoChange(QLineEdit* box);
// Key press of the kanji remark box: drops Enter, Tab and line feed.
void KanBikoKeyPress(std::int16_t& keyCode);
// A caption of the form in the form's font, bold or not, in the fore colour
// (and on the plate colour when given), classic 0x00BBGGRR numbers.
void SetLabelLook(QLabel* label, bool bold, unsigned foreBgr, std::optional<unsigned> plateBgr = std::nullopt);

// The unit price of an order's product (OpenOrderProduct) on an arrival
// date ("YYYYMMDD"), picked by `pick` from the product's AccTan, SwichTan
// and SwichDay; none without the product, or when `pick` gives none.
using MasterPricePick = std::optional<double> (*)(const Variant& accTan, const Variant& swichTan,
                                                  const Variant& swichDay, const std::string& arrival);
std::optional<double> OrderProductPrice(double accNo, const std::string& arrival, MasterPricePick pick);

// Byte limits of the kana and kanji remark boxes (txtBiko, txtKanBiko) on
// remark tab 1 to 3; the bar-code box holds 23 bytes on every tab.
struct RemarkBoxLimits {
    int biko;
    int kanBiko;
};
RemarkBoxLimits RemarkLimitsOfTab(int tab);

// What a change of remark tab does to the locks of the three remark boxes.
enum class RemarkTabLocks {
    // The inquiry's view: the boxes stay locked as the form made them, and
    // none is ever left with a text to keep.
    None,
    // A line the user edits: tab 1 opens the three boxes; tab 2 the bar
    // code, the kana supplier remark when its source (CompanyInfo.AccBikoKBN
    // modulo 10) is 5, the line itself, and the kanji one when its source
    // (AccBikoKBN divided by 10) is 5; tab 3 the two remarks, the bar code
    // locked.
    Editable,
    // The change program's view mode: tabs 1 and 2 lock the three boxes,
    // tab 3 leaves them as they are (open when the line's product was found
    // missing after change mode had opened them).
    ViewMode,
    // The entry program's read-only line: locked on every tab.
    ReadOnly,
};

struct ShipmentDetailForm {
    // Builds the form on `screen`: caption, fixed size 12090 x 8130 twips,
    // no control box, ＭＳ 明朝 12.
    void BuildDetailForm(QDialog* screen, const QString& caption);

    // ---- boxes, labels and controls (named as on the form) ----
    QLineEdit *txtCustCD = nullptr, *txtCustName = nullptr, *txtAccHinCD = nullptr, *txtAccHinName = nullptr;
    QLineEdit *txtAccTan = nullptr, *txtCurrCD1 = nullptr, *txtUnit = nullptr, *txtReadTime = nullptr;
    QLineEdit *txtMfactNo = nullptr, *txtF014 = nullptr, *txtF082 = nullptr, *txtCustSecCD = nullptr;
    QLineEdit *txtCustSecName = nullptr, *txtKobaiTanto = nullptr, *txtOdrNo = nullptr, *txtPayKeyNo = nullptr;
    QLineEdit *txtPayNo = nullptr, *txtLimDate = nullptr, *txtAnsLimDate = nullptr, *txtShpDate = nullptr;
    QLineEdit *txtArvExpDate = nullptr, *txtPayDstCD = nullptr, *txtPayDstName = nullptr, *txtAccVal = nullptr;
    QLineEdit *txtIndVal = nullptr, *txtShpVal = nullptr, *txtZanVal = nullptr, *txtShpKin = nullptr;
    QLineEdit *txtCurrCD = nullptr, *txtShpNo = nullptr;
    QLineEdit *txtBarCD = nullptr, *txtBiko = nullptr;
    QLineEdit* txtKanBiko = nullptr;    // several lines high (MultiLineBox)
    QLabel *lblAccTan = nullptr, *lblPayKeyNO = nullptr, *lblShpVal = nullptr, *lblShpDate = nullptr;
    QLabel *lblArvExpDate = nullptr, *lblMstPayDstName = nullptr;
    QLabel *lblLimDate = nullptr, *lblAnsLimDate = nullptr;   // 指定納期, 回答納期
    QLabel* lblShpNo = nullptr;                                  // 出荷№
    QLabel* lblBarCD = nullptr;
    std::array<QLabel*, 3> lblBiko{};    // カ  ナ, 漢  字, 備  考
    QFrame* lblBarCD2 = nullptr;         // the bar-code caption's background shape
    std::array<QFrame*, 2> shpBiko{};
    QTabBar* TabStrip1 = nullptr;
    QWidget* Picture1 = nullptr;         // the remark panel
    ShipGauge* ggeShpSts = nullptr;
    QPushButton* cmdExit = nullptr;
    StatusPanels* stbMain = nullptr;
    QLabel *pnlMsg = nullptr, *pnlUserId = nullptr, *pnlDate = nullptr;
    QDialog* form = nullptr;             // the screen the form is built on

    // ---- the remark tabs ----
    // The remark texts of the three tabs while the screen is open: for tab
    // t, t the bar code, t + 3 the kana remark, t + 6 the kanji remark. The
    // screens know them by their own names.
    std::array<std::string, 10> remarkTexts{};
    // The tab whose texts the remark boxes show; 0 until a line is shown, so
    // a tab change before that keeps the empty boxes in 0, 3 and 6.
    int remarkTab = 0;
    // After loading: the boxes show tab 1's texts.
    void ShowFirstRemarkTab();
    // Click of TabStrip1 for the tab now selected: keeps the three boxes'
    // texts, right-trimmed, as the current tab's; shows or hides the
    // bar-code row; sets the byte limits of the new tab and the locks as
    // `locks` says, then fills the boxes with the new tab's texts (so a text
    // too long for the new limits is cut).
    void SwitchRemarkTab(RemarkTabLocks locks);
    // Leaving a remark box, locked or not, keeps its text, right-trimmed, as
    // the current tab's; the kanji remark first becomes one full-width line
    // in its box (KanjiRemarkText).
    void StoreRemarkBox(QLineEdit* box);
    // When `focused` is a remark box, it is kept as on leaving: 更新 and a
    // tab change can come while a remark box still has the focus.
    void StoreFocusedRemarkBox(QWidget* focused);

    // ---- load and exit ----
    // The load: the hourglass while the screen is centred and `init` and
    // `display` run.
    void LoadDetailScreen(const std::function<void()>& init, const std::function<void()>& display);
    // TabStrip1's tab change runs `tabClick`; 戻 る runs `exitClick`.
    void ConnectTabsAndExit(std::function<void()> tabClick, std::function<void()> exitClick);
    // Grabs the screen as shown, for screenshots.
    QImage Snapshot() const;
};

// What the change and the entry programs' rules give their detail screens
// each alone, where the handlers are otherwise the same.
struct DetailRuleChoices {
    // How the screen reads a number (a box's text through FormatPlainNumber,
    // a date box's "YYYYMMDD").
    std::function<double(const std::string& text)> number;
    // The arrival date ("YY/MM/DD") of a ship date by the lead days of the
    // customer's destination (texts right-trimmed).
    std::function<std::string(const std::string& shipDate, const std::string& custCD,
                              const std::string& payDstCD)>
        arrivalDate;
    // The unit price the product master gives the line on an arrival date
    // ("YYYYMMDD") when the customer (txtCustCD's text as it stands) takes
    // the master price; none leaves the price and the amount as they are.
    std::function<std::optional<double>(const std::string& custCD, const std::string& arrival)> priceOnArrival;
    // A refused quantity goes back into its edit form.
    bool refusedQuantityInEditForm = false;
    // An accepted quantity is shown as its number (FormatPlainNumber) in
    // the quantity display form, rather than as typed.
    bool quantityShownAsNumber = false;
    // The boxes that take single-byte keys only; every other box is held to
    // its byte limit as the keys come.
    std::function<bool(const QLineEdit* box)> singleByteKeys;
    // The screen's own key rules, after the shared ones, for a key they
    // still let through.
    std::function<void(QLineEdit* box, std::int16_t& keyCode)> ownKeys;
};

// The form of a screen on which the user edits a line: the change program's
// 出荷入力 (its view mode locks every box) and the entry program's. The
// dates, the quantity, the unit price and the remarks follow the same rules
// on both, the differences coming from the screen's DetailRuleChoices. The
// rules of the dates, the quantity and the price act on unlocked boxes only
// and skip a box left for 戻 る; the remark boxes keep their texts whenever
// they are left.
struct EditableDetailForm : ShipmentDetailForm {
    // After BuildDetailForm: adds 更新 (cmdRegist, before 戻 る in the tab
    // order), the byte limits of the remark boxes on tab 1, and the rules
    // every box keeps: key 127 never reaches a box; Ctrl+V in the kanji
    // remark pastes through PasteKanjiRemark; each box's keys pass the
    // screen's first filter (single-byte or the byte limit), then its own
    // (the kanji remark, the dates, the quantity and the price), then the
    // screen's ownKeys. Then the remark boxes' change rules, the product
    // name's font (11 pt beyond 50 bytes), the entering and leaving rules
    // below, and Enter that walks the form (pressing a button it stands on).
    void BuildEditRules(DetailRuleChoices choices);

    QPushButton* cmdRegist = nullptr;    // 更新
    // The ship date ("YYYYMMDD") as it stood when its box got the focus.
    std::string shipDateOnEntry;

    // ---- entering ----
    // Ship date: its digits to edit, and shipDateOnEntry taken.
    void ShpDateGotFocus();
    void ArvExpDateGotFocus();
    // Quantity and price: the number to edit.
    void NumberBoxGotFocus(QLineEdit* box);

    // ---- leaving; newFocus is the control that gets the focus ----
    // A valid ship date is slashed, and a changed one (or one beside an
    // empty arrival date) brings the arrival date by the lead days; an
    // invalid one is refused with message 8.
    void ShpDateLostFocus(QWidget* newFocus);
    // An empty arrival date is refused with message 10, an invalid one with
    // 8; a valid one is slashed, pulls a later ship date back to it, and
    // brings the master price of that day (price and unrounded amount) for a
    // customer who takes it.
    void ArvExpDateLostFocus(QWidget* newFocus);
    // A quantity within "9.3" whose amount fits the currency's amount spec
    // shows with its amount; otherwise message 9.
    void ShpValLostFocus(QWidget* newFocus);
    // A price within the currency's price spec shows with its amount;
    // otherwise message 9.
    void AccTanLostFocus(QWidget* newFocus);

    // ---- the line's numbers by its currency (txtCurrCD1) ----
    std::string GetKinFormat() const;
    std::string GetTanFormat() const;
    // The amount rounded by the live customer's rounding kind to the amount
    // spec; 0 without such a customer.
    double RoundByFrcKBN(double amount) const;
    // The arrival date ("YY/MM/DD") of a ship date (DetailRuleChoices).
    std::string CalcArvExpDate(const std::string& shipDate, const std::string& custCD,
                               const std::string& payDstCD) const;
    // The number of a box's text as the screen reads it.
    double BoxNumber(const QLineEdit* box) const;
    // A refused box takes the focus back, no rule seeing it go and come.
    void FocusBack(QLineEdit* box);

private:
    void keyRules(QLineEdit* box, std::int16_t& key);
    void boxEntered(QLineEdit* box);
    void boxLeft(QLineEdit* box, QWidget* next);

    DetailRuleChoices choices_;
    BoxFocusRules* focusRules_ = nullptr;
};

// ---- screenshots of the detail screens ---------------------------------------------
// What the screenshot tools (sc030310shot, sc030130shot, sc030310viewshot)
// share; each tool says on standard error what went wrong.

// Opens the installation of QV_SYSTEM_DIR as the program `tool`, every box
// the screens raise answered at once and printed to standard error.
bool OpenShotInstallation(const char* tool);
// The line a tool's arguments name (OUT.png AccNo ShpSubNo AccSubNo), or
// without keys the first live shipped line (by AccNo, AccSubNo, ShpSubNo);
// none when the database holds none.
struct ShotLineKey {
    double accNo = 0, shpSubNo = 0, accSubNo = 0;
};
std::optional<ShotLineKey> ShotLine(const std::vector<std::string>& args, const char* tool);
// Shows the screen on remark tab `tab` (1 to 3) and saves it to `path` as
// PNG, the folder it names made first; true when written.
bool SaveDetailShot(ShipmentDetailForm& screen, const std::string& path, int tab, const char* tool);

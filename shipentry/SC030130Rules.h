// Rules of the entry detail screen SC030130 出荷入力 that need no widget:
// what it reads and shows of one shipment line still to ship, the checks of
// 更新, the update of the line in one transaction, and the field rules'
// arrival date and price switch.
//
// Reading. The line is the live QVSP0010 row of its three keys. Its order
// (QVAC0010) and the order's three EDI rows (QVEI0010, QVEI0011, QVEI0012)
// are read each on its own, live rows only; the product (QVMT0020 of the
// order's CustCD, HinCD, HinName, CurrCD) and the customer (QVMT0040 of the
// order's CustCD) whatever their flags. A missing order, customer or EDI row
// leaves the boxes that show it blank; the line is still shown. A missing
// product makes the screen read-only.
//
// Writing (更新). One transaction holds the update of the line, the removal
// of its attached QVSP0012 rows when the quantity changed, and the orderer
// section name (QVSP0010 CustSecName or QVEI0012 F279). Another desk may
// have registered, deleted or changed the line since this screen read it,
// so the update names the state the screen read (live, not shipped, the
// stored quantity it read, which the order's totals and the attached rows
// go with) and must change exactly that one row, through the shared line
// guard (bLineGuard.h). Any statement that fails, a line that no longer
// stands as read, or a failed commit rolls the whole update back: nothing
// of it stays, and a changed line is named by its changed-line note. The
// list's Line variables and DetailUpdated are set by the caller only after
// the commit, so a rolled-back update never reaches the list.
//
// Where this screen differs from the change program's 出荷入力
// (SC030310Rules.h), on purpose: its arrival date takes the lead days
// whatever the customer's flag (GetPayNeedDays); the order and each EDI row
// are read as live rows on their own; the kana and kanji supplier remarks
// default by the company's remark sources, digit 2 taking the product row of
// the line's own AccHinCD and CurrCD; the price switch on the arrival date
// takes AccTan for a product without a switch day.
#pragma once

#include "DbEngine.h"
#include "Variant.h"
#include "bRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// ---- the line and what is shown of it ----------------------------------------

// The selection of the shown line: "AccNo = a And ShpSubNo = s And
// AccSubNo = b And DpoFlg = 0;".
std::string EntryLineCondition(double accNo, double shpSubNo, double accSubNo);

// The rows of one line as the entry detail screen reads them.
struct EntryDetailRows {
    bool lineFound = false;        // false also when its query failed (box shown)
    ShipmentRec line;

    bool orderFound = false;       // live QVAC0010
    std::string orderCustCD, orderHinCD, orderHinName, orderCurrCD, orderTanKBN, orderPayDstCD;
    double orderShpVal = 0, orderZanVal = 0;

    bool ediHeaderFound = false;   // live QVEI0010
    std::string kobaiTanto, dstAreaName;
    bool ediItemsFound = false;    // live QVEI0011
    std::string f082;
    bool ediKanjiFound = false;    // live QVEI0012
    std::string f279, kanKobaiTanto, kanDstAreaName;

    bool productFound = false;     // QVMT0020 of the order, whatever its flag
    std::string prodKanAccHinName, prodAccHinName, prodHinCD, prodHinName;
    Variant prodReadTime;

    bool customerFound = false;    // QVMT0040 of the order's CustCD, whatever its flag
    Variant custTankaSaiyoKBN;
    std::string custFrcKBN;
};

EntryDetailRows ReadEntryDetailRows(double accNo, double accSubNo, double shpSubNo);

// Copies every column of the row into the member of the same name; a column
// that cannot be read or converted leaves its member as it was.
void ReadShipmentFields(ShipmentRec& rec, const Recordset& row);

// The default supplier remarks of the line by the company's remark sources
// (CompanyInfo.AccBikoKBN: units digit kana, tens digit kanji): 2 the
// HinBiko of the product row with the line's AccHinCD and CurrCD, 3 the
// CustBiko of the line's customer, 4 the order's AccBiko (kana) or its
// QVEI0012 KanAccBiko (kanji), 5 the line's own stored remark, any other
// digit the line's AccHinCD. Each is the first row found, whatever its flag;
// "" for none. The kana remark is "" when it holds a double-byte character.
std::string EntryDefaultKanaRemark(const ShipmentRec& line);
std::string EntryDefaultKanjiRemark(const ShipmentRec& line);

// The list's values of the line, shown in place of the stored ones.
struct EntryHandedValues {
    std::string payKeyNo;
    std::string shpDate, arvExpDate;   // "YYYYMMDD"
    double indVal = 0, shpVal = 0;
};

// Every text the screen shows of a found line.
struct EntryDetailTexts {
    std::string custCD, custName;
    std::string accHinCD, accHinCDTip, accHinName, accHinNameTip;
    std::string currCD1, accTanCaption, accTan;
    // The price box's lock by the customer row; nullopt without one (the
    // lock of the screen's set-up stands).
    std::optional<bool> accTanLocked;
    std::string unit, readTime, mfactNo, f082, f014;
    std::string custSecCD, custSecName, kobaiTanto;
    std::string odrNo, payNo, payKeyNo;
    std::string payDstCD, payDstName;
    double payDstNamePointSize = 12;
    std::string mstPayDstCaption;
    double mstPayDstPointSize = 12;
    std::string limDate, ansLimDate, shpDate, arvExpDate;
    std::string accVal, indVal, zanVal, shpVal, currCD, shpKin;
    int gaugePercent = 0;
    // 1..9: for tab t, t the bar code, t + 3 the kana remark, t + 6 the kanji
    // remark; 0 unused.
    std::array<std::string, 10> remarkTexts{};
};

EntryDetailTexts EntryDetailTextsOf(const EntryDetailRows& rows, const EntryHandedValues& handed);

// ---- field rules ------------------------------------------------------------------

// The arrival date ("YY/MM/DD") of a ship date typed or shown in its box:
// its last six digits plus the lead days of the destination for the
// customer whatever its flag (GetPayNeedDays); the six digits themselves,
// slashed, with no lead days or when they are no calendar date.
std::string EntryArrivalDate(const std::string& shipDateText, const std::string& custCD,
                             const std::string& payDstCD);

// True when the customer (whatever its flag) takes the master price that
// switches on the arrival date: TankaSaiyoKBN "1".
bool SwitchesPriceOnArrival(const std::string& custCD);

// The product master's price for an arrival date ("YYYYMMDD"): SwichTan
// from SwichDay on when SwichTan is not 0 and SwichDay not blank, else
// AccTan (MasterUnitPrice). nullopt when the price so chosen is Null: the
// boxes then keep what they show.
std::optional<double> PriceOnArrival(const Variant& accTan, const Variant& swichTan, const Variant& swichDay,
                                     const std::string& arrival);

// ---- 更新 --------------------------------------------------------------------------

// What 更新 reads of the screen: the boxes' texts as they stand.
struct EntryInput {
    std::string accHinCD, payKeyNo, payNo, custSecCD, custSecName;
    std::string shpVal, accTan, shpDate, arvExpDate, limDate, indVal, zanVal;
    std::string currCD1;   // the currency beside the price
    std::string currCD;    // the currency beside the amount
    bool payKeyEditable = false;
    bool accTanEditable = false;
    std::array<std::string, 10> remarkTexts{};
};

// The boxes CheckEntryInput sends the focus to.
enum class EntryBox { AccHinCD, PayKeyNo, ShpVal, ShpDate, ArvExpDate, AccTan };

// The checks of 更新 in their order; at the first that fails the focus goes
// to its box (focusTo) and its message follows, and the result is false. A
// price box that may be edited and holds 0 or less asks first ("確認"); No
// is a failure without a further message.
bool CheckEntryInput(const EntryInput& in, const std::function<void(EntryBox)>& focusTo);

// Stamps of one press of 更新.
struct EntryStamps {
    std::string pgName, date, time;   // program, "YYYYMMDD", "HHMMSS"
};
EntryStamps TakeEntryStamps();

// The key of the line.
struct EntryLineKey {
    double accNo = 0, accSubNo = 0, shpSubNo = 0;
};

// What the screen read of the stored line and 更新 relies on, besides its
// being live and not shipped: the stored quantity (the list may show
// another, edited but not yet saved).
struct EntryLineRead {
    double shpVal = 0;
};

// The statement that writes the boxes into the line (every text with its
// control characters as blanks, BlankControlBytes): its key, live, not
// shipped (ShpSts 1) and of the quantity read; it changes no row once the
// line stands otherwise.
std::string EntryLineUpdateSql(const EntryInput& in, const EntryLineKey& key, const EntryLineRead& read,
                               const EntryStamps& stamps);

// Sets the text column where the condition finds a row; true also when it
// finds none. False when the look-up or the update failed.
bool UpdateFieldIfExists(const std::string& field, const std::string& table, const std::string& value,
                         const std::string& condition);
// The orderer section name (its control characters as blanks): a
// single-byte name (also an empty one) into the line's CustSecName with
// every QVEI0012 F279 of the order emptied, any other into F279 of every
// QVEI0012 row of the order. False as soon as one update failed.
bool UpdateCustSecName(const std::string& name, const std::string& lineCondition, double accNo);

// The whole update in one transaction: the line (exactly one row changed,
// standing as read), its QVSP0012 rows when the quantity differs from
// `handedShpVal`, the section name. True when committed; otherwise
// everything is rolled back, and when the line no longer stood as read
// `changedLine` holds its note (ChangedLineNote: the line's numbers and how
// it stands now), else "".
bool CommitEntryUpdate(const EntryInput& in, const EntryLineKey& key, const EntryLineRead& read,
                       double handedShpVal, const EntryStamps& stamps, std::string& changedLine);

// What the list takes back after a committed update (dates "YYYYMMDD"; the
// delivery key as it was stored).
struct EntryHandBack {
    std::string accHinCD, limDate, shpDate, arvExpDate, payKeyNo;
    double indVal = 0, zanVal = 0, shpVal = 0;
};
EntryHandBack EntryHandBackOf(const EntryInput& in);
// Into the Line variables, and DetailUpdated True.
void HandBackToList(const EntryHandBack& back);

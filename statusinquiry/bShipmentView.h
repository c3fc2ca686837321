// What the read-only shipment view SC030310 出荷照会 shows of one line,
// worked out without a widget: the screen only copies these texts into its
// boxes.
//
// The view reads the live line by its three keys, its order and the order's
// product whatever their flags, the live customer, and the order's EDI items
// only when all three EDI tables hold a row (ReadShipmentDetail). A missing
// order, customer, product or EDI row leaves what it would give empty (0 for
// quantities) and the fall-backs take over. Nothing is written.
//
// Where the view differs from the change program's 出荷入力 in view mode:
// the unit price comes from the customer's price adoption (GetUnitPrice),
// a line not yet shipped shows 0 and its state instead of stored values,
// the lead time is in the left form, the area name prefers the line's kana
// name to the EDI kanji one, and the supplier remarks are the defaults of
// the company's remark sources, not the stored ones.
#pragma once

#include "SC030310Rules.h"

#include <array>
#include <cstdint>
#include <string>

struct ShipmentViewTexts {
    bool lineFound = false;        // false: message 13, every box stays empty
    bool productFound = false;     // false: the order's code and name, and a notice

    std::string custCD, custName;
    std::string accHinCD, accHinName, accHinCDTip, accHinNameTip;
    std::string accTan, currCD;    // currCD is shown in both currency boxes
    std::string unit, readTime, mfactNo, f014, f082;
    std::string custSecCD, custSecName, kobaiTanto;
    std::string odrNo, payKeyNo, payNo;
    std::string limDate, ansLimDate, shpDate, arvExpDate;
    std::string payDstCD, payDstName;
    double payDstNamePointSize = 12;
    std::string mstPayDstCaption;  // lblMstPayDstName
    double mstPayDstPointSize = 12;
    std::string accVal, indVal, shpVal, zanVal, shpKin, shpNo;
    int gaugePercent = 0;
    // RemarkTexts 1..9 (0 unused): for tab t, t the bar code, t + 3 the kana
    // remark, t + 6 the kanji remark.
    std::array<std::string, 10> remarkTexts{};
};

// Everything the view shows of the line (AccNo, AccSubNo, ShpSubNo).
ShipmentViewTexts ReadShipmentView(double accNo, std::int16_t accSubNo, std::int16_t shpSubNo);

// The default kana supplier remark by the units digit of the company's
// AccBikoKBN: 2 the product's HinBiko (the order's CustCD, HinCD, HinName
// with the line's CurrCD), 3 the customer's CustBiko, 4 the order's AccBiko,
// 5 the line's own AccBiko, any other digit the line's AccHinCD. Rows are
// taken whatever their flags; "" when the remark holds a double-byte
// character, since the kana remark travels in single-byte EDI fields.
std::string GetAccBiko(const ShipmentDetailRows& rows);
// The default kanji supplier remark by the tens digit: 2 and 3 as the kana
// one, 4 the order's QVEI0012 KanAccBiko, 5 the line's own KanAccBiko, any
// other digit the line's AccHinCD. As stored, not yet full-width.
std::string GetKanAccBiko(const ShipmentDetailRows& rows);

// 出荷№ of a line: from status 2 on its slip number, "------" while it has
// none; before that "未出荷" for a line with a slip kind, else "指示待ち".
std::string ShipmentNoText(const ShipmentRec& line);

// Font sizes the view's boxes take for their texts (byte lengths in
// Shift-JIS).
double AccHinNamePointSize(const std::string& text);   // >50 bytes 10.5, >40 11, else 12
double BikoPointSize(const std::string& text);         // >30 characters 10.5, else 12
double CustSecNamePointSize(const std::string& text);  // bytes \ 2 > 35: 11, else 12
double KanBikoPointSize(const std::string& text);      // >60 bytes 10, else 11
double PayDstNamePointSize(const std::string& text);   // >30 bytes 8, else 12


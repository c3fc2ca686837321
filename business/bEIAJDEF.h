// Shipment-information message, information kind "0704", layout 2G: the
// record held while one message is built and its fixed-width 1438-byte
// Shift-JIS image. Also the full-width field forming shared with the
// delivery-information record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr std::size_t kShipmentInfoLength = 1438;

// Dates are "YYYYMMDD" texts and numbers are numbers; only packing turns
// them into their field forms. Members marked "full width" are expected to
// hold the ToWideField form for their field's width already.
struct ShipmentInfoRecord {
    double DataSeqNo = 0;               //  1  N 5.0   sequence number in the file
    std::string InfoKindCode;           //  2  T 4     "0704"
    std::string CreateDate;             //  3  date
    std::string ReceiverCode;           //  4  T 12    customer's VAN code
    std::string VendorCode;             //  5  T 12
    std::string CustSecCD;              //  6  T 8
    std::string OdrNo;                  //  7  T 23
    std::string MFactNo;                //  8  T 19
    std::string ProcKind;               //  9  T 1     "1" entry/re-creation, "2" change, "3" cancellation
    std::string CockKBN;                // 10  T 1
    std::string Unit;                   // 11  T 3
    double Tan = 0;                     // 12  N 10.3  yen unit price
    double AccVal = 0;                  // 13  N 9.3
    std::string KobaiTanto;             // 14  T 7
    std::string Hansu;                  // 15  T 3
    std::string HinName;                // 16  T 30
    std::string AccHinCD;               // 17  T 25
    std::string HinCD;                  // 18  T 25
    std::string PayDstCD;               // 19  T 8
    std::string LimDate;                // 20  date
    std::string PayNo;                  // 21  T 8
    double ShpVal = 0;                  // 22  N 9.3
    double ShpKin = 0;                  // 23  N 10.0  yen amount
    std::string ShpDate;                // 24  date
    std::string ArvExpDate;             // 25  date
    std::string BunoKBN;                // 26  T 1
    std::int16_t BunoCount = 0;         // 27  N 3.0
    std::string ShpNo;                  // 28  T 10    ten digits
    std::string SpareText;              // 29  T 7
    std::string Biko;                   // 30  T 30
    std::string PayDstPostCD;           // 31  T 8
    std::string PayDstAddress;          // 32  T 100   single-byte address only
    std::string PayDstAtena;            // 33  T 100   single-byte addressee only
    std::string PayKeyNo;               // 34  T 23
    std::string DstAreaName;            // 35  T 20
    std::string AccBarCD;               // 36  T 23
    std::string SupplierRemark;         // 37  T 25    single-byte only
    std::string StratKBN;               // 38  T 1
    std::string CountryCD;              // 39  T 3
    std::array<std::string, 5> SpareItems; // 40  T 25 x 5
    std::string CustSecName;            // 41  T 20
    std::string KanKobaiTanto;          // 42  full width 14
    std::string KanHinName;             // 43  full width 60
    std::string KanBiko;                // 44  full width 60
    std::string KanPayDstAddress;       // 45  full width 100
    std::string KanPayDstAtena;         // 46  full width 100
    std::string KanDstAreaName;         // 47  full width 40
    std::string KanSupplierRemark;      // 48  full width 50
    std::string F279;                   // 49  full width 40
    std::string CurrCD;                 // 50  T 3     blank for yen
    double GaiTan = 0;                  // 51  N 11.5  foreign unit price
    std::string GaiKin = "0";           // 52  N 12.3  foreign amount as a numeric text
    std::string F302;                   // 53  T 15
    std::string F303;                   // 54  T 12
    std::string F304;                   // 55  T 12
    std::string F305;                   // 56  T 12
    std::string F306;                   // 57  T 6     copied as text
    std::string F307;                   // 58  T 6     copied as text
    std::string F308;                   // 59  T 11
    std::string F309;                   // 60  T 60
    std::string F310;                   // 61  T 40
    std::string F311;                   // 62  T 2
};

// Every text empty, every number 0, GaiKin "0".
void InitShipmentInfo(ShipmentInfoRecord& record);

// Writes all 1438 bytes of the image (the buffer is resized to that length).
// Returns false when GaiKin is not a number: its field is then written as
// zeros, but the image must not be written to a file, since the amount the
// customer would read is not the one held.
bool PackShipmentInfo(const ShipmentInfoRecord& record, std::string& buffer);

// Every "\" becomes the full-width yen sign "￥".
std::string ReplaceBackslashWithYen(const std::string& text);

// Full-width form of a text for a field of `width` bytes (even): exactly
// width / 2 characters, padded with full-width spaces, each two bytes in
// Shift-JIS. Backslashes become "￥"; single-byte characters become their
// full-width counterparts (half-width katakana with a following voiced or
// semi-voiced mark become the one voiced full-width kana, "ｶﾞ" -> "ガ");
// control characters become full-width spaces so the width still holds.
std::string ToWideField(const std::string& text, int width);

// Six-character date field: "YYYYMMDD" -> "YYMMDD"; a blank date (or one of
// fewer than two characters) -> "000000"; a short date is zero-filled in front.
std::string EdiDateField(const std::string& date);

// The program-wide record and its packed image: one message is built,
// packed and written before the next is built.
extern ShipmentInfoRecord ShipmentInfo;
extern std::string ShipmentInfoBuffer;

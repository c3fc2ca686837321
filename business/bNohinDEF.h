// Delivery information of one shipment line, information kind "999G": the
// record held while it is built and its fixed-width 2000-byte Shift-JIS
// image. The older "9990" layouts are cut from this image by the writers.
#pragma once

#include "FixedText.h"

#include <cstdint>
#include <string>
#include <utility>

constexpr std::size_t kNohinDataLength = 2000;

// Text members have a fixed length in characters (cut or space padded on
// assignment). Date members hold "YYYYMMDD"; OdrDate already holds "YYMMDD".
struct NohinDataRecord {
    double ShpNo = 0;                   //  1  N 10.0
    FixedText<4> InfoKindCode;          //  2  "999G"
    FixedText<12> ReceiverCode;         //  3
    FixedText<30> CustName;             //  4
    FixedText<12> CoCD;                 //  5
    FixedText<30> CoName;               //  6
    FixedText<23> OdrNo;                //  7
    FixedText<3> Unit;                  //  8
    double AccVal = 0;                  //  9  N 9.3
    FixedText<7> KobaiTanto;            // 10
    FixedText<30> HinName;              // 11
    FixedText<25> AccHinCD;             // 12
    FixedText<25> HinCD;                // 13
    FixedText<3> KensaKBN;              // 14
    FixedText<8> LimDate;               // 15  date
    double IndVal = 0;                  // 16  N 9.3
    double ShpVal = 0;                  // 17  N 9.3
    double PackageCount = 0;            // 18  N 3.0
    double Inzu = 0;                    // 19  N 9.3
    FixedText<8> ShpDate;               // 20  date
    FixedText<8> ArvExpDate;            // 21  date
    FixedText<23> PayKeyNo;             // 22
    FixedText<20> DstAreaName;          // 23
    FixedText<23> OdrBarCD;             // 24
    FixedText<50> OdrBiko;              // 25
    FixedText<23> AccBarCD;             // 26
    FixedText<25> SupplierRemark;       // 27
    double Tan = 0;                     // 28  N 10.3
    double AccKin = 0;                  // 29  N 10.0
    FixedText<1> PricePrintKBN;         // 30
    FixedText<14> KanKobaiTanto;        // 31  full width 14
    FixedText<60> KanHinName;           // 32  full width 60
    FixedText<40> KanDstAreaName;       // 33  full width 40
    FixedText<100> KanOdrBiko;          // 34  full width 100
    FixedText<50> KanSupplierRemark;    // 35  full width 50
    FixedText<3> CurrCD;                // 36
    double GaiTan = 0;                  // 37  N 11.5
    double GaiKin = 0;                  // 38  N 12.3
    double GaiTax = 0;                  // 39  N 12.3
    double GaiTotalKin = 0;             // 40  N 12.3
    FixedText<8> CustSecCD;             // 41
    FixedText<19> MFactNo;              // 42
    FixedText<6> OdrDate;               // 43  "YYMMDD", packed as text
    FixedText<1> SuppliesKBN;           // 44
    FixedText<20> F019;                 // 45
    FixedText<1> SpecUmu;               // 46
    FixedText<100> FreeUse;             // 47
    FixedText<30> Biko;                 // 48
    FixedText<120> F183;                // 49
    FixedText<20> CustSecName;          // 50
    FixedText<40> F261;                 // 51  full width 40
    FixedText<60> KanBiko;              // 52  full width 60
    FixedText<240> F278;                // 53  full width 240
    FixedText<40> F279;                 // 54  full width 40
    FixedText<30> F173;                 // 55
    FixedText<8> PayDstCD;              // 56
    FixedText<1> ConsKBN;               // 57
    FixedText<1> TaxKBN;                // 58
    FixedText<456> ReservedText;        // 59  spaces
};

// Every text all spaces, every number 0.
void InitNohinData(NohinDataRecord& record);

// Writes all 2000 bytes of the image (the buffer is resized to that length).
void PackNohinData(const NohinDataRecord& record, std::string& buffer);

// The program-wide record and its packed image.
extern NohinDataRecord NohinData;
extern std::string NohinDataBuffer;

// ---- Field forming for the record's builder --------------------------------

// Number of packages for a shipped quantity at `inzu` pieces a package,
// counted on the decimal forms of both (0.035 at 0.005 is 7 packages, not
// 8): the quotient rounded up away from zero. An `inzu` of 0 means one
// package holding the whole quantity. Returns {packages, inzu for the field}.
std::pair<double, double> PackageCountFor(double shpVal, double inzu);

// "YYYYMMDD" -> "YYMMDD"; a text of fewer than two non-blank characters -> "".
std::string OrderDateField(const std::string& date);

// Whether a customer's remark extract is configured: item, start and length
// all non-zero.
bool RemarkExtractConfigured(double formVRemark, double formVRStart, double formVRLen);

// The part of an item value from byte `start` (from 1), `length` bytes of
// its Shift-JIS form (fewer when the value ends earlier), back as text. A
// double-byte character cut at either end becomes one space per byte kept,
// so the extract keeps its byte positions and never carries half a character.
std::string RemarkExtractBytes(const std::string& value, int start, int length);

// Members 27 (supplier remark) and 35 (its full-width form) for the
// customer's delivery-form kind: 0 the kana form, any other the kanji form.
std::pair<std::string, std::string> NohinRemarkMembers(int formKanjiPrintKBN, bool extractConfigured,
                                                       const std::string& extract,
                                                       const std::string& accBiko,
                                                       const std::string& kanAccBiko);

// Customer name for member 4: the kana name in the kana form.
std::string NohinCustName(int formKanjiPrintKBN, const std::string& custKana, const std::string& custName);

// The order's currency decides: yen (blank) keeps Tan and AccKin and zeroes
// the four foreign values; a foreign currency zeroes Tan and AccKin.
void ApplyNohinCurrencyRule(NohinDataRecord& record, const std::string& orderCurrCD);

// ---- Building the record from the database ---------------------------------

// Fills NohinData for the shipment line (AccNo, ShpSubNo, AccSubNo) from
// the line, its order and order line, the order's product and EDI items
// (QVEI0010 to QVEI0013), the line's customer (live rows only) and the
// company record's CoCD and CoName. The supplier remark follows the
// customer's delivery-form kind and remark extract (GetEiajItemValue), not
// the company's remark-source setting. Reads only.
//
// False, with NohinData partly filled and not to be packed: no live order,
// order line or shipment line (no box of its own), a query the database
// layer could not run (its box), or a product, customer or EDI row that is
// missing or lacks a column the record needs (one database error box naming
// the table). A recordset that fails to close shows its box and does not
// change the result.
bool BuildNohinData(double AccNo, double ShpSubNo, double AccSubNo);

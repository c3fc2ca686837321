// Field forming for the shipment-information builder: the rules that decide
// a member from values already read, kept apart from the reading so they
// can be checked on their own.
#pragma once

#include "bEIAJDEF.h"

#include <string>
#include <utility>

// Empty once leading and trailing spaces, half-width and full-width, are removed.
bool IsBlankText(const std::string& text);

// True when every character is single-byte in Shift-JIS.
bool IsAllSingleByte(const std::string& text);

// The texts the supplier remarks can come from.
struct ShipmentRemarkSources {
    std::string productAccHinCD; // product master's supplier product code
    std::string productHinBiko;  // product master's remark
    std::string custBiko;        // customer's remark
    std::string orderAccBiko;    // order's kana remark
    std::string ediKanAccBiko;   // kanji remark of the order's EDI kanji items
    std::string lineAccBiko;     // shipment line's kana remark
    std::string lineKanAccBiko;  // shipment line's kanji remark
    std::string lineAccHinCD;    // shipment line's supplier product code
};

// {kana remark, kanji remark} as chosen by the processing kind (3, a
// cancellation, always takes the line's own) and the company's remark
// source setting: its units digit picks the kana remark, its tens digit the
// kanji remark (1 product code, 2 product remark, 3 customer remark, 4 the
// order's, 5 the line's own, anything else the line's product code).
std::pair<std::string, std::string> ChooseShipmentRemarks(int procKind, long accBikoKBN,
                                                          const ShipmentRemarkSources& src);

// Member 37: the kana remark when it is all single-byte, else empty.
std::string SingleByteOrEmpty(const std::string& text);

// Vendor code: characters 60 to 71 of the customer's RSV3, trimmed, when
// not blank; else the EDI kanji items' VdrCD as stored when not blank; else
// the own company code.
std::string VendorCodeFor(const std::string& rsv3, const std::string& vdrCD, const std::string& coCD);

// Split delivery count: 0 when the kind reads as the number 1.
std::int16_t BunoCountFor(const std::string& bunoKBN, std::int16_t bunoCount);

// Shipment slip number written with at least ten digits, zeros in front.
std::string ShpNoField(double shpNo);

// {single-byte member, full-width member} of an address or addressee: a
// text with a double-byte character goes only to the full-width member,
// any other only to the single-byte one.
std::pair<std::string, std::string> AddressMembers(const std::string& text, int wideWidth);

// ToWideField of the primary text, or of the fallback when that is blank.
std::string WideWithFallback(const std::string& primary, const std::string& fallback, int width);

// Yen (blank currency code): GaiTan 0 and GaiKin "0"; a foreign currency:
// Tan and ShpKin 0. Applied last, after every member is set.
void ApplyShipmentCurrencyRule(ShipmentInfoRecord& record);

// ---- Building the record from the database ---------------------------------

// Processing kind written into the next shipment-information record: 1
// registration or re-creation, 2 change, 3 cancellation. Set by the caller
// before each BuildShipmentInfo; it also makes a cancellation take the
// line's own remarks.
extern std::int16_t ShpInfProcKind;

// Fills ShipmentInfo for the shipment line (AccNo, ShpSubNo, AccSubNo) from
// the line, its order, the order's EDI header and kanji items, the order's
// product and the line's customer (live rows only), the company record's
// CoCD and AccBikoKBN, and ShpInfProcKind; SeqNo becomes the data sequence
// number. Reads only.
//
// False, with ShipmentInfo partly filled and not to be packed: no live
// order or shipment line (no box of its own), a query the database layer
// could not run (its box), an EDI header, EDI kanji, product or customer
// row that is missing or lacks a column the record needs (one database
// error box naming the table), or a recordset that could not be closed.
bool BuildShipmentInfo(double AccNo, std::int16_t ShpSubNo, std::int16_t AccSubNo, double SeqNo);

// Customer rules and code texts that need no database: the parts of the
// packed customer settings (RSV3), the delivery-key suffix of a shipment
// line, and the texts of the payment-terms, unit-price and shipment kinds.
#pragma once

#include <cstdint>
#include <string>

// First character and length (in characters) of part 1 to 8 of RSV3;
// length 0 for any other part number.
struct Rsv3PartPlace {
    int first = 0;
    int length = 0;
};
Rsv3PartPlace Rsv3PartPlaceOf(int part);

// The part of a customer's RSV3: as many blanks as the part is long when
// there is no customer or its RSV3 is empty; otherwise the characters from
// the part's first on, at most its length (fewer, or "", when RSV3 ends
// earlier). A part number outside 1 to 8 gives "".
std::string Rsv3Part(bool customerFound, const std::string& rsv3, int part);

// Adds the delivery-key suffix to a key (trailing blanks removed first):
// customer kind 9 takes "+" and the slip number, at least five digits, and
// sets payKeySubNo to 0; any other kind takes "+" and the last three
// characters of the sub number written with at least three digits. Always
// true.
bool AppendPayKeySuffix(std::string& payKeyNo, std::int16_t& payKeySubNo, double shpNo,
                        std::int16_t custKind);
// Removes the suffix: the text before the first "+" when that "+" is not the
// first character. Only payKeyNo is used. Always true.
bool StripPayKeySuffix(std::string& payKeyNo, std::int16_t payKeySubNo = 0, double shpNo = 0,
                       std::int16_t custKind = 0);

// Payment terms text of an F082 code, compared exactly; "" for another code.
std::string PayMethodKindText(const std::string& code);
// Unit-price kind text of a TanKBN code, trailing blanks removed first;
// "" for another code.
std::string TanKindText(const std::string& code);
// Shipment kind text of ShpKBN: 1 "売上", 2 "取消", 3 "返品", 4 "不良品",
// 9 "その他"; "" for another kind.
std::string GetShpKBNName(std::int16_t shpKBN);

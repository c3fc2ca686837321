// In-memory records of a shipment line (QVSP0010) and of a sales row
// (QVUA0010), their initialisers, the sales-reversal flag, and the per-column
// tables that read a record from a result row by column name and write it
// back as an INSERT.
//
// Members carry the column names and stand in table order; a shipment line
// or sales row is inserted with all its columns, so the order here and the
// order of the table (Schema.cpp) must stay the same.
#pragma once

#include "Variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct ShipmentRec {
    double AccNo = 0;              // order number
    std::int16_t ShpSubNo = 0;     // shipment line number within the order
    std::int16_t AccSubNo = 0;     // order line number
    std::string OdrNo;             // customer order number
    double ShpNo = 0;              // shipment slip number, 0 until registered
    std::string CustCD;
    std::string CustSecCD;
    std::string CustSecName;
    std::string PayDstCD;
    std::string LimDate;           // "YYYYMMDD"
    std::string PayNo;
    std::string PayKeyNo;
    std::int16_t PayKeySubNo = 0;
    std::string HinCD;
    std::string AccHinCD;
    std::string MFactNo;
    std::string Unit;
    double Tan = 0;                // unit price in yen
    double AccVal = 0;
    double IndVal = 0;
    double ShpVal = 0;
    double ShpKin = 0;             // amount in yen
    std::string ShpDate;           // "YYYYMMDD"
    std::string ArvExpDate;        // "YYYYMMDD"
    std::string BunoKBN;
    std::int16_t BunoCount = 0;
    std::string AnsLimDate;
    double AnsVal = 0;
    std::string AnsMark;
    std::string Biko;
    std::string OdrBiko;
    std::string OdrBarCD;
    std::string AccBiko;
    std::string AccBarCD;
    std::int16_t DenKBN = 0;
    std::int16_t ShpKBN = 0;
    std::int16_t ShpSts = 0;
    std::int16_t AnsLimUmu = 1;
    std::string KenDate;
    double KenVal = 0;
    double KenTan = 0;
    double ErrVal = 0;
    std::string UriageDate;
    std::string SeikyuDate;
    std::string UriSumYYMM;
    std::string SeiSumYYMM;
    std::string HinSpec;
    std::string ContractKBN;
    std::string OldPayKeyNo;
    double NonyuVal = 0;
    std::string NonyuDate;
    std::string LimTime;
    std::string KanOdrBiko;
    std::string KanAccBiko;
    std::string KanBiko;
    std::string DstAreaName;
    std::string KanDstAreaName;
    std::string CurrCD;            // blank = yen
    double GaiTan = 0;             // unit price in the foreign currency
    double GaiKin = 0;             // amount in the foreign currency
    std::string F302;
    std::string F303;
    std::string F304;
    std::string F305;
    std::string F306;
    std::string F307;
    std::string F308;
    std::string F309;
    std::string F310;
    std::string F311;
    std::int16_t PrintFlg = 0;
    std::int16_t DpoFlg = 0;       // 0 = live
    double RSV1 = 0;
    double RSV2 = 0;
    std::string RSV3;
    std::string RSV4;
    std::string UpdPGName;
    std::string UpdDate;           // "YYYYMMDD"
    std::string UpdTime;           // "HHMMSS"
};

struct SalesRec {
    double AccNo = 0;
    std::int16_t AccSubNo = 0;
    std::int16_t ShpSubNo = 0;
    double SeqNo = 0;              // sales row number within the shipment line
    std::string OdrNo;
    std::string CustCD;
    std::string CustSecCD;
    std::string CustSecName;
    std::string HinCD;
    double Tan = 0;
    double UriVal = 0;             // negative for a cancellation
    double UriKin = 0;
    double UriTax = 0;
    double UriTotalKin = 0;
    std::string TanKBN;
    std::string ShpDate;
    std::string Spare17;
    std::string SalCloseYM;        // "YYYYMM"
    std::string CustCloseYM;       // "YYYYMM"
    std::int16_t SalKBN = 0;
    std::int16_t Spare21 = 0;
    std::string ConsKBNText;
    std::string TaxKBN;
    double KenSeqNo = 0;
    std::int16_t Spare25 = 0;
    std::int16_t Spare26 = 0;
    std::string PayKeyNo;
    std::string CustCloseYM2;
    std::string AccHinCD;
    std::string AskCustCD;
    std::int16_t ConsKBNNum = 0;
    std::string CurrCD;
    double GaiTan = 0;
    double GaiUriKin = 0;
    double GaiUriTax = 0;
    double GaiUriTotalKin = 0;
    std::int16_t Spare37 = 0;
    double Spare38 = 0;
    double Spare39 = 0;
    std::string Spare40;
    std::string Spare41;
    std::string UpdPGName;
    std::string UpdDate;
    std::string UpdTime;
};

// Texts "", numbers 0, AnsLimUmu 1.
void InitShipmentRec(ShipmentRec& rec);
// Texts "", numbers 0.
void InitSalesRec(SalesRec& rec);

// 1 while the sales row of a cancelled shipment line is booked (quantity and
// amounts written negative), 0 for the sales row of a shipment. Set by the
// confirm run before each booking, read by the booking.
extern std::int16_t SalesCancelFlag;

// ---- Per-column access -----------------------------------------------------

// One column of a record: its name and the member that holds it.
template <class Rec>
struct RecordField {
    const char* name;
    std::variant<std::string Rec::*, std::int16_t Rec::*, double Rec::*> member;

    bool isText() const { return member.index() == 0; }
};

// The 79 columns of QVSP0010 / the 44 of QVUA0010, in table order.
const std::vector<RecordField<ShipmentRec>>& ShipmentRecFields();
const std::vector<RecordField<SalesRec>>& SalesRecFields();

// The field of that column name (compared without regard to case), or nullptr.
const RecordField<ShipmentRec>* FindShipmentField(std::string_view column);
const RecordField<SalesRec>* FindSalesField(std::string_view column);

// The member's value as a database value (text, integer or double).
Variant GetFieldValue(const ShipmentRec& rec, const RecordField<ShipmentRec>& field);
Variant GetFieldValue(const SalesRec& rec, const RecordField<SalesRec>& field);

// Stores a database value into the member. A value that cannot be converted
// to the member's type (Null, a text that is not a number for a numeric
// member, a number outside the 16-bit range for a 16-bit member) leaves the
// member as it was and gives false, so that a reader can skip the column and
// go on with the next. Numbers go into 16-bit members rounded half to even.
bool SetFieldValue(ShipmentRec& rec, const RecordField<ShipmentRec>& field, const Variant& value);
bool SetFieldValue(SalesRec& rec, const RecordField<SalesRec>& field, const Variant& value);

// The same by column name; false also for a name the record does not have.
bool SetShipmentColumn(ShipmentRec& rec, std::string_view column, const Variant& value);
bool SetSalesColumn(SalesRec& rec, std::string_view column, const Variant& value);

// ---- SQL text of a record --------------------------------------------------

// The member as an SQL literal: a text between apostrophes with apostrophes
// doubled and trailing blanks removed, a 16-bit number as a whole number, a
// double as its shortest plain decimal text (no exponent).
std::string FieldSqlLiteral(const ShipmentRec& rec, const RecordField<ShipmentRec>& field);
std::string FieldSqlLiteral(const SalesRec& rec, const RecordField<SalesRec>& field);

// The values of all columns as SQL literals, in table order, joined by ",".
std::string ShipmentRecValuesSql(const ShipmentRec& rec);
std::string SalesRecValuesSql(const SalesRec& rec);

// The column names in table order, joined by ",".
std::string ShipmentRecColumnsSql();
std::string SalesRecColumnsSql();

// "INSERT INTO QVSP0010 (AccNo,ShpSubNo,...) VALUES (...);" — every column
// named, so a table whose columns were ever reordered still gets each value
// in its own column.
std::string ShipmentInsertSql(const ShipmentRec& rec);
// "INSERT INTO QVUA0010 (AccNo,...) VALUES (...);"
std::string SalesInsertSql(const SalesRec& rec);

// ---- Slip number and unit-price rules (no database) ------------------------

// The slip number that follows the stored counter: 1 when the counter is
// 99999999 or more, else the counter plus 1.
double FollowingShipSlipNo(double stored);

// The product-master price rule: SwichTan from SwichDay on (that day
// included), AccTan before it; AccTan also when SwichTan is 0, SwichDay is
// blank or the reference date is blank. Dates are "YYYYMMDD" texts, compared
// as texts after trimming.
double MasterUnitPrice(double accTan, double swichTan, const std::string& swichDay,
                       const std::string& referenceDate);

// The query text of DBLookup: "Select Top 1 <column> From <table> Where
// <condition>", or the condition after a single blank when it already holds
// the word Where (in any letter case); no condition clause for a blank one.
std::string DBLookupSql(const std::string& column, const std::string& table,
                        const std::string& condition);

// ---- Implemented with the database layer -----------------------------------

// A failed query shows the database layer's box and then counts as a
// missing row; a caller that must tell the two apart (inside a transaction)
// passes `failed`, which is set true on a failed query and otherwise left
// as it was.

// The unit price of an order line, or of one of its shipment lines, by the
// customer's price adoption kind; 0 when the order or the product row needed
// does not exist, or the shipment line given does not exist.
double GetUnitPrice(double accNo, std::int16_t accSubNo,
                    std::optional<std::int16_t> shpSubNo = std::nullopt,
                    bool* failed = nullptr);

// The customer's price adoption kind: TankaSaiyoKBN of the QVMT0040 row of
// the code (whatever its flag, through DBLookup), read as a number and
// rounded half to even to a 16-bit whole number; 0 when the customer is
// missing or the value blank. 0 takes the line's own price, any other kind
// the product master's (MasterUnitPrice).
std::int16_t GetCustTankaSaiyoKBN(const std::string& custCD, bool* failed = nullptr);

// The value of the column in the first row the condition selects, as text
// (Null as ""); "" when no row is selected.
std::string DBLookup(const std::string& column, const std::string& table,
                     const std::string& condition, bool* failed = nullptr);

// The next shipment slip number (1 after 99999999 or more, and after a
// Null counter), written back to the company row; 0 on failure, after
// message 13 (no company row) or 15 (the update failed). The counter is
// advanced and read back by one update inside the caller's transaction,
// whose BEGIN takes the write lock, so two programs never draw the same
// number and a rollback gives the number back.
double NextShipSlipNo();

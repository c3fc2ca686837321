/*
 * Builds the column tables of the shipment and sales records by pairing each column name with a
 * pointer to the member that holds it. Reading, writing and SQL text are all driven from these
 * tables. Each table is built on first use and kept for the program's life. GetValue, SetValue and
 * Literal choose their branch by the member's type (text, 16-bit or double) through std::visit.
 * The slip-number, price and look-up rules below work on values and text alone, with no database.
 */
#include "bRecords.h"

#include "Schema.h"
#include "SjisText.h"
#include "bDAO.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

// Starts at 0, so a booking made before anything sets it counts as a shipment's row.
std::int16_t SalesCancelFlag = 0;

void InitShipmentRec(ShipmentRec& rec)
{
    // Assigning a value-initialised record brings every member back to its default member
    // initialiser, so a member added to the struct is reset here with no further change.
    rec = ShipmentRec{};
}

void InitSalesRec(SalesRec& rec)
{
    rec = SalesRec{};
}

namespace {

// The column name is the member's own name turned into text, so the name and the member can never
// disagree; only the listed order must match the table.
#define QV_SHP(m) RecordField<ShipmentRec>{#m, &ShipmentRec::m}
#define QV_SAL(m) RecordField<SalesRec>{#m, &SalesRec::m}

std::vector<RecordField<ShipmentRec>> BuildShipmentFields()
{
    return {
        QV_SHP(AccNo), QV_SHP(ShpSubNo), QV_SHP(AccSubNo), QV_SHP(OdrNo), QV_SHP(ShpNo),
        QV_SHP(CustCD), QV_SHP(CustSecCD), QV_SHP(CustSecName), QV_SHP(PayDstCD), QV_SHP(LimDate),
        QV_SHP(PayNo), QV_SHP(PayKeyNo), QV_SHP(PayKeySubNo), QV_SHP(HinCD), QV_SHP(AccHinCD),
        QV_SHP(MFactNo), QV_SHP(Unit), QV_SHP(Tan), QV_SHP(AccVal), QV_SHP(IndVal),
        QV_SHP(ShpVal), QV_SHP(ShpKin), QV_SHP(ShpDate), QV_SHP(ArvExpDate), QV_SHP(BunoKBN),
        QV_SHP(BunoCount), QV_SHP(AnsLimDate), QV_SHP(AnsVal), QV_SHP(AnsMark), QV_SHP(Biko),
        QV_SHP(OdrBiko), QV_SHP(OdrBarCD), QV_SHP(AccBiko), QV_SHP(AccBarCD), QV_SHP(DenKBN),
        QV_SHP(ShpKBN), QV_SHP(ShpSts), QV_SHP(AnsLimUmu), QV_SHP(KenDate), QV_SHP(KenVal),
        QV_SHP(KenTan), QV_SHP(ErrVal), QV_SHP(UriageDate), QV_SHP(SeikyuDate), QV_SHP(UriSumYYMM),
        QV_SHP(SeiSumYYMM), QV_SHP(HinSpec), QV_SHP(ContractKBN), QV_SHP(OldPayKeyNo), QV_SHP(NonyuVal),
        QV_SHP(NonyuDate), QV_SHP(LimTime), QV_SHP(KanOdrBiko), QV_SHP(KanAccBiko), QV_SHP(KanBiko),
        QV_SHP(DstAreaName), QV_SHP(KanDstAreaName), QV_SHP(CurrCD), QV_SHP(GaiTan), QV_SHP(GaiKin),
        QV_SHP(F302), QV_SHP(F303), QV_SHP(F304), QV_SHP(F305), QV_SHP(F306),
        QV_SHP(F307), QV_SHP(F308), QV_SHP(F309), QV_SHP(F310), QV_SHP(F311),
        QV_SHP(PrintFlg), QV_SHP(DpoFlg), QV_SHP(RSV1), QV_SHP(RSV2), QV_SHP(RSV3),
        QV_SHP(RSV4), QV_SHP(UpdPGName), QV_SHP(UpdDate), QV_SHP(UpdTime),
    };
}

std::vector<RecordField<SalesRec>> BuildSalesFields()
{
    return {
        QV_SAL(AccNo), QV_SAL(AccSubNo), QV_SAL(ShpSubNo), QV_SAL(SeqNo), QV_SAL(OdrNo),
        QV_SAL(CustCD), QV_SAL(CustSecCD), QV_SAL(CustSecName), QV_SAL(HinCD), QV_SAL(Tan),
        QV_SAL(UriVal), QV_SAL(UriKin), QV_SAL(UriTax), QV_SAL(UriTotalKin), QV_SAL(TanKBN),
        QV_SAL(ShpDate), QV_SAL(Spare17), QV_SAL(SalCloseYM), QV_SAL(CustCloseYM), QV_SAL(SalKBN),
        QV_SAL(Spare21), QV_SAL(ConsKBNText), QV_SAL(TaxKBN), QV_SAL(KenSeqNo), QV_SAL(Spare25),
        QV_SAL(Spare26), QV_SAL(PayKeyNo), QV_SAL(CustCloseYM2), QV_SAL(AccHinCD), QV_SAL(AskCustCD),
        QV_SAL(ConsKBNNum), QV_SAL(CurrCD), QV_SAL(GaiTan), QV_SAL(GaiUriKin), QV_SAL(GaiUriTax),
        QV_SAL(GaiUriTotalKin), QV_SAL(Spare37), QV_SAL(Spare38), QV_SAL(Spare39), QV_SAL(Spare40),
        QV_SAL(Spare41), QV_SAL(UpdPGName), QV_SAL(UpdDate), QV_SAL(UpdTime),
    };
}

#undef QV_SHP
#undef QV_SAL

template <class Rec>
const RecordField<Rec>* FindField(const std::vector<RecordField<Rec>>& fields, std::string_view column)
{
    // A plain scan where the first match wins, so a name listed twice would hide its second entry.
    for (const auto& f : fields) {
        if (SameSqlName(f.name, column))
            return &f;
    }
    return nullptr;
}

// A text read as a number only when the whole of it (blanks aside) is one.
std::optional<double> TextAsNumber(const std::string& text)
{
    // Trimming first matters for trailing blanks: " 12 " gives 12, while "12abc" or "1,000" leaves
    // `end` short of the text's end and gives nullopt. Infinity and NaN texts parse but are
    // refused by isfinite.
    std::string t = TrimAsciiBlanks(text);
    if (t.empty())
        return std::nullopt;
    const char* begin = t.c_str();
    char* end = nullptr;
    double d = std::strtod(begin, &end);
    if (end != begin + t.size() || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<double> AsDouble(const Variant& v)
{
    // A text counts only when all of it is a number; Null and any other kind give nullopt.
    if (v.isNumber())
        return v.toDouble();
    if (v.isText())
        return TextAsNumber(v.toString());
    return std::nullopt;
}

std::optional<std::int16_t> AsInt16(const Variant& v)
{
    std::optional<double> d = AsDouble(v);
    if (!d)
        return std::nullopt;
    // With the default mode, 2.5 becomes 2, 3.5 becomes 4, and -0.5 becomes -0.
    double r = std::nearbyint(*d); // the current rounding mode: half to even
    // The range test is made on the rounded value: 32767.4 is stored as 32767, but 32767.5 rounds
    // to 32768 and is refused.
    if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

template <class Rec>
Variant GetValue(const Rec& rec, const RecordField<Rec>& field)
{
    return std::visit(
        [&rec](auto member) -> Variant {
            using T = std::remove_cvref_t<decltype(rec.*member)>;
            // 16-bit members are widened to long long so the Variant holds an integer, not a
            // double.
            if constexpr (std::is_same_v<T, std::string>)
                return Variant(rec.*member);
            else if constexpr (std::is_same_v<T, std::int16_t>)
                return Variant(static_cast<long long>(rec.*member));
            else
                return Variant(static_cast<double>(rec.*member));
        },
        field.member);
}

template <class Rec>
bool SetValue(Rec& rec, const RecordField<Rec>& field, const Variant& value)
{
    // Refusing Null before choosing a branch keeps a text member from being overwritten by Null's
    // text.
    if (value.isNull())
        return false;
    return std::visit(
        [&rec, &value](auto member) -> bool {
            using T = std::remove_cvref_t<decltype(rec.*member)>;
            if constexpr (std::is_same_v<T, std::string>) {
                // Any non-null kind is taken as its text, so a number read from the database
                // becomes its text form here.
                rec.*member = value.toString();
                return true;
            } else if constexpr (std::is_same_v<T, std::int16_t>) {
                // On a failed conversion the member is not touched, and false is returned.
                std::optional<std::int16_t> n = AsInt16(value);
                if (!n)
                    return false;
                rec.*member = *n;
                return true;
            } else {
                std::optional<double> d = AsDouble(value);
                if (!d)
                    return false;
                rec.*member = *d;
                return true;
            }
        },
        field.member);
}


template <class Rec>
std::string Literal(const Rec& rec, const RecordField<Rec>& field)
{
    return std::visit(
        [&rec](auto member) -> std::string {
            using T = std::remove_cvref_t<decltype(rec.*member)>;
            if constexpr (std::is_same_v<T, std::string>) {
                // The text goes through SqlQuote and is then wrapped in apostrophes, so an
                // apostrophe inside it cannot end the literal.
                std::string text = "'";
                text += SqlQuote(rec.*member);
                text += '\'';
                return text;
            }
            else if constexpr (std::is_same_v<T, std::int16_t>)
                return std::to_string(rec.*member);
            else
                return Variant(static_cast<double>(rec.*member)).toString();
        },
        field.member);
}

template <class Rec>
std::string ValuesSql(const Rec& rec, const std::vector<RecordField<Rec>>& fields)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A comma goes before every entry but the first; an empty table would give "".
        if (i)
            out += ',';
        out += Literal(rec, fields[i]);
    }
    return out;
}

template <class Rec>
std::string ColumnsSql(const std::vector<RecordField<Rec>>& fields)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += ',';
        out += fields[i].name;
    }
    return out;
}

} // namespace

const std::vector<RecordField<ShipmentRec>>& ShipmentRecFields()
{
    // Built once on first call; the language makes that first initialisation thread-safe, and the
    // returned reference stays valid until the program ends.
    static const std::vector<RecordField<ShipmentRec>> fields = BuildShipmentFields();
    return fields;
}

const std::vector<RecordField<SalesRec>>& SalesRecFields()
{
    static const std::vector<RecordField<SalesRec>> fields = BuildSalesFields();
    return fields;
}

const RecordField<ShipmentRec>* FindShipmentField(std::string_view column)
{
    return FindField(ShipmentRecFields(), column);
}

const RecordField<SalesRec>* FindSalesField(std::string_view column)
{
    return FindField(SalesRecFields(), column);
}

Variant GetFieldValue(const ShipmentRec& rec, const RecordField<ShipmentRec>& field)
{
    return GetValue(rec, field);
}

Variant GetFieldValue(const SalesRec& rec, const RecordField<SalesRec>& field)
{
    return GetValue(rec, field);
}

bool SetFieldValue(ShipmentRec& rec, const RecordField<ShipmentRec>& field, const Variant& value)
{
    return SetValue(rec, field, value);
}

bool SetFieldValue(SalesRec& rec, const RecordField<SalesRec>& field, const Variant& value)
{
    return SetValue(rec, field, value);
}

bool SetShipmentColumn(ShipmentRec& rec, std::string_view column, const Variant& value)
{
    const auto* f = FindShipmentField(column);
    // Short-circuit: an unknown column gives false without calling SetValue, so the record stays
    // unchanged.
    return f && SetValue(rec, *f, value);
}

bool SetSalesColumn(SalesRec& rec, std::string_view column, const Variant& value)
{
    const auto* f = FindSalesField(column);
    return f && SetValue(rec, *f, value);
}

std::string FieldSqlLiteral(const ShipmentRec& rec, const RecordField<ShipmentRec>& field)
{
    return Literal(rec, field);
}

std::string FieldSqlLiteral(const SalesRec& rec, const RecordField<SalesRec>& field)
{
    return Literal(rec, field);
}

std::string ShipmentRecValuesSql(const ShipmentRec& rec)
{
    return ValuesSql(rec, ShipmentRecFields());
}

std::string SalesRecValuesSql(const SalesRec& rec)
{
    return ValuesSql(rec, SalesRecFields());
}

std::string ShipmentRecColumnsSql()
{
    return ColumnsSql(ShipmentRecFields());
}

std::string SalesRecColumnsSql()
{
    return ColumnsSql(SalesRecFields());
}

std::string ShipmentInsertSql(const ShipmentRec& rec)
{
    // The column list and the values are built from the same table, so the n-th value always goes
    // with the n-th named column.
    return "INSERT INTO QVSP0010 (" + ShipmentRecColumnsSql() + ") VALUES (" + ShipmentRecValuesSql(rec) + ");";
}

std::string SalesInsertSql(const SalesRec& rec)
{
    return "INSERT INTO QVUA0010 (" + SalesRecColumnsSql() + ") VALUES (" + SalesRecValuesSql(rec) + ");";
}

double FollowingShipSlipNo(double stored)
{
    // 99999998 gives 99999999; 99999999 or anything above it, such as 123456789, wraps to 1.
    return stored >= 99999999.0 ? 1.0 : stored + 1.0;
}

double MasterUnitPrice(double accTan, double swichTan, const std::string& swichDay,
                       const std::string& referenceDate)
{
    // Both dates are trimmed: a switch day stored with a trailing blank
    // would otherwise sort after the same day and delay the switch by one.
    const std::string day = TrimAsciiBlanks(swichDay);
    const std::string ref = TrimAsciiBlanks(referenceDate);
    // Eight-digit texts compare as dates: a reference equal to the switch day is not less, so it
    // already takes SwichTan, while a reference one day earlier takes AccTan.
    if (ref < day || swichTan == 0 || day.empty() || ref.empty())
        return accTan;
    return swichTan;
}

std::string DBLookupSql(const std::string& column, const std::string& table,
                        const std::string& condition)
{
    std::string sql = "Select Top 1 " + column + " From " + table;
    if (TrimAsciiBlanks(condition).empty())
        return sql;
    // A blank is put in front before searching, so a condition that itself begins with "Where" is
    // found. " where a=1" contains " where " and is appended as it is; "A=1" gets " Where " in
    // front of it.
    if (LowerAscii(" " + condition).find(" where ") != std::string::npos)
        return sql + " " + condition;
    return sql + " Where " + condition;
}

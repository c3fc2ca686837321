#include "DemoData.h"

#include "DbPassword.h"
#include "Schema.h"
#include "SjisText.h"
#include "bDate.h"
#include "bPlovan.h"
#include "bValue.h"

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC
#endif
#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Stores the message only when the caller passed somewhere to put it, and always returns false, so
// callers can write `return fail(...)`.
bool fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Joins the descriptions of the engine's pending errors with "; ", and gives a fixed text when the
// list is empty so the caller never reports a blank error.
std::string engineErrors()
{
    std::string text;
    for (const DbError& e : DbErrors()) {
        if (!text.empty())
            text += "; ";
        text += e.description;
    }
    return text.empty() ? std::string("unknown database error") : text;
}

// Statement with bound parameters; finalised when it goes.
class Statement {
public:
    // When preparation fails, the engine's message is kept and st_ is set back to null, so ok() is
    // false and every caller checks it before binding.
    Statement(DbConnection& db, const std::string& sql)
    {
        if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &st_, nullptr) != SQLITE_OK) {
            error_ = sqlite3_errmsg(db.Handle());
            sqlite3_finalize(st_);
            st_ = nullptr;
        }
    }
    // Finalising a null statement does nothing in SQLite, so a failed preparation needs no
    // separate path here.
    ~Statement() { sqlite3_finalize(st_); }
    // Copying is disabled because two copies would each finalise the same handle.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return st_ != nullptr; }
    const std::string& error() const { return error_; }
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
    std::string error_;
};

// A null Variant becomes SQL NULL whatever the column's type. Text is copied by SQLite
// (SQLITE_TRANSIENT) because `s` dies at the end of the case. An integer column given a
// non-integer value takes the nearest whole number: 2.5 is bound as 3.
bool bindAs(sqlite3_stmt* st, int index, const Variant& v, ColumnType type)
{
    if (v.isNull())
        return sqlite3_bind_null(st, index) == SQLITE_OK;
    switch (type) {
    case ColumnType::Text: {
        const std::string s = v.toString();
        return sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case ColumnType::Integer:
        return sqlite3_bind_int64(st, index,
                                  v.isInteger() ? v.toInt64()
                                                : static_cast<sqlite3_int64>(std::llround(v.toDouble()))) ==
               SQLITE_OK;
    case ColumnType::Real:
        return sqlite3_bind_double(st, index, v.toDouble()) == SQLITE_OK;
    }
    // Reached only for a ColumnType outside the three cases, which counts as a value that cannot
    // be bound.
    return false;
}

// Maps SQLite's storage class to a Variant. Text and blobs both read as text, and a null text
// pointer gives an empty string.
Variant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return Variant(static_cast<long long>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(st, i));
    case SQLITE_NULL: return Variant();
    default: {
        const unsigned char* t = sqlite3_column_text(st, i);
        return Variant(std::string(t ? reinterpret_cast<const char*>(t) : ""));
    }
    }
}

// The first row of a query with text parameters; found false for none.
bool queryRow(DbConnection& db, const std::string& sql, const std::vector<std::string>& args,
              std::vector<Variant>& row, bool& found, std::string* error)
{
    // Only the first row is read, and all parameters are bound as text in order from index 1.
    Statement st(db, sql);
    if (!st.ok())
        return fail(error, st.error());
    for (std::size_t i = 0; i < args.size(); ++i)
        sqlite3_bind_text(st.get(), static_cast<int>(i + 1), args[i].data(), static_cast<int>(args[i].size()),
                          SQLITE_TRANSIENT);
    // The row is emptied before the step, so it holds no stale values when `found` comes back
    // false.
    row.clear();
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        found = true;
        for (int i = 0; i < sqlite3_column_count(st.get()); ++i)
            row.push_back(columnValue(st.get(), i));
        return true;
    }
    if (rc == SQLITE_DONE) {
        found = false;
        return true;
    }
    return fail(error, sqlite3_errmsg(db.Handle()));
}

// Turns a record into name/value pairs in the order of its field list, ready for InsertDemoRow.
template <class Rec>
DemoRow recordRow(const Rec& rec, const std::vector<RecordField<Rec>>& fields)
{
    DemoRow row;
    row.reserve(fields.size());
    for (const auto& f : fields)
        row.emplace_back(f.name, GetFieldValue(rec, f));
    return row;
}

// Rounds to a whole number and zero-pads it to the width. For example, pad(260001, 6) is "260001"
// and pad(3, 2) is "03". A longer number is not cut: pad(123, 2) is "123".
std::string pad(double n, int width)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(std::llround(n)));
    return buf;
}

// Rounds to four decimals, which removes binary noise from sums: 0.1 + 0.2 comes back as exactly
// 0.3.
double round4(double v) { return std::round(v * 10000.0) / 10000.0; }

} // namespace

// ---- rows -------------------------------------------------------------------

bool InsertDemoRow(DbConnection& db, const std::string& table, const DemoRow& row, std::string* error)
{
    // Every column name is resolved against the schema before any SQL is built, so an unknown
    // table or column fails without touching the database. The SQL uses the schema's own spelling
    // of each name, and a row with no columns inserts only the defaults.
    if (!db.IsOpen())
        return fail(error, "the database is not open");
    const TableDef* def = FindSchemaTable(table);
    if (!def)
        return fail(error, "no table " + table + " in the schema");
    std::string names;
    std::string marks;
    std::vector<ColumnType> types;
    for (const auto& [column, value] : row) {
        const int index = FindSchemaColumn(*def, column);
        if (index < 0)
            return fail(error, "no column " + column + " in table " + def->name);
        const ColumnDef& col = def->columns[static_cast<std::size_t>(index)];
        names += (names.empty() ? "" : ",") + col.name;
        marks += marks.empty() ? "?" : ",?";
        types.push_back(col.type);
    }
    const std::string sql = row.empty() ? "INSERT INTO " + def->name + " DEFAULT VALUES"
                                        : "INSERT INTO " + def->name + " (" + names + ") VALUES (" + marks + ")";
    Statement st(db, sql);
    if (!st.ok())
        return fail(error, def->name + ": " + st.error());
    // Parameters are bound by position, so parameter i + 1 matches the i-th name and the i-th
    // entry of `types` collected above.
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!bindAs(st.get(), static_cast<int>(i + 1), row[i].second, types[i]))
            return fail(error, def->name + "." + row[i].first + ": value cannot be bound");
    }
    // A constraint violation or any other engine error surfaces here, with the table name in front
    // of the engine's message.
    if (sqlite3_step(st.get()) != SQLITE_DONE)
        return fail(error, def->name + ": " + sqlite3_errmsg(db.Handle()));
    return true;
}

bool InsertDemoShipmentLine(DbConnection& db, const ShipmentRec& line, std::string* error)
{
    return InsertDemoRow(db, "QVSP0010", recordRow(line, ShipmentRecFields()), error);
}

bool InsertDemoSalesRow(DbConnection& db, const SalesRec& row, std::string* error)
{
    return InsertDemoRow(db, "QVUA0010", recordRow(row, SalesRecFields()), error);
}

// The DDL runs as one native batch. After it, one row with MarkerID 1 is written to QVMJ0010.
bool CreateDemoSchema(DbConnection& db, std::string* error)
{
    if (!db.ExecuteNative(SchemaDDL()))
        return fail(error, engineErrors());
    return InsertDemoRow(db, "QVMJ0010", {{"MarkerID", 1}}, error);
}

// ---- dates ------------------------------------------------------------------

std::string DemoToday()
{
    // Formats local time as yyyymmdd: tm_year counts from 1900 and tm_mon from 0, hence the two
    // additions.
    const std::tm t = CurrentLocalTime();
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buf;
}

std::string DemoDate(const std::string& yyyymmdd, int days)
{
    // When AddDaysYmd returns an empty string, the date comes back unchanged rather than empty.
    const std::string date = AddDaysYmd(yyyymmdd, days);
    return date.empty() ? yyyymmdd : date;
}

// ---- master data --------------------------------------------------------------

bool InsertDemoCompany(DbConnection& db, const DemoCompany& c, std::string* error)
{
    // Only the fields that vary between demos come from DemoCompany. Address, phone numbers and
    // the fixed flags are the same in every demo.
    return InsertDemoRow(db, "QVMT0010",
        {{"CoCD", c.coCD}, {"CoName", c.coName}, {"PostCD", "222-0033"},
         {"Address", "神奈川県横浜市港北区新横浜３－１－５"}, {"TEL", "045-000-1234"},
         {"FAX", "045-000-1235"}, {"CloseDay", c.closeDay}, {"PayMonthKBN", 1}, {"TaxPer", c.taxPer},
         {"ShpDenNo", c.shpDenNo}, {"AnsDspKBN", 1}, {"SaveDir", c.saveDir}, {"SaveBackNo", 3},
         {"DefCustCD", c.defCustCD}, {"AccBikoKBN", c.accBikoKBN}, {"DpoFlg", 0},
         {"UpdPGName", "QVDEMO"}, {"UpdDate", c.updDate}, {"UpdTime", "090000"}},
        error);
}

bool InsertDemoCustomer(DbConnection& db, const DemoCustomer& c, std::string* error)
{
    return InsertDemoRow(db, "QVMT0040",
        {{"CustCD", c.custCD}, {"CustName", c.custName}, {"CustKana", c.custKana}, {"TEL", c.tel},
         {"VANCD", c.vanCD}, {"AskCustCD", c.askCustCD}, {"CustKBN", c.custKBN}, {"SalKBN", c.salKBN},
         {"CloseDay", c.closeDay}, {"FrcKBN", c.frcKBN}, {"TaxFrcKBN", c.taxFrcKBN},
         {"TankaSaiyoKBN", c.tankaSaiyoKBN}, {"NohinPrintKBN", c.nohinPrintKBN},
         {"FormKanjiPrintKBN", c.formKanjiPrintKBN}, {"FormVRemark", c.formVRemark},
         {"FormVRStart", c.formVRStart}, {"FormVRLen", c.formVRLen}, {"CustBiko", c.custBiko},
         {"ShpInfKBN", c.shpInfKBN}, {"ShpInfPath", c.shpInfPath}, {"NohinKBN", c.nohinKBN},
         {"NohinPath", c.nohinPath}, {"FormOdrMSGFlg", c.formOdrMSGFlg}, {"FormOdrMSG", c.formOdrMSG},
         {"AnsInfKBN", 0}, {"NokiInfKBN", 0}, {"RsvInfKBN1", 0}, {"RsvInfKBN2", 0}, {"RSV3", c.rsv3},
         {"DpoFlg", c.dpoFlg}},
        error);
}

bool InsertDemoProduct(DbConnection& db, const DemoProduct& p, std::string* error)
{
    return InsertDemoRow(db, "QVMT0020",
        {{"CustCD", p.custCD}, {"HinCD", p.hinCD}, {"HinName", p.hinName}, {"CurrCD", p.currCD},
         {"AccHinCD", p.accHinCD}, {"AccHinName", p.accHinName}, {"KanAccHinName", p.kanAccHinName},
         {"KanHinName", p.kanHinName}, {"Unit", p.unit}, {"AccTan", p.accTan}, {"SwichTan", p.swichTan},
         {"SwichDay", p.swichDay}, {"Inzu", p.inzu}, {"ReadTime", p.readTime}, {"HinBiko", p.hinBiko},
         {"DpoFlg", p.dpoFlg}},
        error);
}

// ---- orders ---------------------------------------------------------------------

bool InsertDemoOrder(DbConnection& db, const DemoOrder& o, std::string* error)
{
    // What the shipment booking reads: the customer's rounding, timing and
    // closing day, the company's tax percent and closing day.
    std::string frc = "2", taxFrc = "2", askCustCD;
    // The defaults apply when the customer or company row is missing. A missing company leaves
    // taxPer at 0, so no tax is charged.
    int salKBN = 0, custCloseDay = 0, companyCloseDay = 0;
    double taxPer = 0;
    std::vector<Variant> row;
    bool found = false;
    if (!queryRow(db, "SELECT FrcKBN, TaxFrcKBN, SalKBN, CloseDay, AskCustCD FROM QVMT0040 WHERE CustCD = ?",
                  {o.custCD}, row, found, error))
        return false;
    // This is kept apart from `found` because the next query reuses that variable. Without a
    // customer row no sales rows are written, even if a shipment asks for them.
    const bool customerFound = found;
    if (found) {
        frc = row[0].toString();
        taxFrc = row[1].toString();
        salKBN = static_cast<int>(row[2].toInt64());
        custCloseDay = static_cast<int>(row[3].toInt64());
        askCustCD = row[4].toString();
    }
    if (!queryRow(db, "SELECT TaxPer, CloseDay FROM QVMT0010 LIMIT 1", {}, row, found, error))
        return false;
    if (found) {
        taxPer = row[0].toDouble();
        companyCloseDay = static_cast<int>(row[1].toInt64());
    }

    // An order is foreign exactly when it has a currency code. Its price then goes to the foreign
    // column, and the yen price is 0, and the other way round for yen orders.
    const bool foreign = !o.currCD.empty();
    // Tax applies only when TaxKBN is 1 and ConsKBN is not 1. A TaxPer of 10 gives a rate of 0.1.
    const double rate = (o.taxKBN == 1 && o.consKBN != 1) ? taxPer / 100.0 : 0.0;
    const double yenPrice = foreign ? 0.0 : o.unitPrice;
    const double foreignPrice = foreign ? o.unitPrice : 0.0;

    // Only shipments with status 3 or more that are not deleted count as shipped, both for the
    // order here and for each line below.
    double lineSum = 0, shipped = 0;
    int shippedCount = 0;
    for (const auto& l : o.lines) {
        lineSum += l.indVal;
        for (const auto& s : l.shipments) {
            if (s.shpSts >= 3 && s.dpoFlg == 0) {
                shipped += s.shpVal;
                ++shippedCount;
            }
        }
    }
    // An AccVal of 0 means "the sum of the lines' IndVal".
    const double accVal = o.accVal != 0 ? o.accVal : lineSum;
    const double zanVal = round4(accVal - shipped);
    // With lines of 120 and 80 and 80 shipped, the remainder is 120 and the status is 2. Nothing
    // shipped gives 1, and a remainder of 0 or less gives 3, even if a line still has an open
    // shipment.
    const int orderSts = (shipped == 0) ? 1 : (zanVal <= 0 ? 3 : 2);
    // The yen amount is rounded by the customer's rounding kind. The foreign amount and its tax
    // are rounded to the "12.3" spec with the customer's rounding and tax rounding kinds.
    const double accKin = RoundByKind(yenPrice * accVal, frc);
    const double gaiKin = RoundToSpec(foreignPrice * accVal, frc, "12.3");
    const double gaiTax = RoundToSpec(gaiKin * rate, taxFrc, "12.3");

    if (!InsertDemoRow(db, "QVAC0010",
            {{"AccNo", o.accNo}, {"CustCD", o.custCD}, {"CustSecCD", o.custSecCD},
             {"CustSecName", o.custSecName}, {"AccDate", o.accDate}, {"OdrDate", o.odrDate},
             {"HinCD", o.hinCD}, {"HinName", o.hinName}, {"MFactNo", o.mFactNo}, {"PayDstCD", o.payDstCD},
             {"CurrCD", o.currCD}, {"TanKBN", o.tanKBN}, {"AccTan", yenPrice}, {"GaiTan", foreignPrice},
             {"AccVal", accVal}, {"AccKin", accKin}, {"GaiKin", gaiKin}, {"GaiTax", gaiTax},
             {"GaiTotalKin", round4(gaiKin + gaiTax)}, {"ShpVal", round4(shipped)}, {"ZanVal", zanVal},
             {"ShpCount", shippedCount}, {"ShpSts", orderSts}, {"OdrType", o.odrType}, {"IndKBN", 1},
             {"ConsKBN", o.consKBN}, {"TaxKBN", o.taxKBN}, {"ContractKBN", o.contractKBN}, {"F019", o.f019},
             {"AccBiko", o.accBiko}, {"Biko", o.biko}, {"DpoFlg", o.dpoFlg}, {"UpdPGName", "QVDEMO"},
             {"UpdDate", o.accDate}, {"UpdTime", "090000"}},
            error))
        return false;

    // The shipment sub-number runs across the whole order, not per line: two lines with two and
    // one shipments give 1, 2 and 3.
    int shpSubNo = 0;
    for (std::size_t li = 0; li < o.lines.size(); ++li) {
        const DemoOrderLine& l = o.lines[li];
        const int accSubNo = static_cast<int>(li + 1);
        double lineShipped = 0;
        for (const auto& s : l.shipments)
            if (s.shpSts >= 3 && s.dpoFlg == 0)
                lineShipped += s.shpVal;
        if (!InsertDemoRow(db, "QVAC0020",
                {{"AccNo", o.accNo}, {"AccSubNo", accSubNo}, {"LimDate", l.limDate}, {"LimTime", l.limTime},
                 {"PayNo", l.payNo}, {"IndVal", l.indVal}, {"ShpVal", round4(lineShipped)}, {"DpoFlg", 0},
                 {"UpdPGName", "QVDEMO"}, {"UpdDate", o.accDate}, {"UpdTime", "090000"}},
                error))
            return false;

        for (const DemoShipment& s : l.shipments) {
            ++shpSubNo;
            ShipmentRec r;
            // The record is first set to its defaults, so any field not assigned below keeps the
            // value InitShipmentRec gives it.
            InitShipmentRec(r);
            r.AccNo = o.accNo;
            r.ShpSubNo = static_cast<std::int16_t>(shpSubNo);
            r.AccSubNo = static_cast<std::int16_t>(accSubNo);
            r.OdrNo = o.odrNo;
            r.ShpNo = s.shpNo;
            r.CustCD = o.custCD;
            r.CustSecCD = o.custSecCD;
            r.CustSecName = o.custSecName;
            r.PayDstCD = o.payDstCD;
            r.LimDate = l.limDate;
            r.PayNo = l.payNo;
            r.PayKeyNo = s.payKeyNo;
            r.PayKeySubNo = static_cast<std::int16_t>(s.payKeySubNo);
            r.HinCD = o.hinCD;
            r.AccHinCD = o.accHinCD;
            r.MFactNo = o.mFactNo;
            r.Unit = o.unit;
            r.Tan = yenPrice;
            r.AccVal = accVal;
            // A negative IndVal on the shipment means it takes the line's IndVal. Zero is kept as
            // zero.
            r.IndVal = s.indVal < 0 ? l.indVal : s.indVal;
            r.ShpVal = s.shpVal;
            // A return has a negative quantity, so its ShpKin comes out negative.
            r.ShpKin = RoundByKind(yenPrice * s.shpVal, frc);
            r.ShpDate = s.shpDate;
            r.ArvExpDate = s.arvExpDate;
            r.BunoKBN = s.bunoKBN;
            r.BunoCount = static_cast<std::int16_t>(s.bunoCount);
            r.AnsLimDate = s.ansLimDate;
            r.AnsVal = s.ansVal;
            r.AnsMark = s.ansMark;
            r.Biko = s.biko;
            r.OdrBiko = o.odrBiko;
            r.OdrBarCD = o.odrBarCD;
            r.AccBiko = s.accBiko;
            r.AccBarCD = o.accBarCD;
            r.DenKBN = static_cast<std::int16_t>(s.denKBN);
            r.ShpKBN = static_cast<std::int16_t>(s.shpKBN);
            r.ShpSts = static_cast<std::int16_t>(s.shpSts);
            r.AnsLimUmu = static_cast<std::int16_t>(s.ansLimUmu);
            r.KenDate = s.kenDate;
            r.KenVal = s.kenVal;
            // The inspection price is filled in only for shipments that carry an inspection date.
            r.KenTan = s.kenDate.empty() ? 0 : o.unitPrice;
            // A sales date is set only for shipments with status 3 or more that book sales, and
            // only for customers whose SalKBN is 0.
            r.UriageDate = (s.shpSts >= 3 && s.bookSales && salKBN == 0) ? s.shpDate : "";
            r.ContractKBN = o.contractKBN;
            r.LimTime = l.limTime;
            r.KanOdrBiko = o.kanOdrBiko;
            r.KanAccBiko = s.kanAccBiko;
            r.KanBiko = s.kanBiko;
            r.DstAreaName = s.dstAreaName;
            r.KanDstAreaName = s.kanDstAreaName;
            r.CurrCD = o.currCD;
            r.GaiTan = foreignPrice;
            r.GaiKin = RoundToSpec(foreignPrice * s.shpVal, frc, "12.3");
            r.PrintFlg = static_cast<std::int16_t>(s.printFlg);
            r.DpoFlg = static_cast<std::int16_t>(s.dpoFlg);
            // Shipments with status 2 or more carry QV030102 as their updating program; open ones
            // carry QVDEMO.
            r.UpdPGName = s.shpSts >= 2 ? "QV030102" : "QVDEMO";
            r.UpdDate = s.shpSts >= 2 && !s.shpDate.empty() ? s.shpDate : o.accDate;
            r.UpdTime = "170000";
            if (!InsertDemoShipmentLine(db, r, error))
                return false;

            // Instruction and attached rows carry only the shipment's three key columns;
            // everything else takes the column defaults.
            const DemoRow key {{"AccNo", o.accNo}, {"AccSubNo", accSubNo}, {"ShpSubNo", shpSubNo}};
            for (int k = 0; k < s.instructionRows; ++k)
                if (!InsertDemoRow(db, "QVSP0022", key, error))
                    return false;
            for (int k = 0; k < s.attachedRows; ++k)
                if (!InsertDemoRow(db, "QVSP0012", key, error))
                    return false;

            // These are the same conditions as UriageDate above, plus a customer row that exists.
            if (s.bookSales && s.shpSts >= 3 && customerFound && salKBN == 0) {
                // A return of -5 is booked as a quantity of 5 with positive amounts.
                const double q = std::fabs(s.shpVal);
                const double a = RoundByKind(yenPrice * q, frc);
                const double ga = RoundToSpec(foreignPrice * q, frc, "12.3");
                const double t = RoundByKind(a * rate, taxFrc);
                const double gt = RoundToSpec(ga * rate, taxFrc, "12.3");
                SalesRec u;
                InitSalesRec(u);
                u.AccNo = o.accNo;
                u.AccSubNo = r.AccSubNo;
                u.ShpSubNo = r.ShpSubNo;
                u.SeqNo = 1;
                u.OdrNo = o.odrNo;
                u.CustCD = o.custCD;
                u.CustSecCD = o.custSecCD;
                u.CustSecName = o.custSecName;
                u.HinCD = o.hinCD;
                u.Tan = yenPrice;
                u.UriVal = q;
                u.UriKin = a;
                u.UriTax = t;
                u.UriTotalKin = round4(a + t);
                u.TanKBN = o.tanKBN;
                u.ShpDate = s.shpDate;
                // The two closing months come from the company's closing day and the customer's
                // closing day, both read above.
                u.SalCloseYM = GetCloseYM(s.shpDate, companyCloseDay);
                u.CustCloseYM = GetCloseYM(s.shpDate, custCloseDay);
                u.SalKBN = static_cast<std::int16_t>(salKBN);
                u.ConsKBNText = std::to_string(o.consKBN);
                u.TaxKBN = std::to_string(o.taxKBN);
                u.PayKeyNo = s.payKeyNo;
                u.CustCloseYM2 = u.CustCloseYM;
                u.AccHinCD = o.accHinCD;
                u.AskCustCD = askCustCD;
                u.ConsKBNNum = static_cast<std::int16_t>(o.consKBN);
                u.CurrCD = o.currCD;
                u.GaiTan = foreignPrice;
                u.GaiUriKin = ga;
                u.GaiUriTax = gt;
                u.GaiUriTotalKin = round4(ga + gt);
                u.UpdPGName = "QV030102";
                u.UpdDate = s.shpDate;
                u.UpdTime = "170000";
                if (!InsertDemoSalesRow(db, u, error))
                    return false;
            }
        }
    }

    // Each of the four EDI tables gets the order number and DpoFlg 0, followed by the order's own
    // extra columns for that table.
    if (o.withEdi) {
        const std::pair<const char*, const DemoRow*> edi[] = {
            {"QVEI0010", &o.edi10}, {"QVEI0011", &o.edi11}, {"QVEI0012", &o.edi12}, {"QVEI0013", &o.edi13}};
        for (const auto& [table, extra] : edi) {
            DemoRow r {{"AccNo", o.accNo}, {"DpoFlg", 0}};
            r.insert(r.end(), extra->begin(), extra->end());
            if (!InsertDemoRow(db, table, r, error))
                return false;
        }
    }
    return true;
}

// ---- the demo data ------------------------------------------------------------------

namespace {

// One customer together with the currency of its products and the shipment kind used for its fully
// shipped order.
struct CustomerPlan {
    DemoCustomer customer;
    std::string currCD;     // currency of its products and orders
    int shippedKind;        // ShpKBN of its fully shipped order
};

// Settings of RSV3 by character position: 1 to 56 not read here, 57 to 59
// the over-shipment percent, 60 to 71 a vendor code for the EDI records.
std::string Rsv3(const std::string& overPercent, const std::string& vendorCode)
{
    // The result is either empty, when both inputs are empty, or a string that starts with 56
    // blanks. The percent is padded or cut to three characters, and trailing blanks are trimmed.
    // For example, ("110", "") gives 59 characters, and ("", "SRK-V0000123") gives 71 with the
    // code in positions 60 to 71.
    std::string s(56, ' ');
    if (overPercent.empty() && vendorCode.empty())
        return {};
    std::string pct = overPercent;
    pct.resize(3, ' ');
    s += pct;
    s += vendorCode;
    return RTrimAsciiBlanks(s);
}

std::vector<CustomerPlan> CustomerPlans(const std::string& dir)
{
    // Fields are filled positionally from the table below, so their order must match each
    // initialiser's column order.
    struct Row {
        const char* cd; const char* name; const char* kana; const char* van; const char* tel;
        int shpInf, nohin, odrMsg, salKBN, closeDay; const char* frc; const char* taxFrc;
        int tanka, custKBN, kanjiForm; const char* printKBN; const char* overPct; const char* vendor;
        int vRemark, vStart, vLen; const char* custBiko; const char* curr; int shippedKind;
    };
    // Between them the customers take every layout version (0 to 5) of both
    // files, both sales timings, each rounding kind and both price sources.
    const Row rows[] = {
        {"C001", "青葉電子工業株式会社", "ｱｵﾊﾞﾃﾞﾝｼｺｳｷﾞｮｳ", "AOBA01EDI001", "03-0000-1001",
         4, 5, 5, 0, 20, "0", "2", 0, 0, 1, "0", "110", "", 0, 0, 0, "ｹﾝｻｾｲｾｷｼｮ ﾄﾞｳｺﾝ", "", 1},
        {"C002", "港南機械株式会社", "ｺｳﾅﾝｷｶｲ", "KONAN1EDI002", "045-000-2002",
         3, 4, 0, 1, 0, "1", "0", 1, 9, 0, "1", "120", "", 0, 0, 0, "月末締め翌月払い", "", 2},
        {"C003", "白樺精工株式会社", "ｼﾗｶﾊﾞｾｲｺｳ", "SIRAK1EDI003", "011-000-3003",
         2, 3, 3, 0, 25, "2", "1", 1, 0, 1, "1", "", "SRK-V0000123", 0, 0, 0, "ﾕｿｳ ﾊﾟﾚｯﾄ", "USD", 3},
        {"C004", "海星産業株式会社", "ｶｲｾｲｻﾝｷﾞｮｳ", "KAISE1EDI004", "06-0000-4004",
         1, 2, 0, 0, 15, "0", "0", 0, 0, 0, "0", "100", "", 162, 1, 20, "ﾉｳﾋﾝｼｮ 2ﾂｳ", "", 4},
        {"C005", "若葉製作所", "ﾜｶﾊﾞｾｲｻｸｼｮ", "WAKAB1EDI005", "052-000-5005",
         5, 1, 0, 2, 0, "1", "1", 0, 9, 1, "1", "105", "", 0, 0, 0, "午前中着指定", "", 9},
        {"C006", "朝凪商事株式会社", "ｱｻﾅｷﾞｼｮｳｼﾞ", "ASANA1EDI006", "092-000-6006",
         0, 0, 0, 0, 0, "2", "2", 1, 0, 1, "1", "", "", 0, 0, 0, "", "", 1},
    };
    std::vector<CustomerPlan> plans;
    for (const Row& r : rows) {
        DemoCustomer c;
        c.custCD = r.cd;
        c.custName = r.name;
        c.custKana = r.kana;
        c.tel = r.tel;
        c.vanCD = r.van;
        // Each customer is billed to itself.
        c.askCustCD = r.cd;
        c.custKBN = r.custKBN;
        c.salKBN = r.salKBN;
        c.closeDay = r.closeDay;
        c.frcKBN = r.frc;
        c.taxFrcKBN = r.taxFrc;
        c.tankaSaiyoKBN = r.tanka;
        c.nohinPrintKBN = r.printKBN;
        c.formKanjiPrintKBN = r.kanjiForm;
        c.formVRemark = r.vRemark;
        c.formVRStart = r.vStart;
        c.formVRLen = r.vLen;
        c.custBiko = r.custBiko;
        // A file path is set only when its kind is nonzero, under edi/<customer code> in the
        // installation folder.
        const std::string folder = dir + "/edi/" + r.cd;
        c.shpInfKBN = r.shpInf;
        c.shpInfPath = r.shpInf ? folder + "/SHPINF.TXT" : "";
        c.nohinKBN = r.nohin;
        c.nohinPath = r.nohin ? folder + "/NOHIN.TXT" : "";
        c.formOdrMSGFlg = r.odrMsg;
        c.formOdrMSG = r.odrMsg ? folder + "/ODRMSG.TXT" : "";
        c.rsv3 = Rsv3(r.overPct, r.vendor);
        plans.push_back({c, r.curr, r.shippedKind});
    }
    return plans;
}

// Each customer gets two products, numbered from its code without the first letter: C003 gives
// H003-1001 and H003-2002. Prices are in dollars when the plan names a currency.
std::vector<DemoProduct> ProductsOf(const CustomerPlan& plan, const std::string& today)
{
    const bool usd = !plan.currCD.empty();
    // Drops the code's first character, e.g. "C003" becomes "003".
    const std::string n = plan.customer.custCD.substr(1);
    DemoProduct a;
    a.custCD = plan.customer.custCD;
    a.hinCD = "H" + n + "-1001";
    a.hinName = "ｺﾈｸﾀ 10P";
    a.currCD = plan.currCD;
    a.accHinCD = "SP-CN10P-01";
    a.accHinName = "ｺﾈｸﾀ 10ｷｮｸ";
    a.kanAccHinName = "コネクタ１０極";
    a.kanHinName = "基板用コネクタ　１０極";
    a.unit = "PC";
    a.accTan = usd ? 1.235 : 125.5;
    a.swichTan = usd ? 1.2 : 120;          // a price switch a week from now
    a.swichDay = DemoDate(today, 7);
    a.inzu = 50;
    a.readTime = 3;
    a.hinBiko = "ESD ﾀｲｻｸﾋﾝ";

    DemoProduct b;
    b.custCD = plan.customer.custCD;
    b.hinCD = "H" + n + "-2002";
    b.hinName = "ﾘﾚｰ 24V";
    b.currCD = plan.currCD;
    b.accHinCD = "SP-RL24V-02";
    b.accHinName = "ﾘﾚｰ 24V";
    b.kanAccHinName = "リレー２４Ｖ";
    b.kanHinName = "制御用リレー　２４Ｖ";
    b.unit = "EA";
    b.accTan = usd ? 8.9 : 980;
    b.inzu = 0;
    b.readTime = 5;
    b.hinBiko = "防湿梱包";
    return {a, b};
}

// `days` is the lead time that OrderPlanner adds to a ship day to get the expected arrival day.
struct Destination {
    const char* cd;
    const char* name;
    const char* kanName;
    int days;
};
// InsertDemoData chooses among these by index 0 to 2, so the three entries are relied on.
const Destination kDestinations[] = {
    {"D01", "ﾎﾝｼｬｺｳｼﾞｮｳ", "本社工場", 1},
    {"D02", "ﾀﾞｲ2ｺｳｼﾞｮｳ", "第二工場", 2},
    {"D03", "ﾌﾞﾂﾘｭｳｾﾝﾀｰ", "物流センター", 3},
};

// Builds the orders of the demo; slip numbers are drawn from `slip`.
class OrderPlanner {
public:
    // order() sets lead_, printFlg_ and sales_, and shipped() and open() read them. An order's
    // shipments must therefore be made after its own order() call and before the next one. Order
    // and slip numbers are handed out in call order.
    OrderPlanner(const std::string& today) : today_(today) {}

    // The first order is 260001. Its odrNo is "PO-260001", and its order date is the day before
    // its acceptance date.
    DemoOrder order(const CustomerPlan& plan, const DemoProduct& product, int destination, int daysAgo)
    {
        DemoOrder o;
        o.accNo = nextAccNo_++;
        const std::string no = pad(o.accNo, 6);
        o.custCD = plan.customer.custCD;
        o.custSecCD = "B100";
        o.custSecName = "ｺｳﾊﾞｲ1ｶ";
        o.odrDate = DemoDate(today_, -daysAgo - 1);
        o.accDate = DemoDate(today_, -daysAgo);
        o.odrNo = "PO-" + no;
        o.hinCD = product.hinCD;
        o.hinName = product.hinName;
        o.accHinCD = product.accHinCD;
        // today_.substr(2, 4) takes the year and month digits of the yyyymmdd date, followed by
        // the order number's last three digits.
        o.mFactNo = "MF" + today_.substr(2, 4) + "-" + no.substr(3);
        o.unit = product.unit;
        o.payDstCD = kDestinations[destination].cd;
        o.currCD = product.currCD;
        o.unitPrice = product.accTan;
        o.tanKBN = "1";
        o.contractKBN = "1";
        o.f019 = "K-" + no;
        o.accBiko = "ﾁｭｳﾓﾝ ﾒﾓ " + no.substr(3);
        o.biko = "ﾃﾞﾝﾋﾟｮｳ ﾄﾞｳｺﾝ";
        o.odrBiko = "ﾉｳﾋﾝｼｮ 2ﾂｳ ｵﾈｶﾞｲｼﾏｽ";
        o.kanOdrBiko = "納品書は二部でお願いします";
        o.odrBarCD = "OB" + no;
        o.accBarCD = "AB" + no;
        lead_ = kDestinations[destination].days;
        // Shipments of customers whose delivery-slip print setting is "0" get print flag 4; all
        // others get 0.
        printFlg_ = plan.customer.nohinPrintKBN == "0" ? 4 : 0;
        sales_ = plan.customer.salKBN == 0;
        // The EDI address alternates by order number: kanji for even numbers, kana for odd ones.
        const bool kanjiAddress = static_cast<long long>(o.accNo) % 2 == 0;
        o.edi10 = {{"TeiseiCD", "0"}, {"CockKBN", "1"}, {"KobaiTanto", "ﾔﾏﾀﾞ"}, {"Hansu", "01"},
                   {"KensaKBN", "1"}, {"PayDstPostCD", "2220033"},
                   {"PayDstAddress", kanjiAddress ? "神奈川県横浜市港北区新横浜２－３" : "ﾖｺﾊﾏｼ ｺｳﾎｸｸ 2-3"},
                   {"PayDstAtena", kanjiAddress ? "資材部　受入係" : "ｼｻﾞｲﾌﾞ ｳｹｲﾚ"},
                   {"DstAreaName", "ｳｹｲﾚ A"}, {"StratKBN", "0"}, {"CountryCD", "JP"}};
        // F082 cycles 1 to 4 with the order number: 260001 gives 2.
        o.edi11 = {{"NisuGata", "01"}, {"DirectDeliveryKBN", "0"}, {"F082", std::to_string(1 + static_cast<long long>(o.accNo) % 4)},
                   {"F183", "ｺﾝﾎﾟｳ ｼｼﾞ ﾅｼ"}, {"F173", "ﾃﾞﾝﾋﾟｮｳ A"}, {"PayDstAtena", "ｼｻﾞｲﾌﾞ"}};
        // Customer C002 is the only one whose EDI record has no vendor code.
        o.edi12 = {{"VdrCD", plan.customer.custCD == "C002" ? "" : "V0012345"}, {"PricePrintKBN", "1"},
                   {"KanKobaiTanto", "山田"}, {"F261", "特記事項なし"}, {"KanHinName", product.kanHinName},
                   {"KanBiko", "木箱梱包"}, {"KanDstAreaName", "第二倉庫受入口"},
                   {"KanOdrBiko", "納品書は二部でお願いします"}, {"KanAccBiko", "注文備考　" + no.substr(3)},
                   {"F279", "検査成績書同梱"}};
        o.edi13 = {{"SuppliesKBN", "0"}, {"SpecUmu", "0"}, {"SpecCount", 0}, {"FreeUse", "ﾌﾘｰ ｴﾘｱ"},
                   {"EndUserName", "ｴﾝﾄﾞ ﾕｰｻﾞｰ"}, {"KanEndUserName", "最終需要家"}};
        return o;
    }

    // line() is called before the line is pushed, so lines.size() + 1 is the new line's number.
    // Order 260001's first line gets payNo "26000101".
    DemoOrderLine line(const DemoOrder& o, double indVal, int limDays)
    {
        DemoOrderLine l;
        l.indVal = indVal;
        l.limDate = DemoDate(today_, limDays);
        l.limTime = "1000";
        // Eight characters, as the 納入№ box and the EDI field hold.
        l.payNo = pad(o.accNo, 6) + pad(static_cast<double>(o.lines.size() + 1), 2);
        return l;
    }

    // A shipped line (status 3 unless told otherwise), with a slip number.
    DemoShipment shipped(const DemoOrder& o, double val, int shipDays, int kind, int status = 3)
    {
        // Slip numbers start at 1001, because slip_ begins at 1000 and is raised before use.
        DemoShipment s = common(o);
        s.shpSts = status;
        s.shpKBN = kind;
        s.shpVal = val;
        s.shpDate = DemoDate(today_, shipDays);
        // Arrival is the ship day plus the lead time of the destination chosen in the last order()
        // call.
        s.arvExpDate = DemoDate(today_, shipDays + lead_);
        s.shpNo = ++slip_;
        s.bunoKBN = "1";
        s.bunoCount = 1;
        s.printFlg = printFlg_;
        s.bookSales = sales_;
        return s;
    }

    // A line still to ship, planned for the given day.
    DemoShipment open(const DemoOrder& o, double val, int shipDays)
    {
        // An open line has status 1, no slip number, and an answered quantity equal to its
        // quantity.
        DemoShipment s = common(o);
        s.shpSts = 1;
        s.shpVal = val;
        s.shpDate = DemoDate(today_, shipDays);
        s.arvExpDate = DemoDate(today_, shipDays + lead_);
        s.ansVal = val;
        return s;
    }

    // The last slip number issued, or 1000 if none was.
    double lastSlip() const { return slip_; }
    const std::string& today() const { return today_; }

private:
    // Every shipment takes the next key sequence. With order 260001 and sequence 1, payKeyNo is
    // "NK260001-01". The suffix wraps every 100, since sequence 100 gives "-00".
    DemoShipment common(const DemoOrder& o)
    {
        DemoShipment s;
        const std::string no = pad(o.accNo, 6);
        ++keySeq_;
        s.payKeyNo = "NK" + no + "-" + pad(keySeq_ % 100, 2);
        s.accBiko = "ﾛｯﾄ " + no.substr(2);
        s.kanAccBiko = "ロット管理品　" + no.substr(2);
        s.biko = "ｿｸﾀｯｼｭｳ";
        s.kanBiko = "至急出荷";
        // Only even sequences get destination area names of their own.
        if (keySeq_ % 2 == 0) {   // the others fall back to the EDI header's names
            s.dstAreaName = "ｿｳｺ B";
            s.kanDstAreaName = "資材倉庫Ｂ";
        }
        return s;
    }

    std::string today_;
    // A double, because DemoOrder::accNo and pad() take doubles.
    double nextAccNo_ = 260001;
    double slip_ = 1000;
    int keySeq_ = 0;
    int lead_ = 1;
    int printFlg_ = 0;
    bool sales_ = false;
};

} // namespace

bool InsertDemoData(DbConnection& db, const std::string& dir, std::string* error)
{
    // The day is read once, so every date in the demo is relative to the same day.
    const std::string today = DemoToday();
    const std::vector<CustomerPlan> plans = CustomerPlans(dir);

    // The company row first: the orders' sales rows read its tax percent.
    DemoCompany company;
    company.saveDir = dir + "/save";
    company.defCustCD = "C001";
    company.updDate = today;
    if (!InsertDemoCompany(db, company, error))
        return false;

    // Kept in the same order as `plans`, because the orders below look up products[i] by the
    // customer's index.
    std::vector<std::vector<DemoProduct>> products;
    for (const CustomerPlan& plan : plans) {
        if (!InsertDemoCustomer(db, plan.customer, error))
            return false;
        products.push_back(ProductsOf(plan, today));
        for (const DemoProduct& p : products.back())
            if (!InsertDemoProduct(db, p, error))
                return false;
        // The first six characters of the VAN code identify the customer's company in the
        // destination master: "AOBA01EDI001" gives "AOBA01".
        const std::string coCD = plan.customer.vanCD.substr(0, 6);
        for (const Destination& d : kDestinations)
            if (!InsertDemoRow(db, "QVMT0050",
                    {{"CustCoCD", coCD}, {"PayDstCD", d.cd}, {"PayDstName", d.name},
                     {"KanPayDstName", d.kanName}, {"PayNeedDays", d.days}, {"DpoFlg", 0}},
                    error))
                return false;
    }
    // C004 also orders one product in US dollars, beside its yen ones.
    DemoProduct c4Usd;
    // Index 3 is C004 in the table above.
    c4Usd.custCD = plans[3].customer.custCD;
    c4Usd.hinCD = "H004-3003";
    c4Usd.hinName = "ｾﾝｻ 5V";
    c4Usd.currCD = "USD";
    c4Usd.accHinCD = "SP-SN5V-03";
    c4Usd.accHinName = "ｾﾝｻ 5V";
    c4Usd.kanAccHinName = "センサ５Ｖ";
    c4Usd.kanHinName = "近接センサ　５Ｖ";
    c4Usd.unit = "PC";
    c4Usd.accTan = 2.45;
    c4Usd.readTime = 4;
    c4Usd.hinBiko = "ｾｲﾃﾞﾝｷ ﾀｲｻｸ";
    if (!InsertDemoProduct(db, c4Usd, error))
        return false;

    // A destination no longer in use.
    if (!InsertDemoRow(db, "QVMT0050",
            {{"CustCoCD", "AOBA01"}, {"PayDstCD", "D09"}, {"PayDstName", "ｷｭｳｿｳｺ"},
             {"KanPayDstName", "旧倉庫"}, {"PayNeedDays", 4}, {"DpoFlg", 1}},
            error))
        return false;

    // One row naming the warehouse instruction file in the edi/warehouse folder, which
    // WriteDemoSettings creates.
    if (!InsertDemoRow(db, "QVMT0070",
            {{"IndFile", dir + "/edi/warehouse/SHIJI.TXT"}, {"IndKind", 0}, {"ExchangeFLG", 1},
             {"VANCode", "SOKO00000001"}},
            error))
        return false;

    OrderPlanner plan(today);
    std::vector<DemoOrder> orders;

    // Each customer gets three orders, and the destination cycles with the customer's index. Their
    // numbers come first, so each later case keeps the numbers it has.
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const CustomerPlan& c = plans[i];
        const auto& prod = products[i];
        const int dst = static_cast<int>(i % 3);

        // Shipped in full, on time.
        DemoOrder a = plan.order(c, prod[0], dst, 30);
        a.lines.push_back(plan.line(a, 100, -10));
        DemoShipment sa = plan.shipped(a, 100, -11, c.shippedKind);
        // Customers C002 and C005 have CustKBN 9. For them the key gets a "+" and the slip number
        // padded to five digits, e.g. "+01004".
        if (c.customer.custKBN == 9)   // the slip number is this kind's key suffix
            sa.payKeyNo += "+" + pad(sa.shpNo, 5);
        // Only the first customer's shipped order gets one instruction row and one attached row.
        if (i == 0) {
            sa.instructionRows = 1;
            sa.attachedRows = 1;
        }
        a.lines.back().shipments.push_back(sa);
        orders.push_back(a);

        // Partly shipped: one line shipped late with a remainder, one to ship.
        DemoOrder b = plan.order(c, prod[1], (dst + 1) % 3, 20);
        b.odrType = i % 2 == 0 ? 1 : 0;
        b.lines.push_back(plan.line(b, 120, -4));
        // 80 of 120 is shipped two days ago, after the line's due date of four days ago. The other
        // 40 stays open, so the order's status is 2.
        DemoShipment sb = plan.shipped(b, 80, -2, 1);
        sb.bunoKBN = "2";
        b.lines.back().shipments.push_back(sb);
        b.lines.back().shipments.push_back(plan.open(b, 40, 2));
        b.lines.push_back(plan.line(b, 80, 6));
        b.lines.back().shipments.push_back(plan.open(b, 80, 5));
        orders.push_back(b);

        // Not shipped yet, delivery date answered.
        DemoOrder o = plan.order(c, prod[0], dst, 5);
        o.odrType = i % 2 == 0 ? 0 : 1;
        o.lines.push_back(plan.line(o, 60, 12));
        DemoShipment so = plan.open(o, 60, 10);
        so.ansLimUmu = 3;
        so.ansLimDate = DemoDate(today, 11);
        so.ansMark = "1";
        o.lines.back().shipments.push_back(so);
        orders.push_back(o);
    }

    // `plans` has six entries, so indexes 0 to 5 are all present.
    const CustomerPlan& c1 = plans[0];
    const CustomerPlan& c2 = plans[1];
    const CustomerPlan& c3 = plans[2];
    const CustomerPlan& c4 = plans[3];
    const CustomerPlan& c5 = plans[4];
    const CustomerPlan& c6 = plans[5];

    {   // Basic method: a line made by a delivery-date answer, no instruction.
        DemoOrder o = plan.order(c1, products[0][1], 0, 3);
        o.odrType = 0;
        // The line's IndVal is 0, so the order quantity has to be given explicitly. The shipment's
        // IndVal of 0 is kept, because only a negative value takes the line's.
        o.accVal = 30;
        o.lines.push_back(plan.line(o, 0, 9));
        DemoShipment s = plan.open(o, 30, 8);
        s.indVal = 0;
        s.ansLimUmu = 3;
        s.ansLimDate = DemoDate(today, 9);
        s.ansMark = "1";
        o.lines.back().shipments.push_back(s);
        orders.push_back(o);
    }
    {   // In shipment (status 2).
        DemoOrder o = plan.order(c1, products[0][0], 1, 6);
        o.lines.push_back(plan.line(o, 25, 1));
        // A status 2 shipment does not count as shipped, so the order stays at status 1 and books
        // no sales.
        DemoShipment s = plan.shipped(o, 25, 0, 1, 2);
        s.bookSales = false;
        o.lines.back().shipments.push_back(s);
        orders.push_back(o);
    }
    {   // Substitute delivery (slip kind 15) shipped after its due date, and a return.
        DemoOrder o = plan.order(c1, products[0][0], 0, 12);
        o.lines.push_back(plan.line(o, 10, -7));
        o.lines.back().shipments.push_back(plan.shipped(o, 10, -6, 9));
        o.lines.back().shipments.back().denKBN = 15;
        orders.push_back(o);

        DemoOrder r = plan.order(c1, products[0][1], 0, 9);
        // Line and shipment are both -5. The order quantity is then -5, the remainder 0 and the
        // status 3. Its sales row is for a quantity of 5.
        r.lines.push_back(plan.line(r, -5, -3));
        r.lines.back().shipments.push_back(plan.shipped(r, -5, -3, 3));
        r.lines.back().shipments.back().denKBN = 15;
        r.lines.back().shipments.back().biko = "ﾍﾝﾋﾟﾝ";
        r.lines.back().shipments.back().kanBiko = "不良返品";
        orders.push_back(r);
    }
    {   // Shipped on slip kind 14 (only the shipped-list report takes it) and a line waiting for its instruction.
        DemoOrder o = plan.order(c2, products[1][0], 1, 15);
        o.lines.push_back(plan.line(o, 40, -8));
        o.lines.back().shipments.push_back(plan.shipped(o, 40, -9, 2));
        o.lines.back().shipments.back().denKBN = 14;
        orders.push_back(o);

        DemoOrder w = plan.order(c2, products[1][1], 2, 7);
        w.lines.push_back(plan.line(w, 35, -1));
        // This open line was planned for two days ago, ahead of its due date yesterday.
        DemoShipment s = plan.open(w, 35, -2);
        s.denKBN = 0;
        w.lines.back().shipments.push_back(s);
        orders.push_back(w);
    }
    {   // Slip kind 16: never listed.
        DemoOrder o = plan.order(c3, products[2][1], 0, 4);
        o.lines.push_back(plan.line(o, 12, 7));
        DemoShipment s = plan.open(o, 12, 6);
        s.denKBN = 16;
        o.lines.back().shipments.push_back(s);
        orders.push_back(o);
    }
    {   // Accepted (status 4) and bought (status 5).
        DemoOrder o = plan.order(c4, products[3][0], 2, 25);
        o.lines.push_back(plan.line(o, 40, -10));
        // With an inspection date set, the shipment line also carries the unit price as its
        // inspection price.
        DemoShipment s = plan.shipped(o, 40, -9, 4, 4);
        s.kenDate = DemoDate(today, -5);
        s.kenVal = 40;
        o.lines.back().shipments.push_back(s);
        orders.push_back(o);

        DemoOrder b = plan.order(c4, products[3][1], 0, 28);
        b.lines.push_back(plan.line(b, 15, -21));
        b.lines.back().shipments.push_back(plan.shipped(b, 15, -20, 1, 5));
        orders.push_back(b);
    }
    {   // Fully shipped order that still has a line to ship: the lists leave it out.
        DemoOrder o = plan.order(c5, products[4][0], 1, 18);
        // Shipping 50 of an order quantity of 50 leaves a remainder of 0 and status 3, although 10
        // of the 60-unit line is still open.
        o.accVal = 50;
        o.lines.push_back(plan.line(o, 60, -6));
        o.lines.back().shipments.push_back(plan.shipped(o, 50, -7, 9));
        o.lines.back().shipments.push_back(plan.open(o, 10, 3));
        orders.push_back(o);
    }
    {   // A deleted shipped line beside a live one.
        DemoOrder o = plan.order(c6, products[5][1], 2, 16);
        o.lines.push_back(plan.line(o, 20, -5));
        o.lines.back().shipments.push_back(plan.shipped(o, 20, -6, 1));
        // This deleted shipment counts neither toward the order nor toward its line, so both show
        // 20 shipped.
        DemoShipment gone = plan.shipped(o, 20, -8, 1);
        gone.dpoFlg = 1;
        gone.bookSales = false;
        o.lines.back().shipments.push_back(gone);
        orders.push_back(o);
    }
    {   // A foreign-currency order shipped in two parts.
        // C003 is a dollar customer. Its sales rows carry foreign amounts and yen amounts of 0.
        // 250 of 300 is shipped, so the status is 2 with 50 remaining.
        DemoOrder o = plan.order(c3, products[2][0], 1, 14);
        o.lines.push_back(plan.line(o, 300, -3));
        DemoShipment first = plan.shipped(o, 100, -5, 1);
        first.bunoKBN = "2";
        DemoShipment second = plan.shipped(o, 150, -1, 2);
        second.bunoKBN = "3";
        second.bunoCount = 2;
        o.lines.back().shipments.push_back(first);
        o.lines.back().shipments.push_back(second);
        o.lines.back().shipments.push_back(plan.open(o, 50, 4));
        orders.push_back(o);
    }

    // C004's dollar orders, each shipped in part and late with the rest:
    // with its yen lines, each of C004's list reports runs onto a second
    // page (more than 14 lines) and totals two currencies. Added last, so
    // the order numbers above stay as they are; on C004, whose lines no
    // program's test counts.
    for (int k = 0; k < 14; ++k) {
        // The orders go back 20 to 33 days and cycle through the three destinations. Each ships 20
        // one day before its due date and leaves 30 open for a day after it.
        DemoOrder o = plan.order(c4, c4Usd, k % 3, 20 + k);
        o.lines.push_back(plan.line(o, 50, -(2 + k % 10)));
        o.lines.back().shipments.push_back(plan.shipped(o, 20, -(3 + k % 10), 1));
        o.lines.back().shipments.push_back(plan.open(o, 30, 1 + k % 5));
        orders.push_back(o);
    }

    // Orders are written in the order they were built. The first failure stops the run and leaves
    // the caller to roll back.
    for (const DemoOrder& o : orders)
        if (!InsertDemoOrder(db, o, error))
            return false;

    // The slip counter stands at the last number the demo used.
    Statement st(db, "UPDATE QVMT0010 SET ShpDenNo = ?");
    if (!st.ok())
        return fail(error, st.error());
    // Set after all orders, so the counter matches the last slip number handed out, or 1000 if
    // none was.
    sqlite3_bind_double(st.get(), 1, plan.lastSlip());
    if (sqlite3_step(st.get()) != SQLITE_DONE)
        return fail(error, sqlite3_errmsg(db.Handle()));
    return true;
}

// ---- the installation ------------------------------------------------------------

bool CreateDemoDatabase(const std::string& path, const std::string& dir, const std::string& connect,
                        std::string* error)
{
    std::error_code ec;
    // symlink_status also sees a dangling link, so no kind of entry at the path is ever replaced.
    if (fs::exists(fs::symlink_status(path, ec)))
        return fail(error, path + " already exists; it is left as it is");

    // The database is built under a name that carries the process id, beside the final path, so a
    // partial database never appears under the real name.
    const std::string building = path + ".building-" + std::to_string(getpid());
    // Removes anything left at that name by an earlier run with the same process id.
    fs::remove(building, ec);
    if (!DBCreateDatabase(building, connect, "8"))
        return fail(error, engineErrors());

    bool ok = false;
    {
        std::unique_ptr<DbConnection> db = DbConnection::Open(building, false, connect);
        if (!db) {
            if (error)
                *error = engineErrors();
        } else {
            // The schema runs before BEGIN. All data rows go in one transaction, so a failure
            // anywhere in InsertDemoData leaves none of them.
            ok = CreateDemoSchema(*db, error) && db->ExecuteNative("BEGIN");
            if (ok && !InsertDemoData(*db, dir, error))
                ok = false;
            if (ok && !db->ExecuteNative("COMMIT")) {
                ok = false;
                if (error)
                    *error = engineErrors();
            }
            // Rolls back only when a transaction is still open, e.g. after a failed insert or a
            // failed COMMIT.
            if (!ok && db->InTransaction())
                db->ExecuteNative("ROLLBACK");
            // Closed before the file is linked or removed.
            db->Close();
        }
    }
    if (!ok) {
        // Any failure removes the partial file, and the real path is never created.
        fs::remove(building, ec);
        return false;
    }
    // link() refuses an existing name, so a database that appeared meanwhile
    // is never replaced.
    if (link(building.c_str(), path.c_str()) != 0) {
        const int err = errno;
        fs::remove(building, ec);
        if (err == EEXIST)
            return fail(error, path + " already exists; it is left as it is");
        return fail(error, path + ": " + std::strerror(err));
    }
    // Removes only the temporary name; the database stays under `path` through the link made
    // above.
    fs::remove(building, ec);
    return true;
}

namespace {

// A value that PLOVAN.INI can hold and the programs read back whole.
bool settingsValueFits(const std::string& value, std::string* error)
{
    // A value must survive the round trip through Shift-JIS unchanged and fit in 255 bytes of
    // Shift-JIS.
    if (FromSjis(ToSjis(value)) != value)
        return fail(error, "\"" + value + "\" cannot be written in Shift-JIS");
    if (SjisByteLen(value) > 255)
        return fail(error, "\"" + value + "\" is longer than a settings value may be (255 bytes)");
    return true;
}

// The script writes one tab-separated line per call (time, file argument, that file's size or 0 if
// it is missing) to nohinform.log in the script's own folder.
const char* const kFormScript =
    "#!/bin/sh\n"
    "# Stand-in for the delivery-slip form program of the demo installation:\n"
    "# notes each hand-over (time, merged data file, its size in bytes) in\n"
    "# nohinform.log beside this script.\n"
    "log=\"$(dirname \"$0\")/nohinform.log\"\n"
    "if [ -f \"$1\" ]; then size=$(wc -c < \"$1\" | tr -d ' '); else size=0; fi\n"
    "printf '%s\\t%s\\t%s\\n' \"$(date '+%Y-%m-%d %H:%M:%S')\" \"$1\" \"$size\" >> \"$log\"\n";

} // namespace

bool WriteDemoSettings(const std::string& dir, std::string* error)
{
    std::error_code ec;
    // Creating a folder that already exists is not an error; only a set error code stops here.
    fs::create_directories(dir, ec);
    if (ec)
        return fail(error, dir + ": " + ec.message());

    const std::string ini = dir + "/" + kDemoSettingsName;
    const std::string form = dir + "/" + kDemoFormProgramName;
    // Every setting goes through the same fit check and the same write, in the order listed.
    const std::pair<const char*, std::pair<const char*, std::string>> values[] = {
        {"PATH", {"DBPATH", dir}},
        {"SORT", {"SHP", "12345"}},
        {"FORM", {"EXEPATH", form}},
        {"FORM", {"NouhinData", kDemoMergedDataName}},
    };
    // Every value is checked before any is written, so a value that does not fit leaves the
    // settings file as it was.
    for (const auto& [section, kv] : values) {
        if (!settingsValueFits(kv.second, error))
            return false;
    }
    for (const auto& [section, kv] : values) {
        // A return of 0 from PutIniValue means the value was not written.
        if (PutIniValue(ini, section, kv.first, kv.second) == 0)
            return fail(error, ini + ": cannot write [" + section + "] " + kv.first);
    }

    {
        // The script is rewritten from the start each time.
        std::ofstream out(form, std::ios::binary | std::ios::trunc);
        out << kFormScript;
        out.close();
        // The stream is tested after close(), so a failure to flush the script is caught as well.
        if (!out)
            return fail(error, form + ": cannot be written");
    }
    // The script needs execute permission to be run as the form program.
    if (chmod(form.c_str(), 0755) != 0)
        return fail(error, form + ": " + std::strerror(errno));

    // Customer C006 has no folder, since none of its file kinds is set. The others' EDI files and
    // the save folder point into these.
    for (const char* sub : {"edi/C001", "edi/C002", "edi/C003", "edi/C004", "edi/C005", "edi/warehouse", "save"}) {
        fs::create_directories(dir + "/" + sub, ec);
        if (ec)
            return fail(error, dir + "/" + sub + ": " + ec.message());
    }
    return true;
}

bool CreateDemoInstallation(const std::string& dirArg, std::string* error)
{
    if (dirArg.empty())
        return fail(error, "no folder given");
    std::error_code ec;
    // The path is made absolute and normalised, so the folder stored in the settings and in the
    // database does not depend on the current directory.
    std::string dir = fs::absolute(fs::path(dirArg), ec).lexically_normal().string();
    if (ec)
        return fail(error, dirArg + ": " + ec.message());
    // Trailing slashes are dropped so paths built with "/" have no doubled separator. The root "/"
    // is kept as it is.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();

    const std::string db = dir + "/" + kDemoDatabaseName;
    // This check comes before any file is written, so an existing installation's settings and form
    // script are not overwritten.
    if (fs::exists(fs::symlink_status(db, ec)))
        return fail(error, db + " already exists; it is left as it is");
    // The form path is the longest settings value here. Checking it first stops a folder whose
    // name cannot go into the settings before anything is created.
    if (!settingsValueFits(dir + "/" + kDemoFormProgramName, error))
        return false;
    if (!WriteDemoSettings(dir, error))
        return false;
    return CreateDemoDatabase(db, dir, DatabaseConnectString(), error);
}

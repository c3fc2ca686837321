// A fresh encrypted database with the schema, filled by the test through
// the demo-data inserters, opened as the process's database of the program
// whose run the test drives (the change program's confirm run, the entry
// program's registration, the re-creation); output folders in the test's
// temporary folder. Each program's tests derive their own fixture from it.
#pragma once

#include "DemoData.h"
#include "DemoRows.h"
#include "MsgBox.h"
#include "TempDatabase.h"
#include "EveryCrashState.h"
#include "bDAO.h"
#include "bEdiWriters.h"
#include "bFileIO.h"
#include "bListRow.h"
#include "bStartup.h"
#include "bValue.h"
#include "NohinHandOver.h"
#include "OtherProgram.h"
#include "ProgramEnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

inline const std::string kListRunConnect = ";PWD=Confirm-Test-7";

// A value as the run's tests compare it ("<null>" for Null, numbers as
// decimals).
inline std::string VariantTextOf(const Variant& v)
{
    if (v.isNull())
        return "<null>";
    if (v.isNumber())
        return DecimalText(v.toDouble());
    return v.toString();
}

// A program ended from outside inside a row, as the tests of each write
// run name it: its transaction numbered `row` (from 1, in the order they
// begin), the `nth` time that transaction comes to `step`, by `signal`.
struct EndedRowCase {
    const char* name;
    int row;
    RowStep step;
    int nth;
    int signal;
};

inline void PrintTo(const EndedRowCase& c, std::ostream* os) { *os << c.name; }

class ListRunDb : public TempDatabase {
protected:
    // programId: the program the test runs as (QV030104, QV030102, QV030601).
    explicit ListRunDb(std::string programId) : programId_(std::move(programId)) {}

    // Fills the database before it is opened.
    virtual void Populate(DbConnection& db) = 0;

    void SetUp() override
    {
        path = dir.file("QVDB0010.MDB");
        ASSERT_NO_FATAL_FAILURE(CreateTempDatabase(path, kListRunConnect, false, [this](DbConnection& conn) {
            std::string error;
            ASSERT_TRUE(CreateDemoSchema(conn, &error)) << error;
            Populate(conn);
        }));
        OpenDb();
        SetProgramId(programId_);
        MsgBoxService::clear();
        DeliveryFileWritten = false;
    }
    void TearDown() override
    {
        TempDatabase::TearDown();
        SetProgramId("");
        InitCompanyInfo(CompanyInfo);
        MsgBoxService::clear();
    }

    void OpenDb()
    {
        ASSERT_TRUE(DBOpen(path, false, kListRunConnect));
        ASSERT_TRUE(LoadCompanyInfo());
    }

    // Runs a native statement on a second connection (triggers, drops).
    void Native(const std::string& sql)
    {
        auto conn = DbConnection::Open(path, false, kListRunConnect);
        ASSERT_TRUE(conn);
        ASSERT_TRUE(conn->ExecuteNative(sql)) << sql;
        ASSERT_TRUE(conn->Close());
    }

    static void Ok(bool ok, const std::string& error) { ASSERT_TRUE(ok) << error; }

    // ---- the fixture's rows (DemoRows.h) ----

    // A customer "得意先" of VAN code VAN-<code>, writing into the paths
    // given.
    static DemoCustomer RunCustomer(const std::string& custCD, const std::string& shpPath = {},
                                    const std::string& nohinPath = {})
    {
        return CustomerOf(custCD, "得意先", "VAN-" + custCD, shpPath, nohinPath);
    }
    // The customer's product H1 "PART" (our code ACC-1) at 20.
    static DemoProduct RunProduct(const std::string& custCD) { return ProductOf(custCD, "H1", "PART", "ACC-1", 20); }
    // An order of the customer's RunProduct (basic method) of the order
    // lines given, each {instruction, shipment line}.
    static DemoOrder RunOrder(const std::string& custCD, double accNo, const std::string& odrNo,
                              const std::vector<std::pair<double, DemoShipment>>& lines, double accVal = 0)
    {
        DemoOrder o = OrderOf(RunProduct(custCD), accNo, 0, odrNo, {});
        o.accVal = accVal;
        for (const auto& [indVal, shipment] : lines)
            o.lines.push_back(OrderLineOf(indVal, {shipment}));
        return o;
    }

    // The company (slip counter 500), customer C1 with its shipment-
    // information file (2G) and delivery file (999G) at the paths given,
    // and its product H1 at 20: the one customer of the tests of several
    // desks.
    static void InsertCustomerC1(DbConnection& db, const std::string& shpPath, const std::string& nohPath)
    {
        Add(db, CompanyWithSlip(500));
        Add(db, RunCustomer("C1", shpPath, nohPath));
        Add(db, RunProduct("C1"));
    }
    // An order of C1 (RunOrder).
    static void InsertOrderC1(DbConnection& db, double accNo, const std::string& odrNo,
                              const std::vector<std::pair<double, DemoShipment>>& lines, double accVal = 0)
    {
        Add(db, RunOrder("C1", accNo, odrNo, lines, accVal));
    }

    // C1's orders 10000 + i (i below `orders`, ODR<i>) of one order line of
    // 10 holding shipmentOf(i), in one transaction.
    static void InsertOrdersC1(DbConnection& db, int orders, const std::function<DemoShipment(int i)>& shipmentOf)
    {
        ASSERT_TRUE(db.ExecuteNative("BEGIN"));
        for (int i = 0; i < orders; ++i)
            InsertOrderC1(db, 10000 + i, "ODR" + std::to_string(i), {{10, shipmentOf(i)}});
        ASSERT_TRUE(db.ExecuteNative("COMMIT"));
    }

    // The five orders of the failure tests: the company (slip counter 500);
    // customers C1 and C3, each writing into files of its own in the test's
    // folder (SHP-<code>.TXT, NOH-<code>.TXT; C3 its order forms into
    // FORM-C3.TXT too), each with its RunProduct; orders 1001 * i (i from 1
    // to 5, ODR-<i>, taken 2024-11-01; 3003 C3's, the others C1's) of one
    // order line of 10 holding the line shipmentOf(i).
    void PopulateFiveOrders(DbConnection& db, const std::function<DemoShipment(int i)>& shipmentOf)
    {
        Add(db, CompanyWithSlip(500));
        for (const std::string cust : {"C1", "C3"}) {
            DemoCustomer c = RunCustomer(cust, dir.file("SHP-" + cust + ".TXT"), dir.file("NOH-" + cust + ".TXT"));
            if (cust == "C3") {
                c.formOdrMSGFlg = 5;
                c.formOdrMSG = dir.file("FORM-C3.TXT");
            }
            Add(db, c);
            Add(db, RunProduct(cust));
        }
        for (int i = 1; i <= 5; ++i) {
            DemoOrder o = RunOrder(i == 3 ? "C3" : "C1", 1001 * i, "ODR-" + std::to_string(i), {{10, shipmentOf(i)}});
            o.accDate = "20241101";
            Add(db, o);
        }
    }

    // Starts `run` in a program of its own on this database (closed here
    // first) and kills it once `file` holds `records` records of 1440 bytes,
    // so that the kill falls inside the rows after them; then opens the
    // database again. `status` is the child's, as WaitChild gives it.
    void RunInChildAndKill(const std::string& file, int records, const std::function<void()>& run, int& status)
    {
        DBClose();
        const pid_t child = StartChild([&] {
            if (!DBOpen(path, false, kListRunConnect) || !LoadCompanyInfo())
                return 3;
            run();
            return 0;
        });
        ASSERT_GT(child, 0);
        status = KillOnceFileHolds(child, file, static_cast<std::size_t>(records) * 1440);
        OpenDb();
    }

    // Where a test ends a program inside a row: the `nth` time (from 1) that
    // the program's transaction numbered `row` (from 1, in the order they
    // begin) comes to `step`.
    struct RowEnd {
        int row;
        RowStep step;
        int nth = 1;
    };

    // Starts `run` in a program of its own on this database (closed here
    // first), which is sent `signal` at `at`: SIGKILL ends it there as a
    // kill or a power failure would, SIGTERM and the like reach the
    // program's own handling of them. Then opens the database again.
    // `status` is the child's, as WaitChild gives it.
    void RunInChildAndEndAt(const RowEnd& at, int signal, const std::function<void()>& run, int& status)
    {
        DBClose();
        const pid_t child = StartChild([&] {
            InstallEndOnSignals();
            int row = 0, seen = 0;
            SetRowStepHookForTest([&](RowStep step) {
                if (step == RowStep::Begun) {
                    ++row;
                    seen = 0;
                }
                if (row == at.row && step == at.step && ++seen == at.nth)
                    raise(signal);
            });
            if (!DBOpen(path, false, kListRunConnect) || !LoadCompanyInfo())
                return 3;
            run();
            return 0;
        });
        ASSERT_GT(child, 0);
        status = WaitChild(child);
        OpenDb();
    }

    // ---- what the run left ----

    // The records of a file of records of `length` bytes and CR LF, each
    // without its CR LF; a file that holds anything else fails the test.
    static std::vector<std::string> Records(const std::string& path, std::size_t length)
    {
        const std::string bytes = std::filesystem::exists(path) ? ReadFileBytes(path) : std::string();
        std::vector<std::string> records;
        for (std::size_t at = 0; at < bytes.size(); at += length + 2) {
            EXPECT_EQ(bytes.substr(at + length, 2), "\r\n") << path << " at byte " << at;
            records.push_back(bytes.substr(at, length));
        }
        return records;
    }
    // The numbers the records begin with (`digits` characters), in file order.
    static std::vector<long long> LeadingNumbers(const std::vector<std::string>& records, std::size_t digits)
    {
        std::vector<long long> numbers;
        for (const std::string& r : records)
            numbers.push_back(std::stoll(r.substr(0, digits)));
        return numbers;
    }
    // 1, 2, ... n.
    static std::vector<long long> OneTo(std::size_t n)
    {
        std::vector<long long> v;
        for (std::size_t i = 1; i <= n; ++i)
            v.push_back(static_cast<long long>(i));
        return v;
    }
    // The notes of rows left beside the files in the test's folder.
    std::vector<std::string> RowNotesLeft() const
    {
        std::vector<std::string> notes;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(".qvrow.", 0) == 0)
                notes.push_back(e.path().filename().string());
        return notes;
    }

    // ---- every state a power cut could leave ----

    // Runs `run` in this program, its changes to the disk under `folder`
    // traced, and checks the next program's start on each state a power
    // cut could have left (EveryCrashState.h); the database is open again
    // after. Returns how many states were checked.
    int CheckEveryCrashState(const std::string& folder, const std::vector<std::string>& paths,
                             const std::function<void()>& run, const RowSplit& split,
                             const std::function<std::vector<bool>()>& committed)
    {
        const int states = ::CheckEveryCrashState(path, kListRunConnect, folder, paths, run, split, committed);
        OpenDb();
        return states;
    }

    // Each named file of the test's folder byte for byte, or its absence.
    std::vector<std::string> FilesNamed(std::initializer_list<const char*> names) const
    {
        std::vector<std::string> all;
        for (const char* f : names) {
            const std::string file = dir.file(f);
            all.push_back(std::string(f) + "=" + (std::filesystem::exists(file) ? ReadFileBytes(file) : "(none)"));
        }
        return all;
    }
    // The records in a file of records of `length` bytes and CR LF.
    static int RecordCount(const std::string& path, std::size_t length)
    {
        return static_cast<int>(ReadFileBytes(path).size() / (length + 2));
    }
    // Everything a run may change: the orders, the slip counter and the files.
    static std::vector<std::string> RunState(std::initializer_list<double> orders,
                                             std::initializer_list<std::string> files)
    {
        std::vector<std::string> all;
        for (double accNo : orders)
            for (auto& r : OrderState(accNo))
                all.push_back(r);
        all.push_back("slip=" + Value("SELECT ShpDenNo FROM QVMT0010"));
        for (const std::string& f : files)
            all.push_back(f + "=" + ReadFileBytes(f));
        return all;
    }

    // One value as text ("" for no row).
    static std::string Value(const std::string& sql)
    {
        Variant v;
        bool found = false;
        EXPECT_TRUE(DBScalar(sql, v, &found)) << sql;
        return found ? VariantTextOf(v) : "";
    }

    // The order's ShpVal, ZanVal and ShpSts and its order line's ShpVal,
    // as "a/b/c/d"; `where` picks the order.
    static std::string OrderTotals(const std::string& where)
    {
        return Values("QVAC0010", {"ShpVal", "ZanVal", "ShpSts"}, where) + "/"
               + Value("SELECT ShpVal FROM QVAC0020" + where);
    }

    // The columns of a table's row as "a/b/c", each "" for no row.
    static std::string Values(const std::string& table, std::initializer_list<const char*> columns,
                              const std::string& where)
    {
        std::string out;
        bool first = true;
        for (const char* c : columns) {
            out += (first ? "" : "/") + Value(std::string("SELECT ") + c + " FROM " + table + where);
            first = false;
        }
        return out;
    }

    // Column name -> value text of the first row of a query.
    static std::map<std::string, std::string> RowMap(const std::string& sql)
    {
        std::map<std::string, std::string> m;
        RecordsetPtr rs = DBOpenRecordset(sql, true);
        EXPECT_TRUE(rs && !RsEOF(rs)) << sql;
        if (!rs || RsEOF(rs))
            return m;
        for (int i = 0; i < rs->FieldCount(); ++i)
            m[rs->FieldName(i)] = VariantTextOf(rs->Field(i));
        RsClose(rs);
        return m;
    }

    // Every column of `after` equals `before` with `changes` put in, and the
    // run's stamps of this program (the time only checked for its form).
    void ExpectRowChange(const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after, std::map<std::string, std::string> changes,
                         const std::string& what) const
    {
        changes.emplace("UpdPGName", programId_);
        changes.emplace("UpdDate", DemoToday());
        ASSERT_EQ(before.size(), after.size()) << what;
        for (const auto& [col, value] : after) {
            if (col == "UpdTime" && !changes.count(col)) {
                EXPECT_TRUE(std::regex_match(value, std::regex("[0-9]{6}"))) << what << " " << value;
                continue;
            }
            auto c = changes.find(col);
            const std::string expected = c != changes.end() ? c->second : before.at(col);
            EXPECT_EQ(value, expected) << what << " column " << col;
        }
    }

    // Every row of the query, each as "col=value|col=value...".
    static std::vector<std::string> Rows(const std::string& sql)
    {
        std::vector<std::string> out;
        RecordsetPtr rs = DBOpenRecordset(sql, true);
        EXPECT_TRUE(rs) << sql;
        if (!rs)
            return out;
        while (!RsEOF(rs)) {
            std::string line;
            for (int i = 0; i < rs->FieldCount(); ++i)
                line += rs->FieldName(i) + "=" + VariantTextOf(rs->Field(i)) + "|";
            out.push_back(line);
            RsMoveNext(rs);
        }
        RsClose(rs);
        return out;
    }

    // Everything the run may change for one order.
    static std::vector<std::string> OrderState(double accNo)
    {
        const std::string k = " WHERE AccNo = " + DecimalText(accNo);
        std::vector<std::string> all;
        for (const char* t : {"QVAC0010", "QVAC0020", "QVSP0010", "QVSP0012", "QVSP0022", "QVUA0010"}) {
            std::string order = std::string(t) == "QVAC0010" ? "" : " ORDER BY 2, 3";
            if (std::string(t) == "QVSP0012" || std::string(t) == "QVSP0022")
                order = " ORDER BY 1, 2, 3";
            if (std::string(t) == "QVUA0010")
                order = " ORDER BY 2, 3, 4";
            for (auto& r : Rows(std::string("SELECT * FROM ") + t + k + order))
                all.push_back(std::string(t) + ":" + r);
        }
        return all;
    }

    // The list row of a shipment line as the list loads it, with the state
    // and (for 変更) the edited dates and quantity.
    static ListRowValues LineRowValues(double accNo, int accSubNo, int shpSubNo, const std::string& state,
                                       double newQty = -1, const std::string& shpDate = "",
                                       const std::string& arvDate = "")
    {
        ListRowValues v;
        RecordsetPtr rs = DBOpenRecordset("SELECT * FROM QVSP0010 WHERE AccNo = " + DecimalText(accNo)
                                              + " AND AccSubNo = " + std::to_string(accSubNo)
                                              + " AND ShpSubNo = " + std::to_string(shpSubNo),
                                          true);
        EXPECT_TRUE(rs && !RsEOF(rs));
        if (!rs || RsEOF(rs))
            return v;
        auto txt = [&](const char* c) { return VariantTextOf(rs->Field(c)); };
        v[ColShpKBN] = Variant(txt("ShpKBN"));
        v[ColPayKeyNo] = Variant(txt("PayKeyNo"));
        v[ColAccHinCD] = Variant(txt("AccHinCD"));
        v[ColLimDate] = Variant(txt("LimDate"));
        v[ColIndVal] = Variant(txt("IndVal"));
        v[ColZanVal] = Variant(std::string("0"));
        v[ColShpDate] = Variant(shpDate.empty() ? txt("ShpDate") : shpDate);
        v[ColArvExpDate] = Variant(arvDate.empty() ? txt("ArvExpDate") : arvDate);
        v[ColShpVal] = Variant(newQty < 0 ? txt("ShpVal") : DecimalText(newQty));
        v[ColAccNo] = Variant(accNo);
        v[ColAccSubNo] = Variant(static_cast<double>(accSubNo));
        v[ColShpSubNo] = Variant(std::to_string(shpSubNo));
        v[ColOrgShpKBN] = Variant(txt("ShpKBN"));
        v[ColOrgPayKeyNo] = Variant(txt("PayKeyNo"));
        v[ColOrgShpDate] = Variant(txt("ShpDate"));
        v[ColOrgArvExpDate] = Variant(txt("ArvExpDate"));
        v[ColOrgShpVal] = Variant(txt("ShpVal"));
        v[ColRemainInd] = Variant(std::string("0"));
        v[ColCustCD] = Variant(txt("CustCD"));
        v[ColPayDstCD] = Variant(txt("PayDstCD"));
        v[ColSrcShpSubNo] = Variant(static_cast<double>(shpSubNo));
        v[ColRowState] = Variant(state);
        RsClose(rs);
        return v;
    }

private:
    std::string programId_;
};

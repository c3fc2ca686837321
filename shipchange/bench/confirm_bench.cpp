// Timing of the confirm run: 1,000 selected rows (half 取消, half 変更) of
// 1,000 shipped lines with shipment- and delivery-information output on,
// next to the floor of the same writes done bare (each row's statements in
// its transactions and its records appended, without the reads, look-ups
// and record builds the run does). Each iteration starts from a fresh copy
// of the same database; only the run itself is timed.
//
// Run: build/shipchange/bench/confirm_bench
#include "DemoData.h"
#include "../tests/ShippedDemoLine.h"
#include "MsgBox.h"
#include "bConfirmRun.h"
#include "bConfirmState.h"
#include "bDAO.h"
#include "bEdiWriters.h"
#include "bFileIO.h"
#include "bStartup.h"
#include "bValue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 1000;
const std::string kConnect = ";PWD=Confirm-Bench";

struct Paths {
    fs::path dir = fs::temp_directory_path() / ("confirm_bench_" + std::to_string(getpid()));
    std::string templ = (dir / "TEMPLATE.MDB").string();
    std::string db = (dir / "QVDB0010.MDB").string();
    std::string shp = (dir / "SHP.TXT").string();
    std::string nohin = (dir / "NOH.TXT").string();
};
const Paths& P()
{
    static Paths p;
    return p;
}

bool MakeTemplate()
{
    fs::create_directories(P().dir);
    if (!DBCreateDatabase(P().templ, kConnect))
        return false;
    auto db = DbConnection::Open(P().templ, false, kConnect);
    std::string e;
    if (!db || !CreateDemoSchema(*db, &e))
        return false;
    DemoCompany co;
    co.shpDenNo = 500;
    DemoCustomer c;
    c.custCD = "C1";
    c.vanCD = "VAN1";
    c.shpInfKBN = 4;
    c.shpInfPath = P().shp;
    c.nohinKBN = 5;
    c.nohinPath = P().nohin;
    DemoProduct p;
    p.custCD = "C1";
    p.hinCD = "H1";
    p.accTan = 20;
    bool ok = InsertDemoCompany(*db, co, &e) && InsertDemoCustomer(*db, c, &e) && InsertDemoProduct(*db, p, &e)
              && db->ExecuteNative("BEGIN");
    for (int i = 0; ok && i < kRows; ++i) {
        DemoOrder o;
        o.accNo = 100000 + i;
        o.custCD = "C1";
        o.hinCD = "H1";
        o.odrNo = "ODR" + std::to_string(i);
        o.unitPrice = 20;
        o.odrType = 0;
        DemoOrderLine l;
        l.indVal = 10;
        l.limDate = "20241110";
        DemoShipment s = ShippedDemoLine("K" + std::to_string(i));
        s.attachedRows = 1;
        s.bookSales = true;
        l.shipments = {s};
        o.lines = {l};
        ok = InsertDemoOrder(*db, o, &e);
    }
    ok = ok && db->ExecuteNative("COMMIT");
    if (!ok)
        std::fprintf(stderr, "template: %s\n", e.c_str());
    return db->Close() && ok;
}

bool FreshCopy()
{
    DBClose();
    fs::remove(P().shp);
    fs::remove(P().nohin);
    fs::copy_file(P().templ, P().db, fs::copy_options::overwrite_existing);
    return DBOpen(P().db, false, kConnect) && LoadCompanyInfo();
}

std::vector<ConfirmRow> SelectedRows()
{
    std::vector<ConfirmRow> rows;
    RecordsetPtr rs = DBOpenRecordset("SELECT * FROM QVSP0010 ORDER BY AccNo", true);
    int n = 0;
    while (!RsEOF(rs)) {
        ConfirmRow r;
        r.gridRow = ++n;
        ListRowValues& v = r.values;
        auto t = [&](const char* c) { return Variant(rs->Field(c).toString()); };
        const bool change = n % 2 == 0;
        v[ColShpKBN] = Variant(std::string("1"));
        v[ColPayKeyNo] = t("PayKeyNo");
        v[ColLimDate] = t("LimDate");
        v[ColShpDate] = change ? Variant(std::string("20241112")) : t("ShpDate");
        v[ColArvExpDate] = change ? Variant(std::string("20241113")) : t("ArvExpDate");
        v[ColShpVal] = Variant(std::string(change ? "6" : "10"));
        v[ColAccNo] = Variant(rs->Field("AccNo").toDouble());
        v[ColAccSubNo] = Variant(1.0);
        v[ColShpSubNo] = Variant(std::string("1"));
        v[ColOrgShpKBN] = Variant(std::string("1"));
        v[ColOrgPayKeyNo] = t("PayKeyNo");
        v[ColOrgShpDate] = t("ShpDate");
        v[ColOrgArvExpDate] = t("ArvExpDate");
        v[ColOrgShpVal] = Variant(std::string("10"));
        v[ColCustCD] = Variant(std::string("C1"));
        v[ColSrcShpSubNo] = Variant(1.0);
        v[ColRowState] = Variant(std::string(change ? "1" : "0"));
        rows.push_back(r);
        RsMoveNext(rs);
    }
    RsClose(rs);
    return rows;
}

void BM_ConfirmRun(benchmark::State& state)
{
    for (auto _ : state) {
        if (!FreshCopy()) {
            state.SkipWithError("fresh copy");
            return;
        }
        std::vector<ConfirmRow> rows = SelectedRows();
        ConfirmSetup setup;
        setup.writers = ChangeProgramEdiWriters();
        setup.company.CloseDay = CompanyInfo.CloseDay;
        setup.company.TaxPer = CompanyInfo.TaxPer;
        MsgBoxService::clear();
        const auto t0 = std::chrono::steady_clock::now();
        const ConfirmOutcome out = ExecuteConfirm(rows, setup);
        const auto t1 = std::chrono::steady_clock::now();
        if (!out.completed || out.rowsProcessed != kRows) {
            state.SkipWithError("run stopped");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["rows"] = kRows;
}

// One record appended the way the writers append: open, hold, append, close.
bool Append(const std::string& path, const std::string& record)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (fd < 0)
        return false;
    bool ok = flock(fd, LOCK_EX | LOCK_NB) == 0
              && write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    close(fd);
    return ok;
}

// The run's writes without its reads: per row the cancellation's statements
// and shipment-information record in one transaction, and for a 変更 row the
// re-shipment's statements and its two records in a second one.
void BM_BareStatementsAndAppends(benchmark::State& state)
{
    const std::string shpRec = std::string(1438, 'S') + "\r\n";
    const std::string nohinRec = std::string(2000, 'N') + "\r\n";
    for (auto _ : state) {
        if (!FreshCopy()) {
            state.SkipWithError("fresh copy");
            return;
        }
        const std::string stamp = ", UPDPGNAME = 'QV030104', UPDDATE = '20241201', UPDTIME = '120000'";
        const auto t0 = std::chrono::steady_clock::now();
        bool ok = true;
        for (int i = 0; ok && i < kRows; ++i) {
            const std::string acc = std::to_string(100000 + i);
            const std::string w = " WHERE AccNo = " + acc + " AND DPOFLG = 0";
            const std::string lw = " WHERE AccNo = " + acc + " AND AccSubNo = 1 AND ShpSubNo = 1 AND DPOFLG = 0";
            const bool change = i % 2 == 1;
            ok = DBBeginTrans() && Append(P().shp, shpRec)
                 && DBExecute("INSERT INTO QVUA0010 (AccNo, AccSubNo, ShpSubNo, SeqNo, UriVal, UriKin) VALUES (" + acc
                              + ", 1, 1, 2, -10, -200)")
                 && DBExecute("UPDATE QVAC0010 SET SHPVAL = 0, ZANVAL = 10, SHPSTS = 1" + stamp + w)
                 && DBExecute("UPDATE QVAC0020 SET SHPVAL = 0" + stamp + " WHERE AccNo = " + acc
                              + " AND AccSubNo = 1 AND DPOFLG = 0")
                 && DBExecute("UPDATE QVSP0010 SET SHPSTS = 1, PayKeyNo = 'K', PayKeySubNo = 0, AnsVal = 10, "
                              "PrintFlg = 0, RSV3 = '0'" + stamp + lw)
                 && DBExecute("DELETE FROM QVSP0012 WHERE AccNo = " + acc + " AND AccSubNo = 1 AND ShpSubNo = 1")
                 && DBCommitTrans();
            if (ok && change)
                ok = DBBeginTrans()
                     && DBExecute("UPDATE QVSP0010 SET SHPKBN = 1, SHPDATE = '20241112', ARVEXPDATE = '20241113', "
                                  "Tan = 20, GaiTan = 0, ShpKin = 120, GaiKin = 0, SHPVAL = 6" + stamp + lw)
                     && DBExecute("UPDATE QVAC0010 SET SHPVAL = 6, ZANVAL = 4, SHPSTS = 2" + stamp + w)
                     && DBExecute("UPDATE QVAC0020 SET SHPVAL = 6" + stamp + " WHERE AccNo = " + acc
                                  + " AND AccSubNo = 1 AND DPOFLG = 0")
                     && DBExecute("UPDATE QVMT0010 SET ShpDenNo = ShpDenNo + 1")
                     && DBExecute("UPDATE QVSP0010 SET PayKeyNo = 'K', BUNoKBN = '2', AnsVal = 0, SHPNo = 501, "
                                  "SHPSTS = 3, SHPKin = 120" + stamp + lw)
                     && DBExecute("INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, ShpVal, ShpSts) VALUES (" + acc
                                  + ", 2, 1, 4, 1)")
                     && Append(P().shp, shpRec)
                     && DBExecute("INSERT INTO QVUA0010 (AccNo, AccSubNo, ShpSubNo, SeqNo, UriVal, UriKin) VALUES ("
                                  + acc + ", 1, 1, 3, 6, 120)")
                     && Append(P().nohin, nohinRec) && DBCommitTrans();
        }
        const auto t1 = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("bare write failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["rows"] = kRows;
}

BENCHMARK(BM_ConfirmRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareStatementsAndAppends)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    MsgBoxService::setTestMode(true);
    SetProgramId("QV030104");
    if (!MakeTemplate()) {
        std::fprintf(stderr, "could not build the fixture database\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DBClose();
    std::error_code ec;
    fs::remove_all(P().dir, ec);
    return 0;
}

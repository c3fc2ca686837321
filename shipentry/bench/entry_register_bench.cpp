// Timing of the entry program's registration run.
//
// BM_RegistrationRun: 1,000 selected rows of 1,000 unshipped lines of
// item-added orders (half in yen, half in a foreign currency; half leaving
// a remainder line), each registered with its sales row and both EDI
// records, next to BM_BareStatementsAndAppends, the floor of the same
// writes done bare (each row's statements in its transaction and its two
// records appended, without the reads, look-ups and record builds the run
// does). Target: at most 2x.
//
// BM_ValidateUnselectedRows: a run over 10,000 unselected, unchanged rows
// (every row is checked, nothing is written), next to BM_BareLookups, the
// same look-ups (the order's product) run bare. Target: at most 3x.
//
// Each iteration starts from a fresh copy of the same database; only the
// run itself is timed. The counter cpu_ms is the processor time of that
// part: compare it too when other work on the machine slows the disk.
//
// Run: build/shipentry/bench/entry_register_bench
#include "DemoData.h"
#include "MsgBox.h"
#include "bDAO.h"
#include "bEdiWriters.h"
#include "bRegistration.h"
#include "bStartup.h"
#include "bValue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 1000;
constexpr int kValidateRows = 10000;
const std::string kConnect = ";PWD=Entry-Bench";

struct Paths {
    fs::path dir = fs::temp_directory_path() / ("entry_register_bench_" + std::to_string(getpid()));
    std::string registerTemplate = (dir / "REGISTER.MDB").string();
    std::string validateTemplate = (dir / "VALIDATE.MDB").string();
    std::string db = (dir / "QVDB0010.MDB").string();
    std::string shp = (dir / "SHP.TXT").string();
    std::string nohin = (dir / "NOH.TXT").string();
};
// Processor time of the process: the wall time of a run is mostly the
// disk's flushes at each commit, which other work on the machine stretches;
// this part is the run's own.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The processor time of the timed parts, per iteration, as a counter.
struct CpuMeter {
    double total = 0;
    int n = 0;
    double start = 0;
    void begin() { start = CpuSeconds(); }
    void end()
    {
        total += CpuSeconds() - start;
        ++n;
    }
    void report(benchmark::State& state) const
    {
        if (n > 0)
            state.counters["cpu_ms"] = total / n * 1000;
    }
};

const Paths& P()
{
    static Paths p;
    return p;
}

bool Masters(DbConnection& db, std::string& e)
{
    DemoCompany co;
    co.shpDenNo = 500;
    DemoCustomer c;
    c.custCD = "C1";
    c.vanCD = "VAN1";
    c.shpInfKBN = 4;
    c.shpInfPath = P().shp;
    c.nohinKBN = 5;
    c.nohinPath = P().nohin;
    bool ok = InsertDemoCompany(db, co, &e) && InsertDemoCustomer(db, c, &e);
    for (const char* curr : {"", "USD"}) {
        DemoProduct p;
        p.custCD = "C1";
        p.hinCD = "H1";
        p.hinName = "PART";
        p.currCD = curr;
        p.accTan = 20;
        ok = ok && InsertDemoProduct(db, p, &e);
    }
    return ok;
}

// `orders` orders of one order line of 10 and one unshipped line: odd
// orders in USD; quantity 4 (a remainder of 6 follows) for every other pair.
bool MakeTemplate(const std::string& path, int orders)
{
    fs::create_directories(P().dir);
    if (!DBCreateDatabase(path, kConnect))
        return false;
    auto db = DbConnection::Open(path, false, kConnect);
    std::string e;
    bool ok = db && CreateDemoSchema(*db, &e) && Masters(*db, e) && db->ExecuteNative("BEGIN");
    for (int i = 0; ok && i < orders; ++i) {
        DemoOrder o;
        o.accNo = 100000 + i;
        o.custCD = "C1";
        o.hinCD = "H1";
        o.hinName = "PART";
        o.odrNo = "ODR" + std::to_string(i);
        o.currCD = i % 2 == 1 ? "USD" : "";
        o.unitPrice = i % 2 == 1 ? 1.25 : 20;
        o.odrType = 1;
        DemoOrderLine l;
        l.indVal = 10;
        l.limDate = "20241110";
        DemoShipment s;
        s.shpVal = i % 4 < 2 ? 4 : 10;
        s.shpDate = "20241105";
        s.arvExpDate = "20241106";
        s.payKeyNo = "K" + std::to_string(i);
        l.shipments = {s};
        o.lines = {l};
        ok = InsertDemoOrder(*db, o, &e);
    }
    ok = ok && db->ExecuteNative("COMMIT");
    if (!ok)
        std::fprintf(stderr, "template: %s\n", e.c_str());
    return db && db->Close() && ok;
}

bool FreshCopy(const std::string& templ)
{
    DBClose();
    fs::remove(P().shp);
    fs::remove(P().nohin);
    fs::copy_file(templ, P().db, fs::copy_options::overwrite_existing);
    return DBOpen(P().db, false, kConnect) && LoadCompanyInfo();
}

// The list's rows as the entry list loads them.
std::vector<entry::EntryRow> ListedRows(bool selected)
{
    std::vector<entry::EntryRow> rows;
    RecordsetPtr rs = DBOpenRecordset("SELECT * FROM QVSP0010 ORDER BY AccNo", true);
    int n = 0;
    while (!RsEOF(rs)) {
        entry::EntryRow r;
        r.gridRow = ++n;
        r.selected = selected;
        ListRowValues& v = r.values;
        auto t = [&](const char* c) { return Variant(rs->Field(c).toString()); };
        v[ColShpKBN] = t("ShpKBN");
        v[ColPayKeyNo] = t("PayKeyNo");
        v[ColAccHinCD] = t("AccHinCD");
        v[ColLimDate] = t("LimDate");
        v[ColIndVal] = t("IndVal");
        v[ColShpDate] = t("ShpDate");
        v[ColArvExpDate] = t("ArvExpDate");
        v[ColShpVal] = t("ShpVal");
        v[ColAccNo] = Variant(rs->Field("AccNo").toDouble());
        v[ColAccSubNo] = Variant(rs->Field("AccSubNo").toDouble());
        v[ColShpSubNo] = t("ShpSubNo");
        v[ColOrgShpKBN] = t("ShpKBN");
        v[ColOrgPayKeyNo] = t("PayKeyNo");
        v[ColOrgShpDate] = t("ShpDate");
        v[ColOrgArvExpDate] = t("ArvExpDate");
        v[ColOrgShpVal] = t("ShpVal");
        v[ColCustCD] = t("CustCD");
        v[ColPayDstCD] = t("PayDstCD");
        v[ColSrcShpSubNo] = Variant(rs->Field("ShpSubNo").toDouble());
        v[ColRowState] = Variant(std::string("0"));
        rows.push_back(r);
        RsMoveNext(rs);
    }
    RsClose(rs);
    return rows;
}

entry::RegistrationSetup Setup()
{
    entry::RegistrationSetup s;
    s.writers = EntryProgramEdiWriters();
    s.company.CloseDay = CompanyInfo.CloseDay;
    s.company.TaxPer = CompanyInfo.TaxPer;
    return s;
}

void BM_RegistrationRun(benchmark::State& state)
{
    CpuMeter cpu;
    for (auto _ : state) {
        if (!FreshCopy(P().registerTemplate)) {
            state.SkipWithError("fresh copy");
            return;
        }
        std::vector<entry::EntryRow> rows = ListedRows(true);
        MsgBoxService::clear();
        cpu.begin();
        const auto t0 = std::chrono::steady_clock::now();
        const entry::RegistrationOutcome out = entry::RegisterShipments(rows, Setup());
        const auto t1 = std::chrono::steady_clock::now();
        cpu.end();
        if (!out.result || entry::RegisteredCount != kRows || entry::AddedCount != kRows / 2) {
            state.SkipWithError("run stopped");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["rows"] = kRows;
    cpu.report(state);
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

// The run's writes without its reads: per row one transaction with the
// order, order-line, slip-counter and line updates, the remainder line when
// there is one, the sales row and the two records.
void BM_BareStatementsAndAppends(benchmark::State& state)
{
    const std::string shpRec = std::string(1438, 'S') + "\r\n";
    const std::string nohinRec = std::string(2000, 'N') + "\r\n";
    CpuMeter cpu;
    for (auto _ : state) {
        if (!FreshCopy(P().registerTemplate)) {
            state.SkipWithError("fresh copy");
            return;
        }
        const std::string stamp = ", UpdPGName = 'QV030102', UpdDate = '20241201', UpdTime = '120000'";
        cpu.begin();
        const auto t0 = std::chrono::steady_clock::now();
        bool ok = true;
        for (int i = 0; ok && i < kRows; ++i) {
            const std::string acc = std::to_string(100000 + i);
            const bool part = i % 4 < 2;
            const std::string q = part ? "4" : "10";
            const std::string w = " WHERE AccNo = " + acc + " AND DpoFlg = 0";
            const std::string lw = " WHERE AccNo = " + acc + " AND AccSubNo = 1 AND ShpSubNo = 1 AND DpoFlg = 0";
            ok = DBBeginTrans()
                 && DBExecute("UPDATE QVAC0010 SET ShpVal = " + q + ", ZanVal = " + (part ? "6" : "0")
                              + ", ShpSts = " + (part ? "2" : "3") + stamp + w)
                 && DBExecute("UPDATE QVAC0020 SET ShpVal = " + q + stamp + " WHERE AccNo = " + acc
                              + " AND AccSubNo = 1 AND DpoFlg = 0")
                 && DBExecute("UPDATE QVMT0010 SET ShpDenNo = ShpDenNo + 1")
                 && DBExecute("UPDATE QVSP0010 SET PayKeyNo = 'K+001', BunoKBN = '2', BunoCount = 1, "
                              "PayKeySubNo = 1, ShpVal = " + q + ", Tan = 20, ShpKin = 80, GaiTan = 0, GaiKin = 0, "
                              "AnsVal = 0, AnsLimDate = '', ShpNo = 501, ShpSts = 3, PrintFlg = 0" + stamp + lw
                              + " AND ShpSts = 1")
                 && (!part
                     || DBExecute("INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, ShpVal, ShpSts, AnsVal) VALUES ("
                                  + acc + ", 2, 1, 6, 1, 6)"))
                 && DBExecute("INSERT INTO QVUA0010 (AccNo, AccSubNo, ShpSubNo, SeqNo, UriVal, UriKin) VALUES (" + acc
                              + ", 1, 1, 1, " + q + ", 80)")
                 && Append(P().nohin, nohinRec) && Append(P().shp, shpRec) && DBCommitTrans();
        }
        const auto t1 = std::chrono::steady_clock::now();
        cpu.end();
        if (!ok) {
            state.SkipWithError("bare write failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["rows"] = kRows;
    cpu.report(state);
}

void BM_ValidateUnselectedRows(benchmark::State& state)
{
    if (!FreshCopy(P().validateTemplate)) {
        state.SkipWithError("fresh copy");
        return;
    }
    std::vector<entry::EntryRow> rows = ListedRows(false);
    CpuMeter cpu;
    for (auto _ : state) {
        MsgBoxService::clear();
        cpu.begin();
        const auto t0 = std::chrono::steady_clock::now();
        const entry::RegistrationOutcome out = entry::RegisterShipments(rows, Setup());
        const auto t1 = std::chrono::steady_clock::now();
        cpu.end();
        if (out.stopped || out.result || rows.size() != kValidateRows) {
            state.SkipWithError("a row did not pass");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["rows"] = kValidateRows;
    cpu.report(state);
}

// The look-ups of the checks, bare: the order's product keys, then its
// product row, per row.
void BM_BareLookups(benchmark::State& state)
{
    if (!FreshCopy(P().validateTemplate)) {
        state.SkipWithError("fresh copy");
        return;
    }
    CpuMeter cpu;
    for (auto _ : state) {
        cpu.begin();
        const auto t0 = std::chrono::steady_clock::now();
        bool ok = true;
        for (int i = 0; ok && i < kValidateRows; ++i) {
            RecordsetPtr order = DBOpenRecordset(
                "Select CustCD, HinCD, HinName, CurrCD From QVAC0010 Where AccNo = " + std::to_string(100000 + i), true);
            ok = order && !RsEOF(order);
            if (!ok)
                break;
            const std::string sql = "Select * From QVMT0020 Where CustCD = '" + order->Field("CustCD").toString()
                                    + "' And HinCD = '" + order->Field("HinCD").toString() + "' And HinName = '"
                                    + order->Field("HinName").toString() + "' And CurrCD = '"
                                    + order->Field("CurrCD").toString() + "' And DpoFlg = 0";
            RsClose(order);
            RecordsetPtr product = DBOpenRecordset(sql, true);
            ok = product && !RsEOF(product);
            RsClose(product);
        }
        const auto t1 = std::chrono::steady_clock::now();
        cpu.end();
        if (!ok) {
            state.SkipWithError("look-up failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["rows"] = kValidateRows;
    cpu.report(state);
}

BENCHMARK(BM_RegistrationRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareStatementsAndAppends)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ValidateUnselectedRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareLookups)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    MsgBoxService::setTestMode(true);
    SetProgramId("QV030102");
    if (!MakeTemplate(P().registerTemplate, kRows) || !MakeTemplate(P().validateTemplate, kValidateRows)) {
        std::fprintf(stderr, "could not build the fixture databases\n");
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

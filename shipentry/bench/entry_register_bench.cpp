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
#include "ListBench.h"
#include "bEdiWriters.h"
#include "bRegistration.h"
#include "bValue.h"

#include <string>

namespace {

constexpr int kRows = 1000;
constexpr int kValidateRows = 10000;
const std::string kConnect = ";PWD=Entry-Bench";

struct Paths : RunBenchFolder {
    Paths() : RunBenchFolder("entry_register_bench") {}
    std::string registerTemplate = file("REGISTER.MDB");
    std::string validateTemplate = file("VALIDATE.MDB");
};
const Paths& P()
{
    static Paths p;
    return p;
}

// `orders` orders of one order line of 10 and one unshipped line: odd
// orders in USD; quantity 4 (a remainder of 6 follows) for every other pair.
bool MakeTemplate(const std::string& path, int orders)
{
    DemoCompany co;
    co.shpDenNo = 500;
    return MakeRunBenchDatabase(P(), path, kConnect, co, {RunBenchProduct("PART"), RunBenchProduct("PART", "USD")},
                                orders, [](int i) {
                                    DemoOrder o = RunBenchOrder(i, RunBenchShipment(i, i % 4 < 2 ? 4 : 10));
                                    o.hinName = "PART";
                                    o.currCD = i % 2 == 1 ? "USD" : "";
                                    o.unitPrice = i % 2 == 1 ? 1.25 : 20;
                                    o.odrType = 1;
                                    return o;
                                });
}

bool FreshCopy(const std::string& templ) { return FreshRunBenchCopy(P(), templ, kConnect); }

// The list's rows as the entry list loads them.
std::vector<entry::EntryRow> ListedRows(bool selected)
{
    return RunBenchRows<entry::EntryRow>([selected](int n, const ListRowValues& loaded) {
        entry::EntryRow r;
        r.gridRow = n;
        r.selected = selected;
        r.values = loaded;
        return r;
    });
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
    OnFreshCopies(state, P(), P().registerTemplate, kConnect, [&] {
        std::vector<entry::EntryRow> rows = ListedRows(true);
        MsgBoxService::clear();
        return TimeIteration(state, "run stopped", [&] {
            const entry::RegistrationOutcome out = entry::RegisterShipments(rows, Setup());
            return out.result && entry::RegisteredCount == kRows && entry::AddedCount == kRows / 2;
        }, &cpu);
    });
    state.counters["rows"] = kRows;
    cpu.report(state);
}

// The run's writes without its reads: per row one transaction with the
// order, order-line, slip-counter and line updates, the remainder line when
// there is one, the sales row and the two records.
void BM_BareStatementsAndAppends(benchmark::State& state)
{
    const std::string stamp = ", UpdPGName = 'QV030102', UpdDate = '20241201', UpdTime = '120000'";
    CpuMeter cpu;
    OnFreshCopies(state, P(), P().registerTemplate, kConnect, [&] {
        return TimeIteration(state, "bare write failed", [&] {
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
                         || DBExecute("INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, ShpVal, ShpSts, AnsVal) "
                                      "VALUES (" + acc + ", 2, 1, 6, 1, 6)"))
                     && DBExecute("INSERT INTO QVUA0010 (AccNo, AccSubNo, ShpSubNo, SeqNo, UriVal, UriKin) VALUES ("
                                  + acc + ", 1, 1, 1, " + q + ", 80)")
                     && AppendHeld(P().nohin, kBareDeliveryRecord) && AppendHeld(P().shp, kBareShipInfoRecord)
                     && DBCommitTrans();
            }
            return ok;
        }, &cpu);
    });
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
    ForEachIteration(state, [&] {
        MsgBoxService::clear();
        return TimeIteration(state, "a row did not pass", [&] {
            const entry::RegistrationOutcome out = entry::RegisterShipments(rows, Setup());
            return !out.stopped && !out.result && rows.size() == kValidateRows;
        }, &cpu);
    });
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
    ForEachIteration(state, [&] {
        return TimeIteration(state, "look-up failed", [&] {
            for (int i = 0; i < kValidateRows; ++i) {
                RecordsetPtr order = DBOpenRecordset(
                    "Select CustCD, HinCD, HinName, CurrCD From QVAC0010 Where AccNo = " + std::to_string(100000 + i),
                    true);
                if (!order || RsEOF(order))
                    return false;
                const std::string sql = "Select * From QVMT0020 Where CustCD = '" + order->Field("CustCD").toString()
                                        + "' And HinCD = '" + order->Field("HinCD").toString() + "' And HinName = '"
                                        + order->Field("HinName").toString() + "' And CurrCD = '"
                                        + order->Field("CurrCD").toString() + "' And DpoFlg = 0";
                RsClose(order);
                RecordsetPtr product = DBOpenRecordset(sql, true);
                const bool found = product && !RsEOF(product);
                RsClose(product);
                if (!found)
                    return false;
            }
            return true;
        }, &cpu);
    });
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
    return RunRunBenchmarks(argc, argv, "QV030102", P(), false, [] {
        return MakeTemplate(P().registerTemplate, kRows) && MakeTemplate(P().validateTemplate, kValidateRows);
    });
}

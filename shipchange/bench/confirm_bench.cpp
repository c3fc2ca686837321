// Timing of the confirm run: 1,000 selected rows (half 取消, half 変更) of
// 1,000 shipped lines with shipment- and delivery-information output on,
// next to the floor of the same writes done bare (each row's statements in
// its transactions and its records appended, without the reads, look-ups
// and record builds the run does). Each iteration starts from a fresh copy
// of the same database; only the run itself is timed.
//
// Run: build/shipchange/bench/confirm_bench
#include "../tests/ShippedDemoLine.h"
#include "ListBench.h"
#include "bConfirmRun.h"
#include "bConfirmState.h"
#include "bEdiWriters.h"
#include "bValue.h"

#include <string>

namespace {

constexpr int kRows = 1000;
const std::string kConnect = ";PWD=Confirm-Bench";

const RunBenchFolder& P()
{
    static RunBenchFolder p("confirm_bench");
    return p;
}
const std::string& Template()
{
    static const std::string t = P().file("TEMPLATE.MDB");
    return t;
}

bool MakeTemplate()
{
    DemoCompany co;
    co.shpDenNo = 500;
    return MakeRunBenchDatabase(P(), Template(), kConnect, co, {RunBenchProduct()}, kRows, [](int i) {
        DemoShipment s = ShippedDemoLine("K" + std::to_string(i));
        s.attachedRows = 1;
        s.bookSales = true;
        DemoOrder o = RunBenchOrder(i, s);
        o.odrType = 0;
        return o;
    });
}

// Every line listed and selected: odd rows 取消, even rows 変更 to 6 pieces
// shipping 2024-11-12.
std::vector<ConfirmRow> SelectedRows()
{
    return RunBenchRows<ConfirmRow>([](int n, const ListRowValues& loaded) {
        ConfirmRow r;
        r.gridRow = n;
        r.values = loaded;
        if (n % 2 == 0) {
            r.values[ColShpDate] = Variant(std::string("20241112"));
            r.values[ColArvExpDate] = Variant(std::string("20241113"));
            r.values[ColShpVal] = Variant(std::string("6"));
            r.values[ColRowState] = Variant(std::string("1"));
        }
        return r;
    });
}

void BM_ConfirmRun(benchmark::State& state)
{
    OnFreshCopies(state, P(), Template(), kConnect, [&] {
        std::vector<ConfirmRow> rows = SelectedRows();
        ConfirmSetup setup;
        setup.writers = ChangeProgramEdiWriters();
        setup.company.CloseDay = CompanyInfo.CloseDay;
        setup.company.TaxPer = CompanyInfo.TaxPer;
        MsgBoxService::clear();
        return TimeIteration(state, "run stopped", [&] {
            const ConfirmOutcome out = ExecuteConfirm(rows, setup);
            return out.completed && out.rowsProcessed == kRows;
        });
    });
    state.counters["rows"] = kRows;
}

// The run's writes without its reads: per row the cancellation's statements
// and shipment-information record in one transaction, and for a 変更 row the
// re-shipment's statements and its two records in a second one.
void BM_BareStatementsAndAppends(benchmark::State& state)
{
    const std::string stamp = ", UPDPGNAME = 'QV030104', UPDDATE = '20241201', UPDTIME = '120000'";
    OnFreshCopies(state, P(), Template(), kConnect, [&] {
        return TimeIteration(state, "bare write failed", [&] {
            bool ok = true;
            for (int i = 0; ok && i < kRows; ++i) {
                const std::string acc = std::to_string(100000 + i);
                const std::string w = " WHERE AccNo = " + acc + " AND DPOFLG = 0";
                const std::string lw = " WHERE AccNo = " + acc + " AND AccSubNo = 1 AND ShpSubNo = 1 AND DPOFLG = 0";
                const bool change = i % 2 == 1;
                ok = DBBeginTrans() && AppendHeld(P().shp, kBareShipInfoRecord)
                     && DBExecute("INSERT INTO QVUA0010 (AccNo, AccSubNo, ShpSubNo, SeqNo, UriVal, UriKin) VALUES ("
                                  + acc + ", 1, 1, 2, -10, -200)")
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
                         && AppendHeld(P().shp, kBareShipInfoRecord)
                         && DBExecute("INSERT INTO QVUA0010 (AccNo, AccSubNo, ShpSubNo, SeqNo, UriVal, UriKin) VALUES ("
                                      + acc + ", 1, 1, 3, 6, 120)")
                         && AppendHeld(P().nohin, kBareDeliveryRecord) && DBCommitTrans();
            }
            return ok;
        });
    });
    state.counters["rows"] = kRows;
}

BENCHMARK(BM_ConfirmRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareStatementsAndAppends)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return RunRunBenchmarks(argc, argv, "QV030104", P(), false, MakeTemplate); }

// What the list programs' benchmarks share: the list database of 10,000
// lines, the list's query over all of them, the List variables of a search
// of every customer, a block of grid rows selected, and the run benchmarks'
// folder, template database and fresh copies, and the list row of a line as
// the list loads it.
#pragma once

#include "BenchDb.h"
#include "DemoData.h"
#include "GridControl.h"
#include "MsgBox.h"
#include "bListRow.h"
#include "bSC030111.h"
#include "bShipList.h"
#include "bStartup.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// ---- the list benchmarks ----------------------------------------------------

constexpr int kListBenchOrders = 2000;
constexpr int kListBenchLinesPerOrder = 5;
constexpr int kListBenchRows = kListBenchOrders * kListBenchLinesPerOrder;

// 2,000 orders of 40 customers (C0..C39) with one order line and five lines
// each, every line of slip kind 2 to destination D1 at 120. orderValues(a)
// gives order a's "ZanVal,OdrType,ShpSts", lineValues(a, s) line s's
// "IndVal,ShpSts".
inline std::string ListBenchOrdersSql(const std::function<std::string(int a)>& orderValues,
                                      const std::function<std::string(int a, int s)>& lineValues)
{
    std::string sql;
    for (int a = 1; a <= kListBenchOrders; ++a) {
        const std::string acc = std::to_string(a);
        const std::string cust = "C" + std::to_string(a % 40);
        sql += "INSERT INTO QVAC0010 (AccNo, CustCD, AccDate, HinCD, HinName, PayDstCD, CurrCD, DpoFlg, ZanVal, "
               "OdrType, ShpSts) VALUES (" + acc + ",'" + cust + "','202401" + Two(1 + a % 28) +
               "','HIN','NAME','D1','',0," + orderValues(a) + ");";
        sql += "INSERT INTO QVAC0020 (AccNo, AccSubNo, LimDate, IndVal, ShpVal, DpoFlg) VALUES (" + acc +
               ",1,'20240201',100,60.25,0);";
        for (int s = 1; s <= kListBenchLinesPerOrder; ++s) {
            const std::string day = Two(1 + (a * 7 + s) % 28);
            sql += "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, OdrNo, CustCD, PayDstCD, LimDate, "
                   "PayKeyNo, AccHinCD, MFactNo, Tan, ShpVal, ShpDate, ArvExpDate, DenKBN, ShpKBN, "
                   "AnsLimUmu, DpoFlg, IndVal, ShpSts) VALUES (" + acc + "," + std::to_string(s) + ",1,'ODR-" +
                   std::to_string(a % 300) + "','" + cust + "','D1','202402" + day + "','PK" + acc + "-" +
                   std::to_string(s) + "','ITEM-" + std::to_string(a % 500) + "','MF" + std::to_string(a % 90) +
                   "',120," + std::to_string(1 + s) + ".5,'202401" + day + "','202401" + day + "',2,1,1,0," +
                   lineValues(a, s) + ");";
        }
    }
    return sql;
}

// The list's query over every customer's lines in the default order.
inline std::string ListBenchQuery(ShipmentListMode mode)
{
    ListConditions all;
    all.dateKind = "SHPDATE";
    return BuildShipmentListSql(all, {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"}, mode);
}

// The List variables of a first showing after a search of every customer.
inline void SetUpListBenchVariables()
{
    ListSQL.clear();
    ListCustCD.clear();
    ListDateKind = "SHPDATE";
    ListSortKeys = {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};
    ListFirstShow = VbTrue;
}

// The list's whole load timed, the query text built anew every time too
// (prepare(list) runs before each load); items_per_second is rows per
// second.
template <class Screen>
void TimeListLoad(benchmark::State& state, const std::function<void(Screen&)>& prepare = {})
{
    SetUpListBenchVariables();
    Screen list;
    for (auto _ : state) {
        ListSQL.clear();
        if (prepare)
            prepare(list);
        list.LoadShipmentList();
    }
    if (list.RowCount() != kListBenchRows)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kListBenchRows);
}

// Grid rows from..to selected as one block of whole rows.
inline void SelectRowBlock(GridControl* g, int from, int to)
{
    g->SetBlockMode(true);
    g->SetCol(1);
    g->SetCol2(kListColCount);
    g->SetRow(from);
    g->SetRow2(to);
    g->Action(GridAction::SelectBlock);
    g->SetBlockMode(false);
}

// ---- the run benchmarks ------------------------------------------------------

// The run benchmark's scratch folder: the database and its templates, and
// customer C1's shipment-information and delivery-information files.
struct RunBenchFolder {
    explicit RunBenchFolder(const std::string& name)
        : dir(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid())))
    {
    }
    std::string file(const std::string& name) const { return (dir / name).string(); }

    std::filesystem::path dir;
    std::string db = file("QVDB0010.MDB");
    std::string shp = file("SHP.TXT");
    std::string nohin = file("NOH.TXT");
};

// An order of customer C1's product H1 at 20: 100000 + i, ODR<i>, one order
// line of 10 due 2024-11-10 with the one shipment line given.
inline DemoOrder RunBenchOrder(int i, const DemoShipment& shipment)
{
    DemoOrder o;
    o.accNo = 100000 + i;
    o.custCD = "C1";
    o.hinCD = "H1";
    o.odrNo = "ODR" + std::to_string(i);
    o.unitPrice = 20;
    DemoOrderLine l;
    l.indVal = 10;
    l.limDate = "20241110";
    l.shipments = {shipment};
    o.lines = {l};
    return o;
}

// A line of `qty` shipping 2024-11-05, arriving the next day, under key K<i>.
inline DemoShipment RunBenchShipment(int i, double qty)
{
    DemoShipment s;
    s.shpVal = qty;
    s.shpDate = "20241105";
    s.arvExpDate = "20241106";
    s.payKeyNo = "K" + std::to_string(i);
    return s;
}

// A database of the demo schema at `path`: the company, customer C1 (VAN1)
// sending "2G" shipment information and "999G" delivery information into
// the folder's files, the products given and orderOf(0..orders-1), the
// orders in one transaction.
inline bool MakeRunBenchDatabase(const RunBenchFolder& folder, const std::string& path, const std::string& connect,
                                 const DemoCompany& company, const std::vector<DemoProduct>& products, int orders,
                                 const std::function<DemoOrder(int)>& orderOf)
{
    std::filesystem::create_directories(folder.dir);
    if (!DBCreateDatabase(path, connect))
        return false;
    auto db = DbConnection::Open(path, false, connect);
    std::string e;
    if (!db || !CreateDemoSchema(*db, &e))
        return false;
    DemoCustomer c;
    c.custCD = "C1";
    c.vanCD = "VAN1";
    c.shpInfKBN = 4;
    c.shpInfPath = folder.shp;
    c.nohinKBN = 5;
    c.nohinPath = folder.nohin;
    bool ok = InsertDemoCompany(*db, company, &e) && InsertDemoCustomer(*db, c, &e);
    for (const DemoProduct& p : products)
        ok = ok && InsertDemoProduct(*db, p, &e);
    ok = ok && db->ExecuteNative("BEGIN");
    for (int i = 0; ok && i < orders; ++i)
        ok = InsertDemoOrder(*db, orderOf(i), &e);
    ok = ok && db->ExecuteNative("COMMIT");
    if (!ok)
        std::fprintf(stderr, "database: %s\n", e.c_str());
    return db->Close() && ok;
}

// Customer C1's product H1 of `hinName` at 20 in the currency given.
inline DemoProduct RunBenchProduct(const std::string& hinName = "", const std::string& currCD = "")
{
    DemoProduct p;
    p.custCD = "C1";
    p.hinCD = "H1";
    p.hinName = hinName;
    p.currCD = currCD;
    p.accTan = 20;
    return p;
}

// No output file, and the database a fresh copy of the template (the
// template itself when it is the database), opened as the program's.
inline bool FreshRunBenchCopy(const RunBenchFolder& folder, const std::string& templ, const std::string& connect)
{
    DBClose();
    std::filesystem::remove(folder.shp);
    std::filesystem::remove(folder.nohin);
    if (templ != folder.db)
        std::filesystem::copy_file(templ, folder.db, std::filesystem::copy_options::overwrite_existing);
    return DBOpen(folder.db, false, connect) && LoadCompanyInfo();
}

// Each iteration of a run benchmark on a fresh copy of the template:
// iteration() false stops the benchmark (it has said why).
template <class Iteration>
void OnFreshCopies(benchmark::State& state, const RunBenchFolder& folder, const std::string& templ,
                   const std::string& connect, Iteration iteration)
{
    ForEachIteration(state, [&] {
        if (!FreshRunBenchCopy(folder, templ, connect)) {
            state.SkipWithError("fresh copy");
            return false;
        }
        return iteration();
    });
}

// The records the bare writes append: filler of a "2G" shipment-information
// record and of a "999G" delivery-information record, each with CR LF.
inline const std::string kBareShipInfoRecord = std::string(1438, 'S') + "\r\n";
inline const std::string kBareDeliveryRecord = std::string(2000, 'N') + "\r\n";

// The list row of the current line of a QVSP0010 recordset as the list
// loads it, state "0".
inline ListRowValues LoadedLineValues(const RecordsetPtr& rs)
{
    static const std::pair<int, const char*> kTexts[] = {
        {ColShpKBN, "ShpKBN"},       {ColPayKeyNo, "PayKeyNo"},       {ColAccHinCD, "AccHinCD"},
        {ColLimDate, "LimDate"},     {ColIndVal, "IndVal"},           {ColShpDate, "ShpDate"},
        {ColArvExpDate, "ArvExpDate"}, {ColShpVal, "ShpVal"},         {ColShpSubNo, "ShpSubNo"},
        {ColOrgShpKBN, "ShpKBN"},    {ColOrgPayKeyNo, "PayKeyNo"},    {ColOrgShpDate, "ShpDate"},
        {ColOrgArvExpDate, "ArvExpDate"}, {ColOrgShpVal, "ShpVal"},   {ColCustCD, "CustCD"},
        {ColPayDstCD, "PayDstCD"},
    };
    ListRowValues v;
    for (const auto& [col, field] : kTexts)
        v[col] = Variant(rs->Field(field).toString());
    v[ColAccNo] = Variant(rs->Field("AccNo").toDouble());
    v[ColAccSubNo] = Variant(rs->Field("AccSubNo").toDouble());
    v[ColSrcShpSubNo] = Variant(rs->Field("ShpSubNo").toDouble());
    v[ColRowState] = Variant(std::string("0"));
    return v;
}

// Every line of the database in order number order, as loadedRow(n, values)
// makes its list row n (from 1).
template <class Row>
std::vector<Row> RunBenchRows(const std::function<Row(int n, const ListRowValues& values)>& loadedRow)
{
    std::vector<Row> rows;
    RecordsetPtr rs = DBOpenRecordset("SELECT * FROM QVSP0010 ORDER BY AccNo", true);
    int n = 0;
    while (!RsEOF(rs)) {
        rows.push_back(loadedRow(++n, LoadedLineValues(rs)));
        RsMoveNext(rs);
    }
    RsClose(rs);
    return rows;
}

// A run benchmark as the program runs: message boxes answered in advance,
// the program's id, offscreen Qt where it shows screens; the folder made by
// makeDatabase and removed at the end.
inline int RunRunBenchmarks(int argc, char** argv, const char* programId, const RunBenchFolder& folder,
                            bool screens, const std::function<bool()>& makeDatabase)
{
    std::optional<QApplication> app;
    if (screens) {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app.emplace(argc, argv);
    }
    MsgBoxService::setTestMode(true);
    SetProgramId(programId);
    const int rc = RunBenchmarks(argc, argv, makeDatabase, "could not build the fixture database");
    std::error_code ec;
    std::filesystem::remove_all(folder.dir, ec);
    return rc;
}

// The demo installation: a folder that holds an encrypted QVDB0010.MDB with
// the whole schema and a small, consistent set of master data, orders and
// shipment lines, a PLOVAN.INI whose paths all lie inside the folder, and a
// stand-in for the delivery-slip form program.
//
// The same code builds the fixtures of the tests: the row inserters below
// take any open connection, so a test can make a database with exactly the
// customer, order or shipment line it needs.
//
// Values are bound as parameters, never pasted into SQL text; table and
// column names are checked against the schema (Schema.h) first.
#pragma once

#include "DbEngine.h"
#include "Variant.h"
#include "bRecords.h"

#include <string>
#include <utility>
#include <vector>

// ---- rows -------------------------------------------------------------------

// Column name and value of one row. Columns left out take the table's
// defaults ('' or 0).
using DemoRow = std::vector<std::pair<std::string, Variant>>;

// Inserts one row. A value is stored in the column's type: text columns get
// the value's text form, integer columns whole numbers, real columns
// doubles. False, with the reason in *error, for a table or column the
// schema does not know and for a failed insert.
bool InsertDemoRow(DbConnection& db, const std::string& table, const DemoRow& row,
                   std::string* error = nullptr);

// A shipment line or sales row with all its columns.
bool InsertDemoShipmentLine(DbConnection& db, const ShipmentRec& line, std::string* error = nullptr);
bool InsertDemoSalesRow(DbConnection& db, const SalesRec& row, std::string* error = nullptr);

// Every table of the schema and the marker row of QVMJ0010, in an empty
// database.
bool CreateDemoSchema(DbConnection& db, std::string* error = nullptr);

// ---- dates ------------------------------------------------------------------

// Today ("YYYYMMDD") as the programs see it (CurrentLocalTime, bPlovan.h).
std::string DemoToday();
// The "YYYYMMDD" date `days` days after (before, when negative) the given one.
std::string DemoDate(const std::string& yyyymmdd, int days);

// ---- master data --------------------------------------------------------------

// The company row (QVMT0010). Counters other than ShpDenNo start at 0.
struct DemoCompany {
    std::string coCD = "SPL000000001";
    std::string coName = "東和精機株式会社";
    int closeDay = 20;           // 0 = month end
    double taxPer = 10;
    std::string saveDir;
    std::string defCustCD;
    int accBikoKBN = 55;         // units digit: kana remark source, tens digit: kanji
    double shpDenNo = 0;         // last shipment slip number drawn
    std::string updDate;         // "YYYYMMDD"
};
bool InsertDemoCompany(DbConnection& db, const DemoCompany& company, std::string* error = nullptr);

// One customer (QVMT0040). Output switches: 0 no output, 1 to 5 the layout
// version of the file.
struct DemoCustomer {
    std::string custCD;
    std::string custName;
    std::string custKana;        // half-width kana
    std::string tel;
    std::string vanCD;           // first six characters: the company code of QVMT0050
    std::string askCustCD;
    int custKBN = 0;             // 9: the slip number is the delivery-key suffix
    int salKBN = 0;              // 0: sales booked at shipment
    int closeDay = 0;
    std::string frcKBN = "2";    // "0" truncate, "1" up, other half up
    std::string taxFrcKBN = "2";
    int tankaSaiyoKBN = 0;       // 0: order/line price, other: product master
    std::string nohinPrintKBN = "1";
    int formKanjiPrintKBN = 1;   // 0: kana form
    int formVRemark = 0, formVRStart = 0, formVRLen = 0;
    std::string custBiko;
    int shpInfKBN = 0;
    std::string shpInfPath;
    int nohinKBN = 0;
    std::string nohinPath;
    int formOdrMSGFlg = 0;
    std::string formOdrMSG;
    std::string rsv3;            // packed settings; 57-59 over-shipment percent, 60-71 vendor code
    int dpoFlg = 0;
};
bool InsertDemoCustomer(DbConnection& db, const DemoCustomer& customer, std::string* error = nullptr);

// One product of a customer (QVMT0020).
struct DemoProduct {
    std::string custCD;
    std::string hinCD;           // the customer's item code
    std::string hinName;
    std::string currCD;          // "" = yen
    std::string accHinCD;        // our item code
    std::string accHinName;
    std::string kanAccHinName;
    std::string kanHinName;
    std::string unit = "PC";
    double accTan = 0;           // price before the switch day
    double swichTan = 0;         // price from the switch day on (0: none)
    std::string swichDay;
    double inzu = 0;             // pieces a package, 0: one package
    int readTime = 0;
    std::string hinBiko;
    int dpoFlg = 0;
};
bool InsertDemoProduct(DbConnection& db, const DemoProduct& product, std::string* error = nullptr);

// ---- orders ---------------------------------------------------------------------

// One shipment line of an order line. Values left empty follow the order.
struct DemoShipment {
    int shpSts = 1;              // 1 not shipped, 2 in shipment, 3 shipped, 4 accepted, 5 bought
    int denKBN = 2;              // 2 or 15 are listed; 0 waits for an instruction
    int shpKBN = 1;              // 1, 2, 3, 4, 9
    double shpVal = 0;
    double indVal = -1;          // instruction quantity; below 0: that of the order line
    std::string shpDate;
    std::string arvExpDate;
    double shpNo = 0;            // slip number, 0 until shipped
    std::string payKeyNo;
    int payKeySubNo = 0;
    std::string bunoKBN;
    int bunoCount = 0;
    int ansLimUmu = 1;
    std::string ansLimDate;
    double ansVal = 0;
    std::string ansMark;
    std::string accBiko;         // half-width kana
    std::string kanAccBiko;
    std::string biko;
    std::string kanBiko;
    std::string dstAreaName;
    std::string kanDstAreaName;
    std::string kenDate;         // acceptance, status 4
    double kenVal = 0;
    int printFlg = 0;
    int dpoFlg = 0;
    int instructionRows = 0;     // QVSP0022 rows of the line
    int attachedRows = 0;        // QVSP0012 rows of the line
    bool bookSales = false;      // a sales row as the shipment booked it
};

struct DemoOrderLine {
    double indVal = 0;           // instructed quantity of the order line
    std::string limDate;
    std::string limTime;
    std::string payNo;
    std::vector<DemoShipment> shipments;
};

struct DemoOrder {
    double accNo = 0;
    std::string custCD;
    std::string custSecCD;
    std::string custSecName;
    std::string accDate;
    std::string odrDate;
    std::string odrNo;
    std::string hinCD;
    std::string hinName;
    std::string accHinCD;
    std::string mFactNo;
    std::string unit = "PC";
    std::string payDstCD;
    std::string currCD;          // "" = yen
    std::string tanKBN = "1";
    double unitPrice = 0;        // yen (AccTan) or foreign (GaiTan) by currCD
    double accVal = 0;           // order quantity; 0: the sum of the order lines
    int odrType = 1;             // 0 basic method, 1 item-added method
    int consKBN = 2;             // 1 tax included
    int taxKBN = 1;              // 1 taxable
    std::string contractKBN;
    std::string f019;
    std::string accBiko;
    std::string biko;
    std::string odrBiko;
    std::string kanOdrBiko;
    std::string odrBarCD;
    std::string accBarCD;
    int dpoFlg = 0;
    std::vector<DemoOrderLine> lines;
    // EDI order rows (QVEI0010 to QVEI0013): AccNo and DpoFlg are set here,
    // the other columns as given. Not written when withEdi is false.
    bool withEdi = true;
    DemoRow edi10, edi11, edi12, edi13;
};

// Inserts the order (QVAC0010) with its lines (QVAC0020), shipment lines
// (QVSP0010, numbered 1, 2, ... over the order), their instruction and
// attached rows, the EDI rows and, for the lines that ask for it, the sales
// row the shipment booked (using the customer's and company's rows, which
// must be in the database already). Order totals follow the lines: ShpVal
// is the quantity of the lines with status 3 or more, ZanVal the rest,
// ShpSts 1 (nothing), 2 (part) or 3 (all shipped).
bool InsertDemoOrder(DbConnection& db, const DemoOrder& order, std::string* error = nullptr);

// ---- the installation ------------------------------------------------------------

// Names inside the installation folder.
inline constexpr const char* kDemoDatabaseName = "QVDB0010.MDB";
inline constexpr const char* kDemoSettingsName = "PLOVAN.INI";
inline constexpr const char* kDemoFormProgramName = "nohinform.sh";
inline constexpr const char* kDemoFormLogName = "nohinform.log";
inline constexpr const char* kDemoMergedDataName = "NOUHIN.DAT";

// Every demo row (company, customers, products, destinations, warehouse,
// orders) into a database that has the schema; output paths lie in `dir`.
// Dates are counted from today.
bool InsertDemoData(DbConnection& db, const std::string& dir, std::string* error = nullptr);

// A new encrypted database at `path` with the schema (AccessVersion 8) and
// the demo rows. The file appears complete or not at all: it is built under
// another name and put in place only when it is whole, and an existing file
// is never replaced.
bool CreateDemoDatabase(const std::string& path, const std::string& dir, const std::string& connect,
                        std::string* error = nullptr);

// PLOVAN.INI (Shift-JIS, CRLF) with [PATH] DBPATH, [SORT] SHP and [FORM]
// EXEPATH / NouhinData, the form-program stand-in and the output folders.
bool WriteDemoSettings(const std::string& dir, std::string* error = nullptr);

// The whole installation in `dir` (created when missing), keyed with
// DatabaseConnectString(). Refuses a folder that already holds
// QVDB0010.MDB, and a folder whose path cannot stand in PLOVAN.INI (not
// representable in Shift-JIS, or too long for a settings value).
bool CreateDemoInstallation(const std::string& dir, std::string* error = nullptr);

#include "Schema.h"

#include <cctype>
#include <sstream>

bool SameSqlName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

namespace {

// Columns written compactly as "Name:T Name:I Name:R ..." (T text, I integer,
// R real), so that each table reads like its column list.
std::vector<ColumnDef> Cols(std::string_view list)
{
    std::vector<ColumnDef> out;
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && std::isspace(static_cast<unsigned char>(list[i])))
            ++i;
        if (i >= list.size())
            break;
        std::size_t end = i;
        while (end < list.size() && !std::isspace(static_cast<unsigned char>(list[end])))
            ++end;
        std::string_view tok = list.substr(i, end - i);
        std::size_t colon = tok.rfind(':');
        ColumnType type = ColumnType::Text;
        switch (tok[colon + 1]) {
        case 'I': type = ColumnType::Integer; break;
        case 'R': type = ColumnType::Real; break;
        default: type = ColumnType::Text; break;
        }
        out.push_back({std::string(tok.substr(0, colon)), type});
        i = end;
    }
    return out;
}

std::vector<TableDef> BuildTables()
{
    std::vector<TableDef> t;

    // Orders.
    t.push_back({"QVAC0010",
        Cols("AccNo:I CustCD:T CustSecCD:T CustSecName:T AccDate:T OdrDate:T HinCD:T HinName:T "
             "MFactNo:T PayDstCD:T CurrCD:T TanKBN:T AccTan:R GaiTan:R AccVal:R AccKin:R GaiKin:R "
             "GaiTax:R GaiTotalKin:R ShpVal:R ZanVal:R ShpCount:I ShpSts:I OdrType:I IndKBN:I "
             "ConsKBN:I TaxKBN:I ContractKBN:T F019:T AccBiko:T Biko:T DpoFlg:I "
             "UpdPGName:T UpdDate:T UpdTime:T"),
        {"AccNo"},
        {{"IX_QVAC0010_CustCD", {"CustCD"}}, {"IX_QVAC0010_AccDate", {"AccDate"}}}});

    // Order lines.
    t.push_back({"QVAC0020",
        Cols("AccNo:I AccSubNo:I LimDate:T LimTime:T PayNo:T IndVal:R ShpVal:R DpoFlg:I "
             "UpdPGName:T UpdDate:T UpdTime:T"),
        {"AccNo", "AccSubNo"},
        {}});

    // Shipment lines: 79 columns in the order of ShipmentRec, binding.
    t.push_back({"QVSP0010",
        Cols("AccNo:I ShpSubNo:I AccSubNo:I OdrNo:T ShpNo:I CustCD:T CustSecCD:T CustSecName:T "
             "PayDstCD:T LimDate:T PayNo:T PayKeyNo:T PayKeySubNo:I HinCD:T AccHinCD:T MFactNo:T "
             "Unit:T Tan:R AccVal:R IndVal:R ShpVal:R ShpKin:R ShpDate:T ArvExpDate:T BunoKBN:T "
             "BunoCount:I AnsLimDate:T AnsVal:R AnsMark:T Biko:T OdrBiko:T OdrBarCD:T AccBiko:T "
             "AccBarCD:T DenKBN:I ShpKBN:I ShpSts:I AnsLimUmu:I KenDate:T KenVal:R KenTan:R ErrVal:R "
             "UriageDate:T SeikyuDate:T UriSumYYMM:T SeiSumYYMM:T HinSpec:T ContractKBN:T "
             "OldPayKeyNo:T NonyuVal:R NonyuDate:T LimTime:T KanOdrBiko:T KanAccBiko:T KanBiko:T "
             "DstAreaName:T KanDstAreaName:T CurrCD:T GaiTan:R GaiKin:R F302:T F303:T F304:T F305:T "
             "F306:T F307:T F308:T F309:T F310:T F311:T PrintFlg:I DpoFlg:I RSV1:R RSV2:R RSV3:T "
             "RSV4:T UpdPGName:T UpdDate:T UpdTime:T"),
        // A new line takes the largest ShpSubNo of its order plus one, over
        // live and deleted rows alike, so the three numbers never repeat.
        {"AccNo", "AccSubNo", "ShpSubNo"},
        {{"IX_QVSP0010_AccNoShpSts", {"AccNo", "ShpSts"}},
         {"IX_QVSP0010_CustOdrNo", {"CustCD", "OdrNo"}},
         {"IX_QVSP0010_ShpDate", {"ShpDate"}},
         {"IX_QVSP0010_LimDate", {"LimDate"}},
         {"IX_QVSP0010_AccHinCD", {"AccHinCD", "ShpDate"}},
         {"IX_QVSP0010_PayKeyNo", {"PayKeyNo"}}}});

    // Rows attached to a shipment line, and its shipment-instruction rows:
    // only tested for and deleted by line key, so no key of their own.
    t.push_back({"QVSP0012", Cols("AccNo:I AccSubNo:I ShpSubNo:I"), {},
        {{"IX_QVSP0012_Line", {"AccNo", "AccSubNo", "ShpSubNo"}}}});
    t.push_back({"QVSP0022", Cols("AccNo:I AccSubNo:I ShpSubNo:I"), {},
        {{"IX_QVSP0022_Line", {"AccNo", "AccSubNo", "ShpSubNo"}}}});

    // Company row (one row). RSV2 is in the table although the company
    // record does not carry it.
    t.push_back({"QVMT0010",
        Cols("CoCD:T CoName:T PostCD:T Address:T TEL:T FAX:T DpoMD_S:T DpoMD_E:T DpoYM_S:T "
             "DpoYM_E:T LastMonthDate:T CloseDay:I PayMonthKBN:I TaxPer:R DpoYM:I AccDenNo:I "
             "OdrDenNo:I AvlDenNo:I ShpDenNo:I SalDenNo:I RptDenNo:I PayDenNo:I AskDenNo:I "
             "AccAnsNo:I AnsDspKBN:I AccConDate:I HisCrtDate:I SaveDir:T SaveBackNo:I DefCustCD:T "
             "HinCDConvKBN:I AccBikoKBN:I STAMPPath:T DpoFlg:I RSV1:R RSV2:R RSV3:T "
             "UpdPGName:T UpdDate:T UpdTime:T"),
        {},
        {}});

    // Products.
    t.push_back({"QVMT0020",
        Cols("CustCD:T HinCD:T HinName:T CurrCD:T AccHinCD:T AccHinName:T KanAccHinName:T "
             "KanHinName:T Unit:T AccTan:R SwichTan:R SwichDay:T Inzu:R ReadTime:I HinBiko:T "
             "DpoFlg:I"),
        {"CustCD", "HinCD", "HinName", "CurrCD"},
        {{"IX_QVMT0020_AccHinCD", {"AccHinCD"}}}});

    // Customers.
    t.push_back({"QVMT0040",
        Cols("CustCD:T CustName:T CustKana:T TEL:T VANCD:T AskCustCD:T CustKBN:I SalKBN:I "
             "CloseDay:I FrcKBN:T TaxFrcKBN:T TankaSaiyoKBN:I NohinPrintKBN:T FormKanjiPrintKBN:I "
             "FormVRemark:I FormVRStart:I FormVRLen:I CustBiko:T ShpInfKBN:I ShpInfPath:T "
             "NohinKBN:I NohinPath:T FormOdrMSGFlg:I FormOdrMSG:T AnsInfKBN:I AnsInfPath:T "
             "NokiInfKBN:I NokiInfPath:T RsvInfKBN1:I RsvPath1:T RsvInfKBN2:I RsvPath2:T RSV3:T "
             "DpoFlg:I"),
        {"CustCD"},
        {}});

    // Delivery destinations, by customer company code (first six characters
    // of the customer's VANCD) and destination code.
    t.push_back({"QVMT0050",
        Cols("CustCoCD:T PayDstCD:T PayDstName:T KanPayDstName:T PayNeedDays:I DpoFlg:I"),
        {"CustCoCD", "PayDstCD"},
        {}});

    // Warehouse and shipment-instruction settings (first row is used).
    t.push_back({"QVMT0070", Cols("IndFile:T IndKind:I ExchangeFLG:I VANCode:T"), {}, {}});

    // EDI order data of an order: header, F1xx items, kanji items, others.
    t.push_back({"QVEI0010",
        Cols("AccNo:I TeiseiCD:T CockKBN:T KobaiTanto:T Hansu:T KensaKBN:T PayDstPostCD:T "
             "PayDstAddress:T PayDstAtena:T DstAreaName:T StratKBN:T CountryCD:T DpoFlg:I"),
        {},
        {{"IX_QVEI0010_AccNo", {"AccNo"}}}});
    t.push_back({"QVEI0011",
        Cols("AccNo:I NisuGata:T DirectDeliveryKBN:T Tax:R TotalKin:R F082:T F167:T F168:T F169:T "
             "F171:T F172:T F173:T F174:T F175:T F176:T F177:T F178:T F180:T F183:T F185:T F186:T "
             "F187:T F188:T F189:T F190:T F191:T F192:T F193:T F194:T F195:T F196:T PayDstAtena:T "
             "DpoFlg:I"),
        {},
        {{"IX_QVEI0011_AccNo", {"AccNo"}}}});
    t.push_back({"QVEI0012",
        Cols("AccNo:I VdrCD:T F072:T PricePrintKBN:T KanKobaiTanto:T F261:T KanHinName:T KanBiko:T "
             "KanDstAreaName:T KanOdrBiko:T KanAccBiko:T F277:T F278:T F279:T F280:T F301:T DpoFlg:I"),
        {},
        {{"IX_QVEI0012_AccNo", {"AccNo"}}}});
    t.push_back({"QVEI0013",
        Cols("AccNo:I SuppliesKBN:T SpecUmu:T SpecCount:I FreeUse:T EndUserName:T EndUserHinName:T "
             "EndUserHinCD:T EndUserOdrNo:T RsvMaker:T KanEndUserName:T KanEndUserHinName:T "
             "KanRsvMaker:T DpoFlg:I"),
        {},
        {{"IX_QVEI0013_AccNo", {"AccNo"}}}});

    // Sales rows: 44 columns in the order of SalesRec, binding. SeqNo counts
    // the sales rows of one shipment line (largest plus one).
    t.push_back({"QVUA0010",
        Cols("AccNo:I AccSubNo:I ShpSubNo:I SeqNo:I OdrNo:T CustCD:T CustSecCD:T CustSecName:T "
             "HinCD:T Tan:R UriVal:R UriKin:R UriTax:R UriTotalKin:R TanKBN:T ShpDate:T Spare17:T "
             "SalCloseYM:T CustCloseYM:T SalKBN:I Spare21:I ConsKBNText:T TaxKBN:T KenSeqNo:I "
             "Spare25:I Spare26:I PayKeyNo:T CustCloseYM2:T AccHinCD:T AskCustCD:T ConsKBNNum:I "
             "CurrCD:T GaiTan:R GaiUriKin:R GaiUriTax:R GaiUriTotalKin:R Spare37:I Spare38:R "
             "Spare39:R Spare40:T Spare41:T UpdPGName:T UpdDate:T UpdTime:T"),
        {"AccNo", "AccSubNo", "ShpSubNo", "SeqNo"},
        {}});

    // Marker table whose presence tells a database of the current layout;
    // its content is never read.
    t.push_back({"QVMJ0010", Cols("MarkerID:I"), {}, {}});

    // The write runs under way or ended by a crash: a run's random id, the
    // secret its notes beside the EDI files are signed with, and the number
    // of its last committed row (business/bRowNotes.h).
    t.push_back({"EdiRowMarks", Cols("RunId:T Secret:T RowNo:I"), {"RunId"}, {}});

    return t;
}

} // namespace

const std::vector<TableDef>& SchemaTables()
{
    static const std::vector<TableDef> tables = BuildTables();
    return tables;
}

const TableDef* FindSchemaTable(std::string_view name)
{
    for (const auto& t : SchemaTables()) {
        if (SameSqlName(t.name, name))
            return &t;
    }
    return nullptr;
}

int FindSchemaColumn(const TableDef& table, std::string_view column)
{
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (SameSqlName(table.columns[i].name, column))
            return static_cast<int>(i);
    }
    return -1;
}

const char* ColumnTypeSql(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer: return "INTEGER";
    case ColumnType::Real: return "REAL";
    case ColumnType::Text: break;
    }
    return "TEXT COLLATE NOCASE";
}

std::string SchemaTableDDL(const TableDef& table)
{
    std::ostringstream s;
    s << "CREATE TABLE " << table.name << " (\n";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnDef& c = table.columns[i];
        bool inKey = false;
        for (const auto& k : table.primaryKey)
            inKey = inKey || SameSqlName(k, c.name);
        s << "  " << c.name << ' ' << ColumnTypeSql(c.type);
        if (inKey)
            s << " NOT NULL";
        // Rows written by position always give every value; the defaults
        // only spare hand-written and partial inserts from nulls.
        s << (c.type == ColumnType::Text ? " DEFAULT ''" : " DEFAULT 0");
        if (i + 1 < table.columns.size() || !table.primaryKey.empty())
            s << ',';
        s << '\n';
    }
    if (!table.primaryKey.empty()) {
        s << "  PRIMARY KEY (";
        for (std::size_t i = 0; i < table.primaryKey.size(); ++i)
            s << (i ? ", " : "") << table.primaryKey[i];
        s << ")\n";
    }
    s << ");\n";
    for (const auto& ix : table.indexes) {
        s << "CREATE INDEX " << ix.name << " ON " << table.name << " (";
        for (std::size_t i = 0; i < ix.columns.size(); ++i)
            s << (i ? ", " : "") << ix.columns[i];
        s << ");\n";
    }
    return s.str();
}

std::string SchemaDDL()
{
    std::string ddl;
    for (const auto& t : SchemaTables())
        ddl += SchemaTableDDL(t);
    return ddl;
}

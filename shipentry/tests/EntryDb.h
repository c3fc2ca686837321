// A fresh database for the entry program's registration run: the list
// programs' run database (ListRunDb) run as QV030102, list rows built from
// the lines as the entry list loads them, and the summary box of counts.
#pragma once

#include "ListRunDb.h"

#include "bRegistration.h"

#include <map>
#include <regex>
#include <string>
#include <vector>

class EntryDb : public ListRunDb {
protected:
    EntryDb() : ListRunDb("QV030102") {}

    // The company (slip counter 500), customer C1 with its shipment-
    // information file (2G) and delivery file (999G) at the paths given,
    // and its product H1 at 20: the one customer of the tests of several
    // desks.
    static void InsertCustomerC1(DbConnection& db, const std::string& shpPath, const std::string& nohPath)
    {
        std::string e;
        DemoCompany co;
        co.shpDenNo = 500;
        Ok(InsertDemoCompany(db, co, &e), e);
        DemoCustomer c;
        c.custCD = "C1";
        c.custName = "得意先";
        c.vanCD = "VAN-C1";
        c.shpInfKBN = 4;
        c.shpInfPath = shpPath;
        c.nohinKBN = 5;
        c.nohinPath = nohPath;
        Ok(InsertDemoCustomer(db, c, &e), e);
        DemoProduct p;
        p.custCD = "C1";
        p.hinCD = "H1";
        p.hinName = "PART";
        p.accHinCD = "ACC-1";
        p.accTan = 20;
        Ok(InsertDemoProduct(db, p, &e), e);
    }

    // An order of C1 (basic method) of the order lines given, each
    // {instruction, shipment line}, lines due 2024-11-10.
    static void InsertOrderC1(DbConnection& db, double accNo, const std::string& odrNo,
                              const std::vector<std::pair<double, DemoShipment>>& lines, double accVal = 0)
    {
        DemoOrder o;
        o.accNo = accNo;
        o.custCD = "C1";
        o.hinCD = "H1";
        o.hinName = "PART";
        o.accHinCD = "ACC-1";
        o.unitPrice = 20;
        o.odrType = 0;
        o.odrNo = odrNo;
        o.accVal = accVal;
        for (const auto& [indVal, shipment] : lines) {
            DemoOrderLine l;
            l.indVal = indVal;
            l.limDate = "20241110";
            l.shipments = {shipment};
            o.lines.push_back(l);
        }
        std::string e;
        Ok(InsertDemoOrder(db, o, &e), e);
    }

    // A shipment line of `qty` shipping 2024-11-05, arriving the next day,
    // with its own delivery key; shipped with that slip when slip > 0.
    static DemoShipment ShipmentOf(double qty, const std::string& payKeyNo, double slip = 0)
    {
        DemoShipment s;
        s.shpVal = qty;
        s.shpDate = "20241105";
        s.arvExpDate = "20241106";
        s.payKeyNo = payKeyNo;
        if (slip > 0) {
            s.shpSts = 3;
            s.shpNo = slip;
        }
        return s;
    }

    // The list row of a shipment line as the entry list loads it (column 6
    // the order's remainder, 18 the order line's remaining instruction, 21
    // its own ShpSubNo, 22 "0"); then the quantity and dates typed, when
    // given, and the selection.
    static entry::EntryRow EntryRowOf(int gridRow, double accNo, int accSubNo, int shpSubNo, bool selected,
                                      double qty = -1, const std::string& shpDate = "",
                                      const std::string& arvDate = "")
    {
        entry::EntryRow r;
        r.gridRow = gridRow;
        r.values = LineRowValues(accNo, accSubNo, shpSubNo, "0");
        r.selected = selected;
        ListRowValues& v = r.values;
        const std::string w = " WHERE AccNo = " + DecimalText(accNo);
        v[ColZanVal] = Variant(Value("SELECT ZanVal FROM QVAC0010" + w));
        v[ColRemainInd] = Variant(Value("SELECT IndVal - ShpVal FROM QVAC0020" + w + " AND AccSubNo = "
                                        + std::to_string(accSubNo)));
        if (qty >= 0)
            v[ColShpVal] = Variant(DecimalText(qty));
        if (!shpDate.empty())
            v[ColShpDate] = Variant(shpDate);
        if (!arvDate.empty())
            v[ColArvExpDate] = Variant(arvDate);
        return r;
    }

    // A copy of a row made with 行複写: no ShpSubNo, instruction 0, the
    // quantity given in columns 9 and 18, column 21 the source's ShpSubNo.
    static entry::EntryRow CopyOf(const entry::EntryRow& source, int gridRow, double qty, bool selected)
    {
        entry::EntryRow r = source;
        r.gridRow = gridRow;
        r.selected = selected;
        r.values[ColIndVal] = Variant(std::string("0.000"));
        r.values[ColShpSubNo] = Variant(std::string());
        r.values[ColShpVal] = Variant(DecimalText(qty));
        r.values[ColRemainInd] = Variant(DecimalText(qty));
        return r;
    }

    static entry::RegistrationSetup EntrySetup()
    {
        entry::RegistrationSetup s;
        s.writers = EntryProgramEdiWriters();
        s.company.CloseDay = CompanyInfo.CloseDay;
        s.company.TaxPer = CompanyInfo.TaxPer;
        return s;
    }

    // The summary box of counts, as message 14 or 95 shows it.
    static std::string Summary(bool aborted, int added, int changed, int registered, int shpInf, int nohin,
                               const std::string& changedLine = {})
    {
        return std::string(aborted ? "処理を中断しました" : "登録されました") + "\r"
               + entry::RegistrationSummaryText(aborted, added, changed, registered, shpInf, nohin, changedLine);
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
    // run's stamps (the time only checked for its form).
    static void ExpectRowChange(const std::map<std::string, std::string>& before,
                                const std::map<std::string, std::string>& after,
                                std::map<std::string, std::string> changes, const std::string& what)
    {
        changes.emplace("UpdPGName", "QV030102");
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
};

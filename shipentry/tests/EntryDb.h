// A fresh database for the entry program's registration run: the list
// programs' run database (ListRunDb) run as QV030102, list rows built from
// the lines as the entry list loads them, and the summary box of counts.
#pragma once

#include "ListRunDb.h"

#include "bRegistration.h"

#include <string>
#include <vector>

class EntryDb : public ListRunDb {
protected:
    EntryDb() : ListRunDb("QV030102") {}

    // The company (slip counter 500) and customer C1 "得意先一" (VAN100)
    // without EDI output: the entry list's own tests.
    static void AddCompanyAndC1(DbConnection& db)
    {
        DemoCompany co = CompanyWithSlip(500);
        co.accBikoKBN = 55;
        Add(db, co);
        Add(db, CustomerOf("C1", "得意先一", "VAN100"));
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
};

// The entry run on customer C1 alone (InsertCustomerC1), writing SHP-C1.TXT
// and NOH-C1.TXT in the test's folder: the fixture of the tests of several
// desks, whose orders each test adds.
class EntryC1Db : public EntryDb {
protected:
    virtual void PopulateOrders(DbConnection& db) = 0;

    void Populate(DbConnection& db) override
    {
        InsertCustomerC1(db, shp, noh);
        PopulateOrders(db);
    }

    std::string shp = dir.file("SHP-C1.TXT");
    std::string noh = dir.file("NOH-C1.TXT");
};

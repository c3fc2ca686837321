// The confirm run's fixture: the list programs' run database (ListRunDb)
// run as QV030104, list rows as the change list hands them to the run, the
// run's set-up and the result box of counts.
#pragma once

#include "ListRunDb.h"

#include "bConfirmRun.h"
#include "bConfirmState.h"

#include <string>

class ConfirmDb : public ListRunDb {
protected:
    ConfirmDb() : ListRunDb("QV030104") {}

    void SetUp() override
    {
        ListRunDb::SetUp();
        ReshipCount = 0;
    }

    // The list row of a shipment line as the list loads it, with the state
    // and (for 変更) the edited dates and quantity.
    static ConfirmRow ListRow(int gridRow, double accNo, int accSubNo, int shpSubNo, const std::string& state,
                              double newQty = -1, const std::string& shpDate = "",
                              const std::string& arvDate = "")
    {
        ConfirmRow r;
        r.gridRow = gridRow;
        r.values = LineRowValues(accNo, accSubNo, shpSubNo, state, newQty, shpDate, arvDate);
        return r;
    }

    // A pending detail edit of line 1-1 of the order (the customer's), as
    // the detail screen leaves it for the run; the test fills in the edit.
    static ShipmentRec PendingEdit(double accNo, const std::string& custCD)
    {
        ShipmentRec e;
        InitShipmentRec(e);
        e.AccNo = accNo;
        e.AccSubNo = 1;
        e.ShpSubNo = 1;
        e.CustCD = custCD;
        return e;
    }

    ConfirmSetup Setup() const
    {
        ConfirmSetup s;
        s.writers = ChangeProgramEdiWriters();
        s.company.CloseDay = CompanyInfo.CloseDay;
        s.company.TaxPer = CompanyInfo.TaxPer;
        return s;
    }

    // The result box text of counts.
    static std::string ResultBox(bool interrupted, int cancel, int reship, int nohin, int shp, int ind)
    {
        return std::string(interrupted ? "処理を中断しました" : "出荷を取り消しました") + "\r"
               + ConfirmResultText(interrupted, cancel, reship, nohin, shp, ind);
    }
};

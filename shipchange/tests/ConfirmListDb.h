// The change list on a confirm fixture: the company, customer C1 sending
// its shipment information to SHP.TXT in the test's folder and product
// C1/H1; the list's conditions select customer C1 alone and no line is
// edited yet. A test adds its orders in Populate after InsertListCustomer.
#pragma once

#include "ConfirmDb.h"

#include "bEditedLines.h"
#include "bSC030111.h"

#include <string>

class ConfirmListDb : public ConfirmDb {
protected:
    void InsertListCustomer(DbConnection& db)
    {
        std::string e;
        Ok(InsertDemoCompany(db, DemoCompany{}, &e), e);
        DemoCustomer c;
        c.custCD = "C1";
        c.shpInfKBN = 4;
        c.shpInfPath = dir.file("SHP.TXT");
        Ok(InsertDemoCustomer(db, c, &e), e);
        DemoProduct p;
        p.custCD = "C1";
        p.hinCD = "H1";
        Ok(InsertDemoProduct(db, p, &e), e);
    }

    void SetUp() override
    {
        ConfirmDb::SetUp();
        ListCustCD = "C1";
        ListDateKind = "";
        ListFromDate = ListToDate = ListOdrNo = ListMFactNo = "";
        LineAccHinCD = LinePayKeyNo = "";
        ListSQL = "";
        ClearEditedLines();
    }
};

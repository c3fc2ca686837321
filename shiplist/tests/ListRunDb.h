// A fresh encrypted database with the schema, filled by the test through
// the demo-data inserters, opened as the process's database of the program
// whose run the test drives (the change program's confirm run, the entry
// program's registration, the re-creation); output folders in the test's
// temporary folder. Each program's tests derive their own fixture from it.
#pragma once

#include "DemoData.h"
#include "MsgBox.h"
#include "TempDatabase.h"
#include "bDAO.h"
#include "bEdiWriters.h"
#include "bListRow.h"
#include "bStartup.h"
#include "bValue.h"
#include "NohinHandOver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

inline const std::string kListRunConnect = ";PWD=Confirm-Test-7";

// A value as the run's tests compare it ("<null>" for Null, numbers as
// decimals).
inline std::string VariantTextOf(const Variant& v)
{
    if (v.isNull())
        return "<null>";
    if (v.isNumber())
        return DecimalText(v.toDouble());
    return v.toString();
}

class ListRunDb : public TempDatabase {
protected:
    // programId: the program the test runs as (QV030104, QV030102, QV030601).
    explicit ListRunDb(std::string programId) : programId_(std::move(programId)) {}

    // Fills the database before it is opened.
    virtual void Populate(DbConnection& db) = 0;

    void SetUp() override
    {
        path = dir.file("QVDB0010.MDB");
        ASSERT_NO_FATAL_FAILURE(CreateTempDatabase(path, kListRunConnect, false, [this](DbConnection& conn) {
            std::string error;
            ASSERT_TRUE(CreateDemoSchema(conn, &error)) << error;
            Populate(conn);
        }));
        OpenDb();
        SetProgramId(programId_);
        MsgBoxService::clear();
        DeliveryFileWritten = false;
    }
    void TearDown() override
    {
        TempDatabase::TearDown();
        SetProgramId("");
        InitCompanyInfo(CompanyInfo);
        MsgBoxService::clear();
    }

    void OpenDb()
    {
        ASSERT_TRUE(DBOpen(path, false, kListRunConnect));
        ASSERT_TRUE(LoadCompanyInfo());
    }

    // Runs a native statement on a second connection (triggers, drops).
    void Native(const std::string& sql)
    {
        auto conn = DbConnection::Open(path, false, kListRunConnect);
        ASSERT_TRUE(conn);
        ASSERT_TRUE(conn->ExecuteNative(sql)) << sql;
        ASSERT_TRUE(conn->Close());
    }

    static void Ok(bool ok, const std::string& error) { ASSERT_TRUE(ok) << error; }

    // One value as text ("" for no row).
    static std::string Value(const std::string& sql)
    {
        Variant v;
        bool found = false;
        EXPECT_TRUE(DBScalar(sql, v, &found)) << sql;
        return found ? VariantTextOf(v) : "";
    }

    // Every row of the query, each as "col=value|col=value...".
    static std::vector<std::string> Rows(const std::string& sql)
    {
        std::vector<std::string> out;
        RecordsetPtr rs = DBOpenRecordset(sql, true);
        EXPECT_TRUE(rs) << sql;
        if (!rs)
            return out;
        while (!RsEOF(rs)) {
            std::string line;
            for (int i = 0; i < rs->FieldCount(); ++i)
                line += rs->FieldName(i) + "=" + VariantTextOf(rs->Field(i)) + "|";
            out.push_back(line);
            RsMoveNext(rs);
        }
        RsClose(rs);
        return out;
    }

    // Everything the run may change for one order.
    static std::vector<std::string> OrderState(double accNo)
    {
        const std::string k = " WHERE AccNo = " + DecimalText(accNo);
        std::vector<std::string> all;
        for (const char* t : {"QVAC0010", "QVAC0020", "QVSP0010", "QVSP0012", "QVSP0022", "QVUA0010"}) {
            std::string order = std::string(t) == "QVAC0010" ? "" : " ORDER BY 2, 3";
            if (std::string(t) == "QVSP0012" || std::string(t) == "QVSP0022")
                order = " ORDER BY 1, 2, 3";
            if (std::string(t) == "QVUA0010")
                order = " ORDER BY 2, 3, 4";
            for (auto& r : Rows(std::string("SELECT * FROM ") + t + k + order))
                all.push_back(std::string(t) + ":" + r);
        }
        return all;
    }

    // The list row of a shipment line as the list loads it, with the state
    // and (for 変更) the edited dates and quantity.
    static ListRowValues LineRowValues(double accNo, int accSubNo, int shpSubNo, const std::string& state,
                                       double newQty = -1, const std::string& shpDate = "",
                                       const std::string& arvDate = "")
    {
        ListRowValues v;
        RecordsetPtr rs = DBOpenRecordset("SELECT * FROM QVSP0010 WHERE AccNo = " + DecimalText(accNo)
                                              + " AND AccSubNo = " + std::to_string(accSubNo)
                                              + " AND ShpSubNo = " + std::to_string(shpSubNo),
                                          true);
        EXPECT_TRUE(rs && !RsEOF(rs));
        if (!rs || RsEOF(rs))
            return v;
        auto txt = [&](const char* c) { return VariantTextOf(rs->Field(c)); };
        v[ColShpKBN] = Variant(txt("ShpKBN"));
        v[ColPayKeyNo] = Variant(txt("PayKeyNo"));
        v[ColAccHinCD] = Variant(txt("AccHinCD"));
        v[ColLimDate] = Variant(txt("LimDate"));
        v[ColIndVal] = Variant(txt("IndVal"));
        v[ColZanVal] = Variant(std::string("0"));
        v[ColShpDate] = Variant(shpDate.empty() ? txt("ShpDate") : shpDate);
        v[ColArvExpDate] = Variant(arvDate.empty() ? txt("ArvExpDate") : arvDate);
        v[ColShpVal] = Variant(newQty < 0 ? txt("ShpVal") : DecimalText(newQty));
        v[ColAccNo] = Variant(accNo);
        v[ColAccSubNo] = Variant(static_cast<double>(accSubNo));
        v[ColShpSubNo] = Variant(std::to_string(shpSubNo));
        v[ColOrgShpKBN] = Variant(txt("ShpKBN"));
        v[ColOrgPayKeyNo] = Variant(txt("PayKeyNo"));
        v[ColOrgShpDate] = Variant(txt("ShpDate"));
        v[ColOrgArvExpDate] = Variant(txt("ArvExpDate"));
        v[ColOrgShpVal] = Variant(txt("ShpVal"));
        v[ColRemainInd] = Variant(std::string("0"));
        v[ColCustCD] = Variant(txt("CustCD"));
        v[ColPayDstCD] = Variant(txt("PayDstCD"));
        v[ColSrcShpSubNo] = Variant(static_cast<double>(shpSubNo));
        v[ColRowState] = Variant(state);
        RsClose(rs);
        return v;
    }

private:
    std::string programId_;
};

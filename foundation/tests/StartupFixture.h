// A test installation's database: an encrypted file of the full schema
// with a company row and a customer row, or without parts of it.
#pragma once

#include "DbEngine.h"
#include "DbPassword.h"
#include "Schema.h"
#include "TestInstallation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct TestDatabase {
    std::string accessVersion = "8";
    std::vector<std::string> dropTables;
    bool companyRow = true;
    bool customerRow = true;
};

// The company row of the tests. TaxPer is left Null on purpose: a Null
// column must leave its member at the initial value.
inline const char* kTestCompanyInsert =
    "INSERT INTO QVMT0010 (CoCD, CoName, Address, CloseDay, TaxPer, ShpDenNo, AnsDspKBN, "
    "SaveDir, DefCustCD, AccBikoKBN, RSV1, RSV3, UpdPGName) VALUES "
    "('C0001', '北辰工業株式会社', '  東京都 ', 20, NULL, 1234, NULL, '/srv/save', 'CUST01', "
    "'32', 2.5, 'r3 ', 'QV999999')";

inline const char* kTestCustomerInsert =
    "INSERT INTO QVMT0040 (CustCD, CustName, DpoFlg) VALUES ('CUST01', '南海商事', 0)";

// Makes the database file at path, keyed with the installation's password.
inline void MakeTestDatabase(const std::string& path, const TestDatabase& spec = {})
{
    const std::string connect = DatabaseConnectString();
    ASSERT_TRUE(DBCreateDatabase(path, connect, spec.accessVersion));
    auto c = DbConnection::Open(path, false, connect);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->ExecuteNative(SchemaDDL()));
    for (const std::string& table : spec.dropTables)
        ASSERT_TRUE(c->ExecuteNative("DROP TABLE " + table + ";"));
    if (spec.companyRow)
        ASSERT_TRUE(c->ExecuteNative(kTestCompanyInsert));
    if (spec.customerRow)
        ASSERT_TRUE(c->ExecuteNative(kTestCustomerInsert));
    ASSERT_TRUE(c->Close());
}


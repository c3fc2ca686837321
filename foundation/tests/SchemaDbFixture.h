// A fresh encrypted database holding every table of the schema, opened as
// the process's database for the test.
#pragma once

#include "DbFixture.h"
#include "Schema.h"

class SchemaDbFixture : public DbFixture {
protected:
    void SetUp() override
    {
        path = dir.file("QVDB0010.MDB");
        ASSERT_TRUE(DBCreateDatabase(path, kTestConnect));
        {
            auto conn = DbConnection::Open(path, false, kTestConnect);
            ASSERT_TRUE(conn);
            ASSERT_TRUE(conn->ExecuteNative(SchemaDDL()));
            conn->Close();
        }
        ASSERT_TRUE(DBOpen(path, false, kTestConnect));
        MsgBoxService::clear();
    }

    static void Exec(const std::string& sql) { ASSERT_TRUE(DBExecute(sql)) << sql; }
};

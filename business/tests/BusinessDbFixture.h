// A fresh encrypted database holding every table of the schema, opened as
// the process's database for the test and closed after it.
#pragma once

#include "MsgBox.h"
#include "Schema.h"
#include "TempDir.h"
#include "bDAO.h"

#include <gtest/gtest.h>

#include <string>

class BusinessDbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("QVDB0010.MDB");
        ASSERT_TRUE(DBCreateDatabase(path, kConnect));
        {
            auto conn = DbConnection::Open(path, false, kConnect);
            ASSERT_TRUE(conn);
            ASSERT_TRUE(conn->ExecuteNative(SchemaDDL()));
            conn->Close();
        }
        ASSERT_TRUE(DBOpen(path, false, kConnect));
        MsgBoxService::clear();
    }
    void TearDown() override { DBClose(); }

    static void Exec(const std::string& sql) { ASSERT_TRUE(DBExecute(sql)) << sql; }

    inline static const std::string kConnect = ";PWD=Business-Test-3";
    TempDir dir;
    std::string path;
};

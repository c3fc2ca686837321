// A fresh encrypted database in a temporary folder, opened as the
// process's database for the test and closed after it.
#pragma once

#include "MsgBox.h"
#include "TempDir.h"
#include "bDAO.h"

#include <gtest/gtest.h>

#include <string>

inline const std::string kTestConnect = ";PWD=Test-Key-7";

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("QVDB0010.MDB");
        ASSERT_TRUE(DBCreateDatabase(path, kTestConnect));
        ASSERT_TRUE(DBOpen(path, false, kTestConnect));
        MsgBoxService::clear();
    }
    void TearDown() override
    {
        SetCompactHook(nullptr);
        DBClose();
    }

    // Rows of a one-column query, in order, as texts ("<null>" for Null).
    static std::vector<std::string> column(const std::string& sql)
    {
        std::vector<std::string> out;
        RecordsetPtr rs = DBOpenRecordset(sql, true);
        EXPECT_TRUE(rs) << sql;
        while (!RsEOF(rs)) {
            Variant v = rs->Field(0);
            out.push_back(v.isNull() ? "<null>" : v.toString());
            RsMoveNext(rs);
        }
        RsClose(rs);
        return out;
    }

    static std::string scalar(const std::string& sql)
    {
        Variant v;
        bool found = false;
        EXPECT_TRUE(DBScalar(sql, v, &found)) << sql;
        EXPECT_TRUE(found) << sql;
        return v.isNull() ? "<null>" : v.toString();
    }

    TempDir dir;
    std::string path;
};

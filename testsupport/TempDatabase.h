// A fresh encrypted database in the test's temporary folder, opened as the
// process's database for the test and closed after it.
#pragma once

#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class DbConnection;

// Creates an encrypted database file and, on a connection of its own, lays
// out every table of the schema (unless told not to) and runs `fill`.
// A step that fails fails the running test fatally.
void CreateTempDatabase(const std::string& path, const std::string& connect, bool withSchema = true,
                        const std::function<void(DbConnection&)>& fill = {});

class TempDatabase : public ::testing::Test {
protected:
    // Creates `fileName` in the test's folder and opens it as the process's
    // database; check with ASSERT_NO_FATAL_FAILURE.
    void CreateAndOpen(const std::string& connect, bool withSchema = true,
                       const std::string& fileName = "QVDB0010.MDB",
                       const std::function<void(DbConnection&)>& fill = {});
    void TearDown() override;

    static void Exec(const std::string& sql);
    // One table of the schema (with its indexes) in the open database, for
    // a test that wants only the tables it names.
    static void CreateSchemaTable(const std::string& table);

    // Rows of a one-column query, in order, as texts ("<null>" for Null).
    static std::vector<std::string> Column(const std::string& sql);
    // The one value of a query as text ("<null>" for Null); a failed query
    // or no row fails the test.
    static std::string Scalar(const std::string& sql);
    // How many rows the table holds, or those of them that match `where`.
    static long long CountRows(const std::string& table, const std::string& where = "");

    TempDir dir;
    std::string path;
};

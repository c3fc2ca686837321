// A fresh encrypted database holding every table of the schema, opened as
// the process's database for the test and closed after it; and rows written
// column by column.
#pragma once

#include "MsgBox.h"
#include "Schema.h"
#include "TempDatabase.h"
#include "Variant.h"
#include "bDAO.h"
#include "bValue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using DbRowValues = std::vector<std::pair<std::string, Variant>>;

// The value as it stands in a statement: Null, a quoted text, a number.
inline std::string SqlLiteralOf(const Variant& v)
{
    if (v.isNull())
        return "Null";
    if (v.isText()) {
        std::string out = "'";
        for (char c : v.toString()) {
            out += c;
            if (c == '\'')
                out += '\'';
        }
        return out + "'";
    }
    if (v.isInteger())
        return v.toString();
    return DecimalText(v.toDouble());
}

// Inserts one row of the named columns into the process's database.
inline void InsertRow(const std::string& table, const DbRowValues& row)
{
    std::string cols, vals;
    for (const auto& [name, value] : row) {
        cols += (cols.empty() ? "" : ",") + name;
        vals += (vals.empty() ? "" : ",") + SqlLiteralOf(value);
    }
    ASSERT_TRUE(DBExecute("INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ")")) << table;
}

class BusinessDbFixture : public TempDatabase {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateAndOpen(kConnect));
        MsgBoxService::clear();
    }

    inline static const std::string kConnect = ";PWD=Business-Test-3";
};

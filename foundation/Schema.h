// The database schema of QVDB0010.MDB: every table the four programs read or
// write, with its columns in table order.
//
// Column order matters: shipment lines (QVSP0010) and sales rows (QVUA0010)
// have always been inserted by position, and rows written by other programs
// of the suite may still arrive that way. Text columns compare without regard
// to case, as the original engine did, so every text column is declared
// COLLATE NOCASE. Codes, dates ("YYYYMMDD"), months ("YYYYMM") and times
// ("HHMMSS") are text so that a code such as "0012" keeps its zeros.
//
// A column found missing later is added here (at the end of a table whose
// order is not binding), never worked around in the callers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class ColumnType {
    Text,     // TEXT COLLATE NOCASE
    Integer,  // whole numbers: keys, counters, kinds, flags
    Real,     // quantities, prices, amounts
};

struct ColumnDef {
    std::string name;
    ColumnType type;
};

struct IndexDef {
    std::string name;
    std::vector<std::string> columns;
};

struct TableDef {
    std::string name;
    std::vector<ColumnDef> columns;        // in table order
    std::vector<std::string> primaryKey;   // empty: the table has no key
    std::vector<IndexDef> indexes;         // secondary indexes
};

// Table and column names compare without regard to case, as the engine
// compares them.
bool SameSqlName(std::string_view a, std::string_view b);

// Every table of the database, in a fixed order.
const std::vector<TableDef>& SchemaTables();

// The table of that name (compared without regard to case), or nullptr.
const TableDef* FindSchemaTable(std::string_view name);

// Index of the column within its table (case-insensitive), or -1.
int FindSchemaColumn(const TableDef& table, std::string_view column);

// CREATE TABLE and CREATE INDEX statements of one table, each ending in ";".
std::string SchemaTableDDL(const TableDef& table);

// The whole schema for SQLite: every statement ends in ";" and they follow
// one another, ready for sqlite3_exec on an empty database.
std::string SchemaDDL();

// SQL type text of a column type as used in the DDL ("TEXT COLLATE NOCASE",
// "INTEGER", "REAL").
const char* ColumnTypeSql(ColumnType type);

// Where the database password comes from. The password never appears in
// SQL text, messages or logs; it reaches the engine only through its key call.
//
// Order of precedence:
//   1. the environment variable QV_DB_PASSWORD, when set and not empty;
//   2. the first line of the file "dbpassword" in the system settings
//      folder, when that file is a regular file readable by its owner only
//      (mode 0600 or 0400); a file that others may read is ignored;
//   3. the built-in default "tuvaq".
//
// The environment variable is read once and then removed from the process
// environment (TakeDatabasePasswordFromEnvironment, first thing of the
// start-up), so no program this one starts - the delivery-slip form program
// above all - inherits the key. The value is kept for the engine.
#pragma once

#include "bPlovan.h"   // SystemSettingsDir(): QV_SYSTEM_DIR, else /etc/qvdesk

#include <string>

std::string DatabasePassword();

// The connect string that opens the database with DatabasePassword().
std::string DatabaseConnectString();

// Takes a non-empty QV_DB_PASSWORD into the process's keeping and removes
// the variable from the environment. DatabasePassword() does the same, so
// reading the password never leaves it in the environment.
void TakeDatabasePasswordFromEnvironment();

// Tests: forgets a password taken from the environment.
void ForgetDatabasePasswordForTest();

// A test installation of the change program for running Main in-process:
// the program folder with its settings file, the list fixture database
// and the environment Main reads.
#pragma once

#include "../../foundation/tests/StartupFixture.h"

#include "ShipListDb.h"
#include "bStartup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Gives each test a fresh installation: SetUp writes the settings with sort order 12345, builds
// and fills the list database, then closes it so that Main opens it itself.
class MainInstallation : public ::testing::Test {
protected:
    explicit MainInstallation(const std::string& dbPassword) : password{"QV_DB_PASSWORD", dbPassword} {}

    void SetUp() override
    {
        SetProgramId("QV030104");
        SetProgramDirForTest(inst.programDir.string());
        WriteTextFile(inst.programDir / "PLOVAN.INI", "[SORT]\r\nSHP=12345\r\n");
        MakeTestDatabase(dbPath());
        ASSERT_TRUE(DBOpen(dbPath(), false, DatabaseConnectString()));
        FillShipListFixture();
        ASSERT_TRUE(DBClose());
        // Cleared so that a test's checks of MsgBoxService::shown see only the boxes of its own
        // run.
        MsgBoxService::clear();
    }
    void TearDown() override
    {
        SetProgramDirForTest(std::nullopt);
        MsgBoxService::clear();
    }

    std::string dbPath() const { return (inst.programDir / "QVDB0010.MDB").string(); }

    std::string settingsText() const
    {
        std::ifstream in(inst.programDir / "PLOVAN.INI");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Declared before the ScopedEnv members, so its folders exist when those members are
    // initialised, since members are initialised in declaration order.
    TestInstallation inst;
    ScopedEnv systemDir{"QV_SYSTEM_DIR", inst.systemDir.string()};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", inst.runtimeDir.string()};
    ScopedEnv password;
};

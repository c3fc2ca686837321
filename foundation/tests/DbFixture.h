// A fresh encrypted database in a temporary folder, opened as the
// process's database for the test and closed after it.
#pragma once

#include "MsgBox.h"
#include "TempDatabase.h"
#include "bDAO.h"

#include <gtest/gtest.h>

#include <string>

inline const std::string kTestConnect = ";PWD=Test-Key-7";

class DbFixture : public TempDatabase {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateAndOpen(kTestConnect, false));
        MsgBoxService::clear();
    }
    void TearDown() override
    {
        SetCompactHook(nullptr);
        TempDatabase::TearDown();
    }
};

// A fresh encrypted database holding every table of the schema, opened as
// the process's database for the test.
#pragma once

#include "DbFixture.h"
#include "Schema.h"

class SchemaDbFixture : public DbFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateAndOpen(kTestConnect));
        MsgBoxService::clear();
    }
};

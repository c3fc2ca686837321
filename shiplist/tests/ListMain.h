// A list program's Main run in-process from a demo installation (the
// program folder holds PLOVAN.INI, the database and the form-program
// stand-in), and the steps on its modal screens that every list program's
// Main test takes the way a user would.
#pragma once

#include "../../foundation/tests/TestInstallation.h"

#include "DemoData.h"
#include "DbPassword.h"
#include "EventPump.h"
#include "ModalSteps.h"
#include "MsgBox.h"
#include "SC030010.h"
#include "bDAO.h"
#include "bStartup.h"

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class DemoListMain : public ::testing::Test {
protected:
    // programId, its Main, the database password of the installation, and
    // what puts the program-wide state a test before may have left in this
    // process back as a fresh program starts with it.
    DemoListMain(const char* programId, int (*main)(), const std::string& dbPassword,
                 std::function<void()> freshState)
        : programId_(programId), main_(main), freshState_(std::move(freshState)),
          password{"QV_DB_PASSWORD", dbPassword}
    {
    }

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CreateDemoInstallation(prog.string(), &error)) << error;
        SetProgramId(programId_);
        SetProgramDirForTest(prog.string());
        MsgBoxService::clear();
        freshState_();
    }
    void TearDown() override
    {
        SetProgramDirForTest(std::nullopt);
        SetProgramId("");
        MsgBoxService::clear();
    }

    // A statement on the installation's database, between runs.
    void execute(const std::string& sql)
    {
        ASSERT_TRUE(DBOpen((prog / "QVDB0010.MDB").string(), false, DatabaseConnectString()));
        ASSERT_TRUE(DBExecute(sql)) << sql;
        ASSERT_TRUE(DBClose());
    }

    // Main with the steps; every screen still open after them is left with
    // its 戻　る.
    ModalStepRun runMain(std::vector<ModalStep> steps)
    {
        const std::size_t count = steps.size();
        ModalStepRun run = RunWithModalSteps(main_, std::move(steps));
        EXPECT_EQ(run.stepsDone, count) << "steps left undone";
        return run;
    }

    // A customer's EDI file of the demo installation.
    std::string ediFile(const char* cust, const char* name) const { return (prog / "edi" / cust / name).string(); }

private:
    std::string programId_;
    int (*main_)();
    std::function<void()> freshState_;

protected:
    TestInstallation inst;
    std::filesystem::path prog = inst.programDir;
    ScopedEnv systemDir{"QV_SYSTEM_DIR", inst.systemDir.string()};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", inst.runtimeDir.string()};
    ScopedEnv password;
};

// A step on the search screen: `act` does what the user does there.
inline ModalStep OnSearchScreen(std::function<void(SC030010&)> act)
{
    return [act](QWidget* w) {
        auto* s = dynamic_cast<SC030010*>(w);
        if (!s)
            return false;
        act(*s);
        return true;
    };
}

// The search screen's step as it first opens: the customer it shows and
// whether it has a product-name box, then 一　覧 with those conditions.
inline ModalStep SearchAsItOpens(std::string& defaultCust, bool& productNameBox)
{
    return OnSearchScreen([&defaultCust, &productNameBox](SC030010& s) {
        defaultCust = s.txtCustCD->text().toStdString();
        productNameBox = s.txtAccHinName != nullptr;
        s.cmdList->click();
    });
}

// The search screen's step that lists one customer's lines.
inline ModalStep SearchCustomer(const char* custCD)
{
    return OnSearchScreen([custCD](SC030010& s) {
        s.txtCustCD->setText(custCD);
        s.cmdList->click();
    });
}

// A step on the program's list (Screen) once it holds rows: `act` does
// what the user does there.
template <class Screen>
ModalStep OnListWithRows(std::function<void(Screen&)> act)
{
    return [act](QWidget* w) {
        auto* l = dynamic_cast<Screen*>(w);
        if (!l || l->RowCount() == 0)
            return false;
        act(*l);
        return true;
    };
}

// A step on the program's list shown again after the detail screen, once
// its activation has rebuilt the row handed back: `act`.
template <class Screen>
ModalStep OnListShownAgain(std::function<void(Screen&)> act)
{
    return [act](QWidget* w) {
        auto* l = dynamic_cast<Screen*>(w);
        if (!l || !l->isVisible())
            return false;
        Pump(20);
        act(*l);
        return true;
    };
}

// The step on the program's list once it holds rows: `look` reads it, then
// the list is left with 戻　る.
template <class Screen>
ModalStep LookAtListThenLeave(std::function<void(Screen&)> look)
{
    return OnListWithRows<Screen>([look](Screen& l) {
        look(l);
        l.cmdExit->click();
    });
}

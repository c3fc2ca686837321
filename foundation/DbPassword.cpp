#include "DbPassword.h"

#include <QtGlobal>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace {
const char* const kDefaultPassword = "tuvaq";
const char* const kPasswordVariable = "QV_DB_PASSWORD";

std::optional<std::string>& takenPassword()
{
    static std::optional<std::string> password;
    return password;
}
}

void TakeDatabasePasswordFromEnvironment()
{
    const char* env = std::getenv(kPasswordVariable);
    if (!env)
        return;
    if (*env)
        takenPassword() = std::string(env);
    // Qt's own unset, which keeps Qt's readers of the environment safe.
    qunsetenv(kPasswordVariable);
}

void ForgetDatabasePasswordForTest() { takenPassword().reset(); }

std::string DatabasePassword()
{
    TakeDatabasePasswordFromEnvironment();
    if (takenPassword())
        return *takenPassword();

    std::string path = SystemSettingsDir() + "/dbpassword";
    struct stat st {};
    // A password file that group or others could read is no secret any more;
    // it is not trusted.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0) {
        std::ifstream in(path);
        std::string line;
        if (in && std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                return line;
        }
    }
    return kDefaultPassword;
}

std::string DatabaseConnectString()
{
    return ";PWD=" + DatabasePassword();
}

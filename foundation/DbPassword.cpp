#include "DbPassword.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {
const char* const kDefaultPassword = "tuvaq";
}

std::string DatabasePassword()
{
    const char* env = std::getenv("QV_DB_PASSWORD");
    if (env && *env)
        return env;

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

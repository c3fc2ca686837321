// Every state a power cut could leave while a run of rows appended to the
// EDI files (CrashStates.h), and the next program's start on each: the
// files hold exactly the records of the rows the database committed. The
// write runs' tests (ListRunDb) and the row notes' own tests use it alike.
#pragma once

#include "CrashStates.h"
#include "MsgBox.h"
#include "TempDir.h"
#include "WholeFile.h"
#include "bDAO.h"
#include "bFileIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// What the rows of a run (its transactions, in order) appended to a file,
// from the bytes it appended: one part a row, "" for a row that appended
// nothing there or whose records were taken back.
using RowSplit = std::function<std::vector<std::string>(const std::string& path, const std::string& appended)>;

// Runs `run` in this program, its changes to the disk under `folder` traced
// (the database `database` copied as each change saw it), then puts each
// state a power cut could have left back on the disk and starts the next
// program on it (the database opened with `connect`, its start-up look at
// the EDI files), in a process of its own: each of `paths` must hold what
// it held before the run, then the records of each row the database
// committed (`committed`, asked of the database as the state left it), and
// nothing else; no note may be left and no box shown. A file that ends in
// the records of a dead row when the run begins is given in
// `committedPart` with what it holds before them: those records go at the
// next start in every state, so that is what the file held before the run.
// The process's database is closed when this returns. Returns how many
// states were checked.
inline int CheckEveryCrashState(const std::string& database, const std::string& connect, const std::string& folder,
                                const std::vector<std::string>& paths, const std::function<void()>& run,
                                const RowSplit& split, const std::function<std::vector<bool>()>& committed,
                                const std::map<std::string, std::string>& committedPart = {})
{
    struct RunFile {
        std::string path;
        std::vector<std::string> rows;
    };
    CrashTrace trace({folder}, database, FolderOfPath(database) + "/crash-stash");
    std::map<std::string, std::string> before;
    for (const std::string& p : paths)
        before[p] = committedPart.count(p) ? committedPart.at(p) : ReadFileBytes(p);
    trace.Start();
    run();
    trace.Stop();
    std::vector<RunFile> files;
    for (const std::string& p : paths) {
        const std::string now = ReadFileBytes(p);
        EXPECT_EQ(now.compare(0, before[p].size(), before[p]), 0) << p << " changed before its end";
        files.push_back({p, split(p, now.substr(std::min(before[p].size(), now.size())))});
        std::string all = before[p];
        for (const std::string& r : files.back().rows)
            all += r;
        EXPECT_EQ(now, all) << p << " is not its rows' records";
    }
    DBClose();
    int states = 0;
    trace.ForEachState([&](const CrashTrace::State& s) {
        ++states;
        trace.Restore(s);
        const std::string wrong = CheckInChild([&] {
            MsgBoxService::clear();
            if (!DBOpen(database, false, connect))
                return std::string("the database does not open");
            TakeBackRecordsOfDeadRows();
            const std::vector<bool> rows = committed();
            std::string problems;
            for (const RunFile& f : files) {
                std::string expected = before.at(f.path);
                for (std::size_t i = 0; i < f.rows.size() && i < rows.size(); ++i)
                    if (rows[i])
                        expected += f.rows[i];
                if (ReadFileBytes(f.path) != expected)
                    problems += "; " + f.path + " holds " + std::to_string(ReadFileBytes(f.path).size())
                                + " bytes, not " + std::to_string(expected.size());
            }
            for (const auto& e : std::filesystem::directory_iterator(folder))
                if (e.path().filename().string().rfind(".qvrow.", 0) == 0)
                    problems += "; a note is left: " + e.path().filename().string();
            for (const MsgBoxRecord& b : MsgBoxService::shown())
                problems += "; a box: " + b.text;
            std::string flags;
            for (bool r : rows)
                flags += r ? '1' : '0';
            return problems.empty() ? problems : "rows committed " + flags + problems;
        });
        EXPECT_EQ(wrong, "") << s.what;
    });
    return states;
}

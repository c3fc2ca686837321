// What the benchmarks share below the programs: a bench database made from
// the schema and one batch of statements, the bare read of a query that a
// program's load is timed against, the processor-time counter, a record
// appended the way the writers append, and the start of a benchmark
// program (offscreen Qt where it shows screens, the database made first).
#pragma once

#include "MsgBox.h"
#include "Schema.h"
#include "bDAO.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <unistd.h>

// A number of two digits, for the dates of the bench rows.
inline std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A database of the schema at `path` filled by `sql` (run in one
// transaction), opened as the process's database.
inline bool MakeBenchDatabase(const std::string& path, const std::string& connect, const std::string& sql)
{
    if (!DBCreateDatabase(path, connect))
        return false;
    {
        auto conn = DbConnection::Open(path, false, connect);
        if (!conn || !conn->ExecuteNative(SchemaDDL()))
            return false;
        if (!conn->ExecuteNative("BEGIN;" + sql + "COMMIT;") || !conn->Close())
            return false;
    }
    return DBOpen(path, false, connect);
}

// Reads every field of every row of an open recordset; perRow(n) runs
// before row n (from 0) is read. Returns the rows read.
template <class PerRow>
long ReadEveryField(const RecordsetPtr& rs, PerRow perRow)
{
    long rows = 0;
    while (!RsEOF(rs)) {
        perRow(rows);
        for (int f = 0; f < rs->FieldCount(); ++f)
            benchmark::DoNotOptimize(rs->Field(f));
        ++rows;
        if (!RsMoveNext(rs))
            break;
    }
    return rows;
}

// The bare query a list's load is timed against: the query run and every
// field read, `expected` rows; items_per_second is rows per second.
inline void BareQuery(benchmark::State& state, const std::string& sql, long expected)
{
    long rows = 0;
    for (auto _ : state) {
        RecordsetPtr rs = DBOpenRecordset(sql, true);
        rows = ReadEveryField(rs, [](long) {});
        RsClose(rs);
    }
    if (rows != expected)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * rows);
}

// Seconds between two points of the steady clock, for manual timing.
inline double SecondsBetween(std::chrono::steady_clock::time_point t0, std::chrono::steady_clock::time_point t1)
{
    return std::chrono::duration<double>(t1 - t0).count();
}

struct CpuMeter;

// Runs iteration() once a benchmark iteration; one that returns false
// stops the benchmark (it has said why).
template <class Iteration>
void ForEachIteration(benchmark::State& state, Iteration iteration)
{
    for (auto _ : state)
        if (!iteration())
            return;
}

// One iteration of a benchmark timed by hand: work() alone between the
// clock readings (and the processor meter's, when one is given). A work
// that fails skips the benchmark with `failure`; false then.
template <class Work>
bool TimeIteration(benchmark::State& state, const char* failure, Work work, CpuMeter* cpu = nullptr);

// Processor time of the process: the wall time of a write run is mostly
// the disk's flushes at each commit, which other work on the machine
// stretches; this part is the run's own.
inline double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The processor time of the timed parts, per iteration, as a counter.
struct CpuMeter {
    double total = 0;
    int n = 0;
    double start = 0;
    void begin() { start = CpuSeconds(); }
    void end()
    {
        total += CpuSeconds() - start;
        ++n;
    }
    void report(benchmark::State& state) const
    {
        if (n > 0)
            state.counters["cpu_ms"] = total / n * 1000;
    }
};

template <class Work>
bool TimeIteration(benchmark::State& state, const char* failure, Work work, CpuMeter* cpu)
{
    if (cpu)
        cpu->begin();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = work();
    const auto t1 = std::chrono::steady_clock::now();
    if (cpu)
        cpu->end();
    if (!ok) {
        state.SkipWithError(failure);
        return false;
    }
    state.SetIterationTime(SecondsBetween(t0, t1));
    return true;
}

// One record appended the way the writers append: open, hold, append, put
// on the disk before the commit that follows (fdatasync), close.
inline bool AppendHeld(const std::string& path, const std::string& record)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (fd < 0)
        return false;
    bool ok = flock(fd, LOCK_EX | LOCK_NB) == 0
              && write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size())
              && fdatasync(fd) == 0;
    close(fd);
    return ok;
}

// Runs the benchmarks of the command line once the set-up went through
// (its message names what failed), then closes the database.
inline int RunBenchmarks(int argc, char** argv, const std::function<bool()>& setUp, const char* whatFailed)
{
    if (!setUp()) {
        std::fprintf(stderr, "%s\n", whatFailed);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DBClose();
    return 0;
}

// The same for a benchmark of screens: offscreen Qt (unless the caller's
// environment names a platform), the message boxes answered in advance, and
// the database made in a scratch folder by makeDatabase(path) before
// anything else of the set-up.
inline int RunScreenBenchmarks(int argc, char** argv,
                               const std::function<bool(const std::string& dbPath)>& makeDatabase,
                               const std::function<bool()>& setUp = [] { return true; })
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    MsgBoxService::setTestMode(true);
    QTemporaryDir dir;
    return RunBenchmarks(
        argc, argv,
        [&] { return dir.isValid() && makeDatabase(dir.filePath("QVDB0010.MDB").toStdString()) && setUp(); },
        "could not make the bench database");
}

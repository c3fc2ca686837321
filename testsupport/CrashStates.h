// Every state a power cut could leave on the disk while a piece of work
// ran, in the manner of the crash-vulnerability checkers: the work's
// changes to the disk are recorded (WholeFile.h lets a test see each
// make, write, cut, sync, rename and delete), and for each point of the
// trace the states are built that the file system may keep then:
//   * every change before the point was made, in order, as far as it was
//     synced: a file's writes and cuts since its last sync are kept as far
//     as any of their prefixes (none, some, all), and the entries a
//     folder gained, lost or renamed since its last sync are kept or lost
//     each (as a prefix when a folder has more than six such changes);
//   * the database stands as its last durable commit leaves it: a copy of
//     its file (and journal) as the point saw it, which the engine rolls
//     back to its last commit when opened (commits are on the disk when
//     they return).
// A state is put back on the disk under the same names with the same
// inodes as in the run (the trace keeps every file it saw alive), so a
// note that names a file by its inode still finds it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct DiskChange;

class CrashTrace {
public:
    // `roots`: the folders whose files are modelled (the changes outside
    // them are not); `database`: the database file ("" for none); `stash`:
    // a folder of the trace's own on the roots' file system, outside them.
    CrashTrace(std::vector<std::string> roots, std::string database, std::string stash);
    ~CrashTrace();
    CrashTrace(const CrashTrace&) = delete;
    CrashTrace& operator=(const CrashTrace&) = delete;

    // Records from now on: the roots' files as they are, then every change.
    void Start();
    void Stop();
    // A point the test names in the trace (the form program started, say).
    void Mark(const std::string& what);
    // A change another process made (one the work started), recorded where
    // the work saw it made.
    void Made(const DiskChange& change);

    struct State {
        std::size_t point = 0;                          // changes made before the cut
        std::map<std::string, std::string> files;       // path: bytes
        std::map<std::string, unsigned long long> inodes;
        int database = -1;                              // the database copy
        std::set<std::string> marks;                    // reached before the point
        std::string what;                               // for a failure's message
    };

    // How many changes were recorded.
    std::size_t Changes() const;
    // Each distinct state, the last one (nothing lost) included.
    void ForEachState(const std::function<void(const State&)>& visit) const;
    // The state on the disk: the roots' files as it has them, the database
    // as copied.
    void Restore(const State& state) const;

    // The files of the roots as the trace began.
    std::map<std::string, std::string> Initial() const;

    struct Step;

private:
    void record(const void* change);
    int copyDatabase();

    std::vector<std::string> roots_;
    std::string database_;
    std::string stash_;
    bool recording_ = false;
    std::map<std::string, unsigned long long> initialNames_;
    std::map<unsigned long long, std::string> initialBytes_;
    std::set<unsigned long long> known_;   // inodes the trace keeps alive
    std::vector<Step>* steps_;
    std::vector<std::string> dbSignatures_;
    int lastDb_ = -1;
};

// Runs `check` in a child process and returns what it reports ("" for
// nothing wrong); a child that dies reports that.
std::string CheckInChild(const std::function<std::string()>& check);

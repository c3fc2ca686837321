// The README's repair of a damaged waiting file, run as printed.
//
// The README tells whoever helps how to repair a waiting file the hand-over
// refuses ("待機ファイルの形式ではありません"): shell blocks run one after the
// other in one shell in the waiting file's folder. These tests take those
// blocks out of the README as they stand (each follows a comment line
// "<!-- waiting-repair: NAME -->") and run them in the administrator's
// order over waiting files that real hand-overs left, damaged in each way a
// disk fault or a copy that stopped damages a file. Whatever the README
// says, what comes out must hold: no record that a file still held whole is
// lost, none goes to the form program cut, glued or twice, a whole copy is
// deleted only once its records were given, and "bytes lost" counts what
// was lost and nothing else.
#include "NohinHandOver.h"

#include "MsgBox.h"
#include "OtherProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The README's blocks by name, each with the indentation of its code block
// taken off.
std::map<std::string, std::string> ReadmeBlocks()
{
    std::ifstream in(QV_README);
    std::map<std::string, std::string> blocks;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::regex marker(R"(^\s*<!-- waiting-repair: ([a-z-]+) -->\s*$)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(lines[i], m, marker))
            continue;
        std::size_t j = i + 1;
        while (j < lines.size() && lines[j].empty())
            ++j;
        const std::size_t indent = j < lines.size() ? lines[j].find_first_not_of(' ') : 0;
        std::string text;
        for (; j < lines.size(); ++j) {
            if (!lines[j].empty() && lines[j].find_first_not_of(' ') < indent)
                break;
            text += (lines[j].size() > indent ? lines[j].substr(indent) : std::string()) + "\n";
        }
        while (text.ends_with("\n\n"))
            text.pop_back();
        blocks[m[1]] = text;
    }
    return blocks;
}

// One shell session, as the administrator's: every block runs in the same
// shell, in `folder`, so what one block sets the next one has.
class AdminShell {
public:
    AdminShell(const std::string& shell, const std::string& folder, const std::string& tmp)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(in[1]);
            close(out[0]);
            if (chdir(folder.c_str()) != 0)
                _exit(127);
            setenv("HOME", tmp.c_str(), 1);
            execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~AdminShell()
    {
        if (to_ >= 0)
            close(to_);
        if (from_ >= 0)
            close(from_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }
    AdminShell(const AdminShell&) = delete;
    AdminShell& operator=(const AdminShell&) = delete;

    // What the text printed (its standard output and error); the session
    // goes on. Empty with `ended` set when the shell ended or hung.
    std::string run(const std::string& text)
    {
        const std::string end = "@@block-ended@@";
        const std::string input = text + "\nprintf '\\n%s\\n' '" + end + "'\n";
        if (write(to_, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
            ended = true;
            return {};
        }
        std::string out;
        while (out.find("\n" + end + "\n") == std::string::npos) {
            pollfd p{from_, POLLIN, 0};
            char buf[4096];
            ssize_t n = 0;
            if (poll(&p, 1, 120000) <= 0 || (n = read(from_, buf, sizeof buf)) <= 0) {
                ended = true;
                return out;
            }
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out.substr(0, out.find("\n" + end + "\n"));
    }

    bool ended = false;

private:
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
};

// A delivery record of `length` bytes (450, 1,000 or 2,000) with its CR LF:
// its 出荷№ in bytes 1-10, its kind, and Shift-JIS text, so no command of
// the repair may take a byte for a character.
std::string Record(int number, std::size_t length)
{
    char no[16];
    std::snprintf(no, sizeof no, "%010d", number);
    std::string r = std::string(no) + (length == 2000 ? "999G" : "9990") + "\x82\xa0\x82\xa2\x8a\xd4" + "ORDER";
    for (std::size_t i = 0; r.size() < length; ++i)
        r += static_cast<char>('A' + (number + i) % 26);
    return r + "\r\n";
}

std::vector<std::string> RecordsOf(const std::string& bytes)
{
    std::vector<std::string> records;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        records.push_back(bytes.substr(start, end + 2 - start));
    if (start < bytes.size())
        records.push_back(bytes.substr(start));
    return records;
}

std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Where a hand-over ends: killed when it comes to `step` the `nth` time,
// its form program not starting, or whole.
struct Stop {
    enum Kind { Whole, FormNotStarted, Killed } kind;
    HandOverStep step = HandOverStep::WaitingWritten;
    int nth = 1;
};

// The states a damaged waiting file is found in, each left by real
// hand-overs: new records before each (one to each of three customers'
// files, two to the first), the first hand-over printing them.
struct State {
    const char* name;   // the test's
    const char* what;
    std::vector<Stop> handOvers;
};

const State kStates[] = {
    {"MovedThere", "moved files there", {{Stop::Whole}, {Stop::Killed, HandOverStep::WaitingWritten}}},
    {"MovedThereRecordsBefore", "moved files there, records waiting before them",
     {{Stop::Whole}, {Stop::FormNotStarted}, {Stop::Killed, HandOverStep::WaitingWritten}}},
    {"DeletedMergedOfThem", "moved files deleted, the merged file of them", {{Stop::Whole}, {Stop::FormNotStarted}, {Stop::FormNotStarted}}},
    {"DeletedMergedBefore", "moved files deleted, the merged file waiting before them",
     {{Stop::Whole}, {Stop::FormNotStarted}, {Stop::Killed, HandOverStep::SourceDeleted, 3}}},
    {"DeletedMergedPrinted", "moved files deleted, the merged file printed", {{Stop::Whole}, {Stop::Killed, HandOverStep::SourceDeleted, 3}}},
    {"OneOfThreeDeleted", "one moved file of three deleted",
     {{Stop::Whole}, {Stop::FormNotStarted}, {Stop::Killed, HandOverStep::SourceDeleted, 1}}},
    {"BeingTaken", "a file being taken, two not yet",
     {{Stop::Whole}, {Stop::FormNotStarted}, {Stop::Killed, HandOverStep::SourceMoved, 1}}},
};

// A waiting file as written, with where its parts lie.
struct Layout {
    std::string bytes;
    std::size_t firstLineEnd = 0;                         // its LF
    std::vector<std::pair<std::size_t, std::size_t>> names;   // each name line: start, length with LF
    std::size_t data = 0;                                 // the first byte after "data\n"
    std::vector<std::pair<std::size_t, std::size_t>> records; // offset in the records, length
};

Layout LayoutOf(const std::string& bytes)
{
    Layout l;
    l.bytes = bytes;
    l.firstLineEnd = bytes.find('\n');
    std::size_t at = l.firstLineEnd + 1;
    while (bytes.compare(at, 5, "data\n") != 0) {
        const std::size_t end = bytes.find('\n', at);
        l.names.push_back({at, end + 1 - at});
        at = end + 1;
    }
    l.data = at + 5;
    std::size_t off = 0;
    for (const std::string& r : RecordsOf(bytes.substr(l.data))) {
        l.records.push_back({off, r.size()});
        off += r.size();
    }
    return l;
}

// A waiting file as a version before wrote it: no proof on its first line,
// `moved` lines without their folder (and, in version 1, no `taking` lines).
std::string AsVersionBefore(const Layout& l, int version)
{
    std::string out = "qvwait " + std::to_string(version) + "\n";
    for (const auto& [at, length] : l.names) {
        const std::string line = l.bytes.substr(at, length);
        out += line.rfind("moved ", 0) == 0 ? "moved " + line.substr(line.find(' ', 6) + 1) : line;
    }
    return out + l.bytes.substr(l.data - 5);
}

// One damage: the file it leaves, which of the records it still holds
// whole, and the record one changed byte spoilt (-1: none).
struct Damaged {
    std::string bytes;
    std::function<bool(std::size_t)> holds;
    int changed = -1;
    bool counted = false;   // its first line's count and its names stand as written
    // Whole lines left, the first damaged byte at `at`: a damage no check of
    // a file of a version before can see where no moved file vouches there.
    bool unseen = false;
    std::size_t at = 0;
};

struct Damage {
    const char* what;
    bool proven;   // only a file whose first line proves it can be damaged so
    std::function<std::optional<Damaged>(const Layout&)> apply;
};

std::string WithCount(const Layout& l, long long delta)
{
    const std::size_t from = 9, to = l.bytes.find(' ', from);
    return l.bytes.substr(0, from) + std::to_string(std::stoll(l.bytes.substr(from, to - from)) + delta)
           + l.bytes.substr(to);
}

const auto kAll = [](std::size_t) { return true; };
const auto kNone = [](std::size_t) { return false; };

Damaged CutAt(const Layout& l, std::size_t at, bool counted = true)
{
    const std::size_t inRecords = at > l.data ? at - l.data : 0;
    const bool atALineEnd = at >= l.data && (at == l.data || l.bytes[at - 1] == '\n');
    return {l.bytes.substr(0, at),
            [&l, inRecords, at](std::size_t i) {
                return at >= l.data && l.records[i].first + l.records[i].second <= inRecords;
            },
            -1, counted, atALineEnd, at};
}

Damaged ChangeByteOf(const Layout& l, std::size_t record)
{
    std::string bytes = l.bytes;
    const std::size_t at = l.data + l.records[record].first + 30;
    bytes[at] = bytes[at] == 'Q' ? 'R' : 'Q';
    return {bytes, [record](std::size_t i) { return i != record; }, static_cast<int>(record), true, true, at};
}

// The count made `more` bytes larger, and the file cut inside its last
// record.
Damaged CountedAndCut(const Layout& l, long long more)
{
    const std::string counted = WithCount(l, more);
    const std::size_t at =
        counted.size() - l.bytes.size() + l.data + l.records.back().first + l.records.back().second / 2;
    return {counted.substr(0, at), [&l](std::size_t i) { return i + 1 < l.records.size(); }};
}

const std::vector<Damage>& Damages()
{
    using D = std::optional<Damaged>;
    static const std::vector<Damage> damages = {
        {"cut inside its first record", false,
         [](const Layout& l) -> D {
             return CutAt(l, l.data + l.records.front().first + l.records.front().second / 2);
         }},
        {"cut inside its last record", false,
         [](const Layout& l) -> D { return CutAt(l, l.data + l.records.back().first + l.records.back().second / 2); }},
        {"cut at the end of its first record", false,
         [](const Layout& l) -> D { return CutAt(l, l.data + l.records.front().second); }},
        {"cut at the end of its last record but one", false,
         [](const Layout& l) -> D { return CutAt(l, l.data + l.records.back().first); }},
        {"cut right after its data line", false, [](const Layout& l) -> D { return CutAt(l, l.data); }},
        {"cut between its data line and its line feed", false,
         [](const Layout& l) -> D { return CutAt(l, l.data - 1); }},
        {"cut inside its names", false,
         [](const Layout& l) -> D {
             const auto& name = l.names.size() > 1 ? l.names[1] : l.names.front();
             return CutAt(l, name.first + name.second / 2, false);
         }},
        {"bytes added at its end", false,
         [](const Layout& l) -> D {
             return Damaged{l.bytes + std::string(8, '\0') + "0000000099 half a record", kAll, -1, true};
         }},
        {"a byte of its first record changed", false, [](const Layout& l) -> D { return ChangeByteOf(l, 0); }},
        {"a byte of its last record changed", false,
         [](const Layout& l) -> D { return ChangeByteOf(l, l.records.size() - 1); }},
        {"its count one more", true, [](const Layout& l) -> D { return Damaged{WithCount(l, 1), kAll}; }},
        {"its count one less", true, [](const Layout& l) -> D { return Damaged{WithCount(l, -1), kAll}; }},
        {"its count 1000 more", true, [](const Layout& l) -> D { return Damaged{WithCount(l, 1000), kAll}; }},
        {"its count one record more", true,
         [](const Layout& l) -> D {
             return Damaged{WithCount(l, static_cast<long long>(l.records.back().second)), kAll};
         }},
        {"its count one record less", true,
         [](const Layout& l) -> D {
             return Damaged{WithCount(l, -static_cast<long long>(l.records.back().second)), kAll};
         }},
        // Two damages at once: the count no more to be trusted, which the
        // records must then gainsay, or a record goes out twice.
        {"its count 1000 more, and cut inside its last record", true,
         [](const Layout& l) -> D {
             const std::string counted = WithCount(l, 1000);
             const std::size_t at = counted.size() - l.bytes.size() + l.data + l.records.back().first
                                    + l.records.back().second / 2;
             return Damaged{counted.substr(0, at), [&l](std::size_t i) { return i + 1 < l.records.size(); }};
         }},
        // Two damages at once: the count no more to be trusted, which the
        // records must then gainsay, or a record goes out twice.
        {"its count two records more, and cut inside its last record", true,
         [](const Layout& l) -> D { return CountedAndCut(l, 2 * 1002); }},
        {"its count beyond its records, and cut inside its last record", true,
         [](const Layout& l) -> D { return CountedAndCut(l, 100000); }},
        {"its checksum changed", true,
         [](const Layout& l) -> D {
             std::string bytes = l.bytes;
             char& c = bytes[l.firstLineEnd - 1];
             c = c == '0' ? '1' : '0';
             return Damaged{bytes, kAll, -1, true};
         }},
        {"its first line missing", false,
         [](const Layout& l) -> D { return Damaged{l.bytes.substr(l.firstLineEnd + 1), kAll}; }},
        {"empty", false, [](const Layout&) -> D { return Damaged{"", kNone}; }},
    };
    return damages;
}

class RepairFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::string prog = dir.file("prog");
    std::string merged = prog + "/NOUHIN.DAT";
    std::string waiting = merged + ".wait";
    std::string handed = dir.file("handed");
    std::string form = dir.file("form.sh");
    std::string tmp = dir.file("tmp");
    std::vector<std::string> delivery = {dir.file("a/N1.TXT"), dir.file("b/N2.TXT"), dir.file("c/N3.TXT")};
    std::vector<std::string> folders = {prog, dir.file("a"), dir.file("b"), dir.file("c"), tmp};
    FormHandOverSettings settings;
    std::vector<std::string> written;   // every record a delivery file was given
    int next = 1;

    void SetUp() override
    {
        for (const std::string& f : folders)
            fs::create_directories(f);
        settings = {form, "NOUHIN.DAT", prog};
        Form(true);
    }

    void Form(bool starts)
    {
        WriteFileBytes(form, starts ? "#!/bin/sh\ncat \"$1\" >> '" + handed + "'\n" : "not a program\n");
        fs::permissions(form, fs::perms::owner_all);
    }

    // One record to each customer's file, two to the first.
    void NewRecords()
    {
        const std::size_t lengths[] = {1000, 2000, 450};
        for (int i : {0, 0, 1, 2}) {
            const std::string r = Record(next++, lengths[i]);
            WriteFileBytes(delivery[i], ReadFileBytes(delivery[i]) + r);
            written.push_back(r);
        }
    }

    void HandOverTo(const Stop& stop)
    {
        MsgBoxService::clear();
        if (stop.kind == Stop::Killed) {
            ASSERT_EQ(WaitChild(StartChild([&] {
                          int reached = 0;
                          HandOverDeliveryFiles(settings, delivery, [&](HandOverStep at, const std::string&) {
                              if (at == stop.step && ++reached == stop.nth)
                                  raise(SIGKILL);
                          });
                          return 0;
                      })),
                      -100 - SIGKILL);
            return;
        }
        Form(stop.kind == Stop::Whole);
        EXPECT_EQ(HandOverDeliveryFiles(settings, delivery),
                  stop.kind == Stop::Whole ? HandOverResult::FormProgramRun : HandOverResult::FormProgramNotStarted);
        Form(true);
    }

    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const std::string& f : folders)
            for (const auto& e : fs::recursive_directory_iterator(f))
                if (e.is_regular_file())
                    files[e.path().string()] = ReadFileBytes(e.path().string());
        if (fs::exists(handed))
            files[handed] = ReadFileBytes(handed);
        return files;
    }

    // The files as they were, in the very folders they were in: a waiting
    // file knows its moved files' folders by their inodes.
    void PutBack(const std::map<std::string, std::string>& files)
    {
        for (const std::string& f : folders)
            for (const auto& e : fs::directory_iterator(f))
                fs::remove_all(e.path());
        fs::remove(handed);
        for (const auto& [path, bytes] : files) {
            fs::create_directories(fs::path(path).parent_path());
            WriteFileBytes(path, bytes);
        }
    }

    std::vector<std::string> StraysAndNamed() const
    {
        std::vector<std::string> left;
        for (std::size_t i = 1; i < 4; ++i)
            for (const auto& e : fs::directory_iterator(folders[i]))
                if (e.path().filename().string().rfind(".qvhand.", 0) == 0)
                    left.push_back(e.path().string());
        return left;
    }

    // The README's blocks run as printed in one shell in the waiting file's
    // folder, in the administrator's order, with the administrator's part
    // done as the README asks: the delivery folders, no other program
    // folder, the lines put aside whose slips are among `printed`, the form
    // program (`formPath` when given). What the shell
    // said, block by block; `shellEnded` tells whether the shell ended or
    // hung on the way.
    bool shellEnded = false;
    std::string RunRepair(const std::string& shell, const std::string& printed, const std::string& formPath = {})
    {
        const std::map<std::string, std::string> blocks = ReadmeBlocks();
        std::string said;
        AdminShell admin(shell, prog, tmp);
        const auto run = [&](const std::string& name) {
            const std::string out = admin.run(blocks.at(name));
            said += "[" + name + "]\n" + out + "\n";
            return out;
        };
        run("apart");
        if (run("whole").find("Whole again") != std::string::npos) {
            run("in-place");
        } else {
            run("keep");
            admin.run("printf '%s\\n' '" + folders[1] + "' '" + folders[2] + "' '" + folders[3]
                      + "' > $W/DIRS; : > $W/OTHERS");
            run("strays");
            run("show");
            // The lines put aside whose slip was printed, by their numbers.
            WriteFileBytes(tmp + "/printed", printed);
            admin.run("cat $W/CHECK $W/STRAYS | grep -a -n -x -F -f '" + tmp
                      + "/printed' | cut -d: -f1 > $W/PRINTED; FORM='" + (formPath.empty() ? form : formPath) + "'");
            run("add");
            run("slips");
            run("give");
            run("clear");
        }
        shellEnded = admin.ended;
        return said;
    }


    // A state made anew by real hand-overs, new records before each.
    void MakeState(const std::vector<Stop>& handOvers)
    {
        for (const std::string& f : folders)
            for (const auto& e : fs::directory_iterator(f))
                fs::remove_all(e.path());
        fs::remove(handed);
        written.clear();
        for (const Stop& stop : handOvers) {
            NewRecords();
            ASSERT_NO_FATAL_FAILURE(HandOverTo(stop));
        }
    }

    // The damaged waiting file in place, refused by the next end with the
    // format box; then the repair as the README prints it.
    std::string Repair(const std::string& damaged, const std::string& shell = "/bin/sh")
    {
        WriteFileBytes(waiting, damaged);
        MsgBoxService::clear();
        EXPECT_EQ(HandOverDeliveryFiles(settings, delivery), HandOverResult::MergeFailed);
        EXPECT_EQ(MsgBoxService::shown().size(), 1u);
        const std::string said = RunRepair(shell, ReadFileBytes(handed));
        EXPECT_FALSE(shellEnded) << said;
        return said;
    }

    // Once the next end has handed what the repair left and the end after
    // it new records, every record of `expected` and the new ones went to
    // the form program exactly once, nothing waits, and no `.qvhand.` file
    // is left.
    void ExpectEachOnceAfter(std::vector<std::string> expected)
    {
        MsgBoxService::clear();
        HandOverDeliveryFiles(settings, delivery);
        EXPECT_TRUE(MsgBoxService::shown().empty());
        const std::size_t before = written.size();
        NewRecords();
        expected.insert(expected.end(), written.begin() + static_cast<std::ptrdiff_t>(before), written.end());
        written.resize(before);
        EXPECT_EQ(HandOverDeliveryFiles(settings, delivery), HandOverResult::FormProgramRun);
        EXPECT_EQ(Tally(RecordsOf(ReadFileBytes(handed))), Tally(expected));
        EXPECT_FALSE(fs::exists(waiting));
        EXPECT_FALSE(fs::exists(waiting + ".bad"));
        EXPECT_TRUE(StraysAndNamed().empty());
    }

    // Records by their 出荷№, length and a digest of their bytes, each
    // with how often it stands: short enough to read in a failure.
    static std::map<std::string, int> Tally(const std::vector<std::string>& records)
    {
        std::map<std::string, int> tally;
        for (const std::string& r : records) {
            char digest[16];
            std::snprintf(digest, sizeof digest, "%08zx", std::hash<std::string>{}(r) & 0xffffffffu);
            ++tally[r.substr(0, 10) + "/" + std::to_string(r.size()) + "/" + digest];
        }
        return tally;
    }

    // The folder of the second customer's file out of reach (an empty
    // folder in its place, a share not mounted) while `work` runs.
    void WithSecondFolderAway(const std::function<void()>& work)
    {
        const std::string away = folders[2] + ".away";
        fs::rename(folders[2], away);
        fs::create_directory(folders[2]);
        work();
        fs::remove_all(folders[2]);
        fs::rename(away, folders[2]);
    }
};

// A version of the waiting file (3, or one of the versions before, made
// from the one written) and the state it was left in.
using Case = std::tuple<int, std::size_t>;

class WaitingRepair : public RepairFixture, public ::testing::WithParamInterface<Case> {};

// The README's blocks, run over each damage of a waiting file of `version`
// that real hand-overs left in `state`: by dash, and by bash for the
// oldest version, so neither shell's own ways hide a fault of the other's.
TEST_P(WaitingRepair, DamagedInEachWayLosesNoRecordAFileHoldsWhole)
{
    const auto [version, stateAt] = GetParam();
    const State& state = kStates[stateAt];
    const std::string shell = version == 1 ? "/bin/bash" : "/bin/sh";
    const std::map<std::string, std::string> blocks = ReadmeBlocks();
    for (const char* name : {"apart", "whole", "in-place", "keep", "strays", "show", "add", "slips", "give", "clear"})
        ASSERT_EQ(blocks.count(name), 1u) << "no README block " << name;

    {
        // The state, made once by real hand-overs.
        for (const std::string& f : folders)
            for (const auto& e : fs::directory_iterator(f))
                fs::remove_all(e.path());
        fs::remove(handed);
        written.clear();
        for (const Stop& stop : state.handOvers) {
            NewRecords();
            ASSERT_NO_FATAL_FAILURE(HandOverTo(stop));
        }
        const Layout written3 = LayoutOf(ReadFileBytes(waiting));
        const bool taking = std::any_of(written3.names.begin(), written3.names.end(), [&](const auto& n) {
            return written3.bytes.compare(n.first, 7, "taking ") == 0;
        });
        ASSERT_FALSE(version == 1 && taking) << "version 1 named no file being taken";
        const Layout layout = version == 3 ? written3 : LayoutOf(AsVersionBefore(written3, version));
        const std::string printed = ReadFileBytes(handed);
        const std::string mergedBefore = ReadFileBytes(merged);
        const std::string records = layout.bytes.substr(layout.data);

        // Which of its records another file holds whole: the moved files
        // still there (the last of its records), and the merged file when it
        // begins its records and none of it was printed.
        std::string movedThere;
        for (const auto& [at, length] : layout.names) {
            const std::string line = layout.bytes.substr(at, length - 1);
            if (line.rfind("moved ", 0) == 0) {
                const std::string path = line.substr(line.find('/'));
                if (fs::exists(path))
                    movedThere += ReadFileBytes(path);
            }
        }
        ASSERT_TRUE(records.ends_with(movedThere)) << state.what;
        const bool mergedWaits = !mergedBefore.empty() && records.rfind(mergedBefore, 0) == 0
                                 && printed.find(RecordsOf(mergedBefore).front()) == std::string::npos;
        const auto elsewhere = [&](std::size_t i) {
            const auto [off, length] = layout.records[i];
            return off >= records.size() - movedThere.size() || (mergedWaits && off + length <= mergedBefore.size());
        };
        const std::map<std::string, std::string> made = Files();

        for (const Damage& damage : Damages()) {
            if (damage.proven && version != 3)
                continue;
            SCOPED_TRACE(std::string(state.what) + ", " + damage.what + ", version " + std::to_string(version) + ", "
                         + shell);
            PutBack(made);
            const std::optional<Damaged> d = damage.apply(layout);
            ASSERT_TRUE(d);
            WriteFileBytes(waiting, d->bytes);

            // The program refuses it, names it, and changes nothing. A file
            // of a version before proves nothing by its first line: where the
            // damage left whole lines that no moved file still there vouches
            // for, no check can see it, and the program takes it as it
            // stands (the README says so); there is nothing to repair then.
            MsgBoxService::clear();
            const HandOverResult taken = HandOverDeliveryFiles(settings, delivery);
            if (taken != HandOverResult::MergeFailed && version < 3 && d->unseen
                && d->at < layout.data + records.size() - movedThere.size())
                continue;
            ASSERT_EQ(taken, HandOverResult::MergeFailed);
            ASSERT_EQ(MsgBoxService::shown().size(), 1u);
            EXPECT_NE(MsgBoxService::shown()[0].text.find("待機ファイルの形式ではありません"), std::string::npos);
            EXPECT_EQ(Files(), [&] {
                auto f = made;
                f[waiting] = d->bytes;
                return f;
            }());

            // What must come out: every record once, but those no file holds
            // whole any more; a record one changed byte spoilt goes as it is
            // when no other file holds it.
            std::vector<std::string> expected;
            std::size_t lostBytes = 0;
            for (std::size_t i = 0; i < written.size(); ++i)
                expected.push_back(written[i]);
            for (std::size_t i = 0; i < layout.records.size(); ++i) {
                if (d->holds(i) || elsewhere(i))
                    continue;
                const std::string r = records.substr(layout.records[i].first, layout.records[i].second);
                expected.erase(std::find(expected.begin(), expected.end(), r));
                if (static_cast<int>(i) == d->changed) {
                    const std::size_t at = layout.data + layout.records[i].first;
                    expected.push_back(d->bytes.substr(at, layout.records[i].second));
                } else {
                    lostBytes += r.size();
                }
            }

            const std::string said = RunRepair(shell, printed);
            ASSERT_FALSE(shellEnded) << said;
            SCOPED_TRACE(said);
            std::smatch lost;
            // What is lost is told by the count on the first line; where the
            // damage took the count too, nothing tells it.
            const bool saidLost = std::regex_search(said, lost, std::regex(R"(\n(-?[0-9]+) bytes lost)"));
            if (d->counted && saidLost)
                EXPECT_EQ(std::stoll(lost[1]), static_cast<long long>(lostBytes));
            if (version == 3 && d->counted && lostBytes > 0)
                EXPECT_TRUE(saidLost) << lostBytes << " bytes lost, unsaid";

            // The next end hands what is left, the end after it new records.
            MsgBoxService::clear();
            HandOverDeliveryFiles(settings, delivery);
            EXPECT_TRUE(MsgBoxService::shown().empty());
            NewRecords();
            EXPECT_EQ(HandOverDeliveryFiles(settings, delivery), HandOverResult::FormProgramRun);
            expected.insert(expected.end(), written.end() - 4, written.end());
            written.resize(written.size() - 4);
            EXPECT_EQ(Sorted(RecordsOf(ReadFileBytes(handed))), Sorted(expected));
            EXPECT_FALSE(fs::exists(waiting));
            EXPECT_FALSE(fs::exists(waiting + ".bad"));
            EXPECT_TRUE(StraysAndNamed().empty());
        }
    }
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const int version : {3, 2, 1})
        for (std::size_t i = 0; i < std::size(kStates); ++i)
            if (version > 1 || std::string(kStates[i].name) != "BeingTaken")   // version 1 named no file being taken
                cases.emplace_back(version, i);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachState, WaitingRepair, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "Version" + std::to_string(std::get<0>(info.param)) + "_"
                                    + kStates[std::get<1>(info.param)].name;
                         });

// States and damages beyond the table: the repair as the README prints it
// over each.
class WaitingRepairCases : public RepairFixture {};

// A damage of the lines before the records (a name, the `data` line, the
// first line's end) leaves every record whole where it was: the repair
// gives each once, and deletes the moved file under its own name.
TEST_F(WaitingRepairCases, ADamagedNameOrDataLineGivesEachRecordOnce)
{
    const auto inLine = [](const Layout& l, std::size_t line, const std::string& from, const std::string& to) {
        std::string bytes = l.bytes;
        const auto [at, length] = l.names[line];
        const std::size_t found = bytes.find(from, at);
        EXPECT_LT(found, at + length);
        return bytes.replace(found, from.size(), to);
    };
    const struct {
        const char* what;
        std::function<std::string(const Layout&)> damage;
    } cases[] = {
        {"a byte of a moved file's name changed", [&](const Layout& l) { return inLine(l, 1, "N2.TXT", "M2.TXT"); }},
        {"a byte of a moved file's 16 digits changed",
         [&](const Layout& l) {
             std::string bytes = l.bytes;
             char& c = bytes[l.names[1].first + l.names[1].second - 2];
             c = c == '0' ? '1' : '0';
             return bytes;
         }},
        {"the word of a name line changed", [&](const Layout& l) { return inLine(l, 1, "moved ", "moveD "); }},
        {"a digit of a folder's inode changed to a letter",
         [&](const Layout& l) {
             std::string bytes = l.bytes;
             bytes[l.names[1].first + 6] = 'x';
             return bytes;
         }},
        {"its first line's line feed changed",
         [](const Layout& l) {
             std::string bytes = l.bytes;
             bytes[l.firstLineEnd] = ' ';
             return bytes;
         }},
        {"its data line changed",
         [](const Layout& l) {
             std::string bytes = l.bytes;
             bytes[l.data - 2] = '4';
             return bytes;
         }},
    };
    const State states[] = {
        {"", "moved files there, records waiting before them",
         {{Stop::Whole}, {Stop::FormNotStarted}, {Stop::Killed, HandOverStep::WaitingWritten}}},
        {"", "moved files there, records of their own before them",
         {{Stop::Whole}, {Stop::Killed, HandOverStep::SourceDeleted, 3}, {Stop::Killed, HandOverStep::WaitingWritten}}},
    };
    for (const State& state : states) {
        ASSERT_NO_FATAL_FAILURE(MakeState(state.handOvers));
        const Layout layout = LayoutOf(ReadFileBytes(waiting));
        const std::map<std::string, std::string> made = Files();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(state.what) + ", " + c.what);
            PutBack(made);
            const std::string said = Repair(c.damage(layout));
            SCOPED_TRACE(said);
            ExpectEachOnceAfter(written);
        }
    }
}

// A moved file that stays named for want of its folder has its records in
// the slips that went out then; its folder back, a damaged waiting file
// naming it (the one that took the waiting file's place, or one written
// after it, and a whole one of the version before in that shape, which
// the hand-over refuses) must not give them again, nor give twice the
// records after them.
TEST_F(WaitingRepairCases, AMovedFileNamedForWantOfItsFolderIsNotGivenAgain)
{
    const auto changeChecksum = [](std::string bytes) {
        char& c = bytes[bytes.find('\n') - 1];
        c = c == '0' ? '1' : '0';
        return bytes;
    };
    NewRecords();
    HandOverTo({Stop::Whole});
    NewRecords();
    HandOverTo({Stop::Killed, HandOverStep::WaitingWritten});
    WithSecondFolderAway([&] {
        NewRecords();
        HandOverTo({Stop::Whole});
    });
    const std::string successor = ReadFileBytes(waiting);
    ASSERT_NE(successor.find("\nmoved "), std::string::npos);
    ASSERT_TRUE(successor.ends_with("\ndata\n"));
    const std::map<std::string, std::string> named = Files();
    {
        SCOPED_TRACE("the waiting file that took its place, its checksum changed");
        const std::string said = Repair(changeChecksum(successor));
        SCOPED_TRACE(said);
        ExpectEachOnceAfter(written);
    }
    PutBack(named);
    NewRecords();
    HandOverTo({Stop::Killed, HandOverStep::WaitingWritten});
    const std::string after = ReadFileBytes(waiting);
    const std::map<std::string, std::string> made = Files();
    for (const auto& [what, damaged] :
         {std::pair<std::string, std::string>{"one written after it, its checksum changed", changeChecksum(after)},
          {"one written after it, of version 2", AsVersionBefore(LayoutOf(after), 2)}}) {
        SCOPED_TRACE(what);
        PutBack(made);
        const std::string said = Repair(damaged);
        SCOPED_TRACE(said);
        ExpectEachOnceAfter(written);
    }
}

// A block of zeros where a disk lost a sector, across the end of the
// records before the moved files and the start of theirs: the moved files
// give theirs once, and only the record no file holds whole any more is
// missing.
TEST_F(WaitingRepairCases, ASectorLostAcrossTheMovedFilesStartGivesTheirRecordsOnce)
{
    ASSERT_NO_FATAL_FAILURE(MakeState(
        {{Stop::Whole}, {Stop::Killed, HandOverStep::SourceDeleted, 3}, {Stop::Killed, HandOverStep::WaitingWritten}}));
    const Layout l = LayoutOf(ReadFileBytes(waiting));
    // The first four records are the file's own, the last four its moved files'.
    ASSERT_EQ(l.records.size(), 8u);
    const std::size_t at = l.data + l.records[4].first - 200;
    std::string bytes = l.bytes;
    bytes.replace(at, 512, std::string(512, '\0'));
    std::vector<std::string> expected = written;
    const std::string lost = l.bytes.substr(l.data + l.records[3].first, l.records[3].second);
    expected.erase(std::find(expected.begin(), expected.end(), lost));
    const std::string said = Repair(bytes);
    SCOPED_TRACE(said);
    ExpectEachOnceAfter(expected);
}

// A record whose 出荷№ a printed slip bears (the line changed and
// registered again keeps its number) is another record: putting the
// printed one aside must not drop it.
TEST_F(WaitingRepairCases, ARecordOfAPrintedSlipsNumberIsGivenWhenItWasNot)
{
    NewRecords();
    HandOverTo({Stop::Whole});
    const std::string again = written.front().substr(0, 10) + Record(next++, 1000).substr(10);
    WriteFileBytes(delivery[0], again);
    written.push_back(again);
    HandOverTo({Stop::Killed, HandOverStep::WaitingWritten});
    const Layout l = LayoutOf(ReadFileBytes(waiting));
    // Cut inside its name: the moved file is named by no waiting file.
    const std::string said = Repair(l.bytes.substr(0, l.names[0].first + l.names[0].second / 2));
    SCOPED_TRACE(said);
    ExpectEachOnceAfter(written);
}

// A record re-created byte for byte while the first stood waiting stands
// twice among the records, once before the moved files' and once in a
// moved file: both go, as the hand-over would have given both.
TEST_F(WaitingRepairCases, ARecordWrittenTwiceByteForByteGoesTwice)
{
    NewRecords();
    HandOverTo({Stop::Whole});
    NewRecords();
    HandOverTo({Stop::FormNotStarted});
    const std::string again = written.back();
    WriteFileBytes(delivery[2], again);
    written.push_back(again);
    HandOverTo({Stop::Killed, HandOverStep::WaitingWritten});
    std::string bytes = ReadFileBytes(waiting);
    char& c = bytes[bytes.find('\n') - 1];
    c = c == '0' ? '1' : '0';
    const std::string said = Repair(bytes);
    SCOPED_TRACE(said);
    ExpectEachOnceAfter(written);
}

// A file named by no waiting file that has another name (a delivery path,
// say) keeps its records under that name: the repair lists it and leaves
// it, neither giving nor deleting it.
TEST_F(WaitingRepairCases, AFileNamedByNoneWithAnotherNameIsListedAndLeft)
{
    ASSERT_NO_FATAL_FAILURE(MakeState({{Stop::Whole}, {Stop::Killed, HandOverStep::WaitingWritten}}));
    const Layout l = LayoutOf(ReadFileBytes(waiting));
    const std::string line = l.bytes.substr(l.names[2].first, l.names[2].second - 1);
    const std::string third = line.substr(line.find('/'));
    const std::string other = dir.file("other-name");
    ASSERT_EQ(link(third.c_str(), other.c_str()), 0);
    const std::string records = ReadFileBytes(third);
    const std::string said = Repair(l.bytes.substr(0, l.names[1].first + l.names[1].second / 2));
    SCOPED_TRACE(said);
    EXPECT_NE(said.find("Another name: " + third), std::string::npos);
    EXPECT_EQ(ReadFileBytes(third), records);
    for (const std::string& r : RecordsOf(records))
        EXPECT_EQ(ReadFileBytes(handed).find(r), std::string::npos);
}

// The waiting file put back whole, but the copy stopped half way (a full
// disk): the blocks run again from the first lose nothing.
TEST_F(WaitingRepairCases, APutBackThatStoppedHalfWayRunAgainLosesNothing)
{
    ASSERT_NO_FATAL_FAILURE(MakeState(
        {{Stop::Whole}, {Stop::Killed, HandOverStep::SourceDeleted, 3}, {Stop::Killed, HandOverStep::WaitingWritten}}));
    WriteFileBytes(waiting, WithCount(LayoutOf(ReadFileBytes(waiting)), 1));
    const std::map<std::string, std::string> blocks = ReadmeBlocks();
    {
        AdminShell admin("/bin/sh", prog, tmp);
        admin.run(blocks.at("apart"));
        ASSERT_NE(admin.run(blocks.at("whole")).find("Whole again"), std::string::npos);
        // cp on a full disk: the copy's first bytes, and a failure.
        admin.run("cp() { command cp \"$@\"; eval \"t=\\${$#}\"; truncate -s 100 \"$t\"; return 1; }");
        admin.run(blocks.at("in-place"));
        ASSERT_FALSE(admin.ended);
    }
    MsgBoxService::clear();
    HandOverDeliveryFiles(settings, delivery);
    const std::string said = RunRepair("/bin/sh", ReadFileBytes(handed));
    SCOPED_TRACE(said);
    ExpectEachOnceAfter(written);
}

// The form program not given (`FORM` naming no program): nothing the
// waiting file names is deleted, and the repair goes on once it is.
TEST_F(WaitingRepairCases, NothingIsDeletedBeforeTheSlipsWereGiven)
{
    ASSERT_NO_FATAL_FAILURE(MakeState(
        {{Stop::Whole}, {Stop::Killed, HandOverStep::SourceDeleted, 3}, {Stop::Killed, HandOverStep::WaitingWritten}}));
    std::string bytes = ReadFileBytes(waiting);
    char& c = bytes[bytes.find('\n') - 1];
    c = c == '0' ? '1' : '0';
    WriteFileBytes(waiting, bytes);
    const std::vector<std::string> named = StraysAndNamed();
    ASSERT_EQ(named.size(), 3u);
    const std::string printed = ReadFileBytes(handed);
    const std::string said = RunRepair("/bin/sh", printed, dir.file("no-such-program"));
    SCOPED_TRACE(said);
    EXPECT_EQ(ReadFileBytes(handed), printed);
    EXPECT_EQ(StraysAndNamed(), named);
    {
        AdminShell admin("/bin/sh", prog, tmp);
        const std::map<std::string, std::string> blocks = ReadmeBlocks();
        admin.run("W=$(ls -d \"$HOME\"/waiting-repair.*); FORM='" + form + "'");
        admin.run(blocks.at("give"));
        admin.run(blocks.at("clear"));
        ASSERT_FALSE(admin.ended);
    }
    ExpectEachOnceAfter(written);
}

} // namespace

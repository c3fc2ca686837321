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

// A version of the waiting file (3, or one of the versions before, made
// from the one written) and the state it was left in.
using Case = std::tuple<int, std::size_t>;

class WaitingRepair : public ::testing::TestWithParam<Case> {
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

};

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

            std::string said;
            {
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
                    // The administrator's part: the delivery folders, no
                    // other program folder, and the slips printed so far.
                    admin.run("printf '%s\\n' '" + folders[1] + "' '" + folders[2] + "' '" + folders[3]
                              + "' > $W/DIRS; : > $W/OTHERS");
                    run("strays");
                    run("show");
                    std::string numbers;
                    for (const std::string& r : RecordsOf(printed))
                        numbers += r.substr(0, 10) + "\n";
                    WriteFileBytes(tmp + "/printed", numbers);
                    admin.run("cp '" + tmp + "/printed' $W/PRINTED; FORM='" + form + "'");
                    run("add");
                    run("slips");
                    run("give");
                    run("clear");
                }
                ASSERT_FALSE(admin.ended) << said;
            }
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

} // namespace

// Output paths near the one limit on each kind (EdiPathFits,
// DeliveryPathFits): folders made to a length in bytes, and the cases the
// writer's and the start-up probe's tests share.
#pragma once

#include "WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

// A folder of exactly `length` bytes under `base`: folders of 200-byte
// names, then one of what is left (a name may have 255 bytes). Made, but
// for its last level when `lastLevel` is false (left for a program to
// make, or not to).
inline std::string FolderOfLength(const std::filesystem::path& base, std::size_t length, bool lastLevel = true)
{
    std::string folder = base.string();
    EXPECT_LT(folder.size() + 2, length);
    while (length - folder.size() > 256)
        folder += "/" + std::string(200, 'd');
    std::filesystem::create_directories(folder);
    folder += "/" + std::string(length - folder.size() - 1, 'e');
    if (lastLevel)
        std::filesystem::create_directories(folder);
    return folder;
}

// The program runs in `folder` until this goes.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder) : before_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(before_, ec);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path before_;
};

// The hand-over takes a delivery file under "<folder>/.qvhand.<name, cut
// to 100 bytes>.<16 hex digits>": the folder's bytes, 1 + 8 + 1 + 16 = 26
// and the name's (at most 100 of them). PATH_MAX (4096) counts the closing
// NUL, so that path has at most 4095 bytes: with a 5-byte name the folder
// may have 4095 - 26 - 5 = 4064 bytes (the delivery path 4070), with a
// 120-byte name, of which 100 are kept, 4095 - 26 - 100 = 3969 (the
// delivery path 4090). One byte more in the folder and it cannot be taken.
inline const std::string kLongName = std::string(116, 'n') + ".TXT";

// Every other kind's file has a row's note beside it, "<folder>/.qvrow.<name,
// cut to 100 bytes>.<16 hex digits>": the folder's bytes, 1 + 7 + 1 + 16 =
// 25 and the name's. With a 5-byte name the folder may have 4095 - 25 - 5 =
// 4065 bytes (the path 4071), with the 120-byte name 4095 - 25 - 100 = 3970
// (the path 4091). A delivery file's note is one byte shorter than the name
// the hand-over takes it under, so the hand-over's limit is the delivery
// path's.
struct FolderLimit {
    std::size_t shortName;   // the longest folder for a 5-byte name
    std::size_t longName;    // for kLongName
};
inline constexpr FolderLimit kNoteLimit{4065, 3970};
inline constexpr FolderLimit kHandOverLimit{4064, 3969};
struct NearTheLimit {
    const char* name;
    std::size_t folderLength;
    std::string fileName;
    bool relative;     // given by its name alone, the program running in its folder
    bool fileThere;    // the delivery file holds a record already
};

// A case's delivery file: its folder made to length, its path, and the
// path as the customer's settings give it (a relative one with the program
// running in its folder while this lives).
struct NearTheLimitFile {
    std::string folder, path, given;
    std::optional<WorkingFolder> runningIn;
    NearTheLimitFile(const std::filesystem::path& base, const NearTheLimit& c)
        : folder(FolderOfLength(base, c.folderLength)), path(folder + "/" + c.fileName),
          given(c.relative ? c.fileName : path)
    {
        if (c.relative)
            runningIn.emplace(folder);
    }
};

// An output path as a customer's settings give it, its folder of the
// case's length made but for its last level (the probe makes it, or must
// not). A relative one is given from two levels above that folder (the
// first level of a relative path is taken as it is, the second made), the
// test running there while this lives: made absolute it is the same path.
struct ProbedCase {
    const char* name;
    std::size_t folderLength;
    std::string fileName;
    bool relative;
};
struct ProbedPath {
    std::string folder, given;
    std::optional<WorkingFolder> runningIn;
    ProbedPath(const std::filesystem::path& base, const ProbedCase& c)
        : folder(FolderOfLength(base, c.folderLength, false)), given(folder + "/" + c.fileName)
    {
        if (!c.relative)
            return;
        const std::string parent = FolderOfPath(folder);
        given = NameOfPath(parent) + "/" + NameOfPath(folder) + "/" + c.fileName;
        runningIn.emplace(FolderOfPath(parent));
    }
};

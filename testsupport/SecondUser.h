// Another user of a shared output folder, for the tests of links planted in
// folders that several users may write to.
//
// Where the tests run as root, the other user is "nobody", reached through
// setpriv (or runuser) as an administrator would; without them or without
// that user the test is skipped with the reason. Where the tests run as an
// ordinary user, that user plants the links: the refusal under test (a
// symbolic link as the file's own name) does not depend on who owns the link.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

// Why another user cannot plant links here; nullopt when one can.
std::optional<std::string> SecondUserUnavailable();

// Makes `folder` (under `root`) writable by everybody, and `root` and every
// folder between them passable, as a folder shared by several desks is.
void MakeSharedFolder(const std::filesystem::path& root, const std::filesystem::path& folder);

// The other user makes `link` a symbolic link to `target`. True when the
// link stands.
bool PlantLinkAsSecondUser(const std::string& target, const std::string& link);

// The other user's ids (where the tests run as root).
uid_t SecondUserId();
gid_t SecondUserGroupId();

// The calling process (a child of the test's) becomes the other user for
// good: its files, its rights. False where it cannot (not root).
bool BecomeSecondUser();

#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "board_fixture.h"

// What the tests that run as root need of this machine: an ordinary user, and a small disk
// to fill.

struct User {
    uid_t uid = 0;
    gid_t gid = 0;
};

// nobody, as the user database has it; uid 0 when there is none.
User Nobody();

// A user (and a group of the same name) that the test makes in the user database and
// removes again at the end, whatever happens; `made` is false where it cannot.
struct MadeUser {
    explicit MadeUser(const std::string& options = "");  // more options for useradd
    ~MadeUser();
    MadeUser(const MadeUser&) = delete;
    MadeUser& operator=(const MadeUser&) = delete;
    std::string name;
    User user;
    bool made = false;
};

// A group the test makes, with `members`, and removes again.
struct MadeGroup {
    explicit MadeGroup(const std::vector<std::string>& members);
    ~MadeGroup();
    MadeGroup(const MadeGroup&) = delete;
    MadeGroup& operator=(const MadeGroup&) = delete;
    std::string name;
    gid_t gid = 0;
    bool made = false;
};

// Makes `path`, or changes it, to belong to `user` (and its group, or `group`).
void GiveTo(const std::string& path, const User& user, gid_t group = static_cast<gid_t>(-1));

// A file system of 1 KiB blocks in an image of `size` ("2M"), made by `mkfs` (such as
// "mkfs.ext2" or "mkfs.ext4 -O ^has_journal") and mounted in this test process's own mount
// namespace, which ends with the process whatever happens; `path` is empty where the host
// cannot.
struct SmallDisk {
    SmallDisk(const std::string& mkfs, const std::string& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    TempDir temp;
    std::string path;
};

// Writes files into `directory` until no block is left; the file system gives back what it
// held for a file's own bookkeeping once the file is on disk.
void FillToTheLastBlock(const std::string& directory);

/*
 * Mounts a small file system for tests run as root and fills it. SmallDisk leaves `path` empty
 * unless each step succeeds, so callers must check it first. Its destructor unmounts only what was
 * mounted.
 */
#include "root_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>

User Nobody() {
    const passwd* entry = getpwnam("nobody");
    return entry != nullptr ? User{entry->pw_uid, entry->pw_gid} : User{};
}

SmallDisk::SmallDisk(const std::string& mkfs, const std::string& size) {
    std::string tool = "/usr/sbin/" + mkfs.substr(0, mkfs.find(' '));
    if (!RunningAsRoot() || access(tool.c_str(), X_OK) != 0) return;
    // Private propagation keeps the mount below from reaching the host's namespace, which unshare
    // alone may not prevent.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return;
    std::string image = temp.path + "/disk.img", mounted = temp.path + "/disk";
    MakeDirectory(mounted);
    std::string make = "truncate -s " + size + " " + image;
    make += " && " + mkfs + " -q -F -b 1024 -m 0 " + image;
    make += " && mount -o loop " + image + " " + mounted;
    if (std::system((make + " >/dev/null 2>&1").c_str()) == 0) path = mounted;
}

SmallDisk::~SmallDisk() {
    // This body runs before `temp` is destroyed, so the disk is detached before its directory is
    // removed.
    if (!path.empty()) umount2(path.c_str(), MNT_DETACH);
}

void FillToTheLastBlock(const std::string& directory) {
    char block[1024] = {};
    for (int file = 0; file < 100; ++file) {
        struct statvfs disk {};
        ASSERT_EQ(statvfs(directory.c_str(), &disk), 0);
        if (disk.f_bavail == 0) return;
        std::string name = directory + "/fill" + std::to_string(file);
        int handle = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(handle, 0) << name;
        while (write(handle, block, sizeof block) > 0) {
        }
        // Space held back while the file was being written may be free after this, so the loop
        // asks f_bavail again.
        fsync(handle);
        close(handle);
    }
    FAIL() << "cannot fill " << directory;
}

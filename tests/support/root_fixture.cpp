/*
 * Creates real users, groups and a small mounted disk for tests that run as root, mostly by
 * running system tools through the shell. A failed command does not throw: the object is left with
 * `made` false or an empty `path`, which a test has to check before relying on it. Destructors
 * undo the work, so an object has to outlive its use.
 */
#include "root_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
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

namespace {

// A name no other test run is using: the test's process and a count.
std::string FreshName(const char* kind) {
    static int made = 0;
    return std::string("vt") + kind + std::to_string(getpid() % 100000) + "x" +
           std::to_string(++made);
}

bool Quietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

MadeUser::MadeUser(const std::string& options) : name(FreshName("u")) {
    if (!RunningAsRoot()) return;
    // useradd rejects -U together with -g, so options naming a primary group get -N instead.
    std::string own = options.find("-g ") == std::string::npos ? " -U" : " -N";
    if (!Quietly("useradd -M -s /usr/sbin/nologin" + own + " " + options + " " + name)) return;
    const passwd* entry = getpwnam(name.c_str());
    if (entry == nullptr) return;
    user = {entry->pw_uid, entry->pw_gid};
    made = true;
}

MadeUser::~MadeUser() {
    if (!made) return;
    Quietly("userdel " + name);
    // userdel may already have removed the group, so a failure here is ignored.
    Quietly("groupdel " + name);
}

MadeGroup::MadeGroup(const std::vector<std::string>& members) : name(FreshName("g")) {
    if (!RunningAsRoot() || !Quietly("groupadd " + name)) return;
    made = true;
    for (const std::string& member : members)
        made = made && Quietly("gpasswd -a " + member + " " + name);
    const group* entry = getgrnam(name.c_str());
    if (entry != nullptr) gid = entry->gr_gid;
    made = made && entry != nullptr;
}

MadeGroup::~MadeGroup() {
    if (!name.empty()) Quietly("groupdel " + name);
}

void GiveTo(const std::string& path, const User& user, gid_t group) {
    // lchown changes a symbolic link itself, not its target.
    ASSERT_EQ(lchown(path.c_str(), user.uid, group == static_cast<gid_t>(-1) ? user.gid : group), 0)
        << path;
}

SmallDisk::SmallDisk(const std::string& mkfs, const std::string& size) {
    // Only the first word names the tool: "mkfs.ext4 -O ^has_journal" is looked up as
    // /usr/sbin/mkfs.ext4.
    std::string tool = "/usr/sbin/" + mkfs.substr(0, mkfs.find(' '));
    if (!RunningAsRoot() || access(tool.c_str(), X_OK) != 0) return;
    // Without private propagation the loop mount could spread to the host's namespace.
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
        // Forces delayed allocation to settle, so that the next statvfs sees any blocks given back
        // and another file takes them.
        fsync(handle);
        close(handle);
    }
    FAIL() << "cannot fill " << directory;
}

// Whom a file's mode lets write it, as the grants the rules above the table judge: the
// group's and everyone's write bits, and a directory's sticky bit, which keeps each entry
// to its own owner.
#include "host/posix/identity.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "board_fixture.h"

namespace {

struct ModeCase {
    const char* what;
    mode_t mode;
    std::vector<Grant> writers;
};

using To = Grant::To;
const ModeCase kModes[] = {
    {"a file only its owner may write", S_IFREG | 0644, {}},
    {"a file its group may write", S_IFREG | 0664, {{To::Group, 42, false}}},
    {"a file anyone may write", S_IFREG | 0646, {{To::Everyone, 0, false}}},
    {"a directory its group may change", S_IFDIR | 0775, {{To::Group, 42, true}}},
    {"a directory anyone may change", S_IFDIR | 0757, {{To::Everyone, 0, true}}},
    {"a sticky directory anyone may add to",
     S_IFDIR | 01777,
     {{To::Everyone, 0, false}, {To::Group, 42, false}}},
    {"a directory only its owner may change", S_IFDIR | 0755, {}},
};

TEST(Identity, TheModesWriteBitsAreItsGrants) {
    TempDir temp;
    std::string name = temp.path + "/file";
    WriteFileBytes(name, "");
    struct stat info;
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.what);
        // The mode as the case has it; the access list is the file's own, which has none.
        info.st_mode = c.mode;
        info.st_gid = 42;
        FileIdentity identity = IdentityOf(info, AT_FDCWD, name);
        EXPECT_FALSE(identity.writersUnknown);
        ASSERT_EQ(identity.writers.size(), c.writers.size());
        for (std::size_t at = 0; at < c.writers.size(); ++at) {
            EXPECT_EQ(identity.writers[at].to, c.writers[at].to);
            EXPECT_EQ(identity.writers[at].id, c.writers[at].id);
            EXPECT_EQ(identity.writers[at].removes, c.writers[at].removes);
        }
    }
}

}  // namespace

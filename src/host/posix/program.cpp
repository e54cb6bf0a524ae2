#include "host/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "host/file_failure.h"
#include "host/posix/errors.h"
#include "host/posix/system.h"

bool GuardStandardStreams() {
    for (int handle = 0; handle <= 2; ++handle) {
        if (fcntl(handle, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the closed one.
        int null = open("/dev/null", O_RDWR);
        if (null == handle) continue;
        if (null >= 0) close(null);
        return false;
    }
    return true;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::string ProgramPath() { return ExecutablePath(); }

std::optional<Failure> EnterDirectory(const std::string& directory) {
    if (chdir(directory.c_str()) == 0) return std::nullopt;
    return FileFailure("enter", directory, StatusOf(errno), Direction::Reading);
}

std::string CurrentDirectory() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) != nullptr ? path : ".";
}

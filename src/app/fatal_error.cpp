#include "app/fatal_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/bulletin_file.h"
#include "app/host_paths.h"

namespace {

std::string DirectoryPart(const std::string& name) {
    std::string::size_type slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

}  // namespace

[[noreturn]] void FatalError(int errorNumber, const std::string& location) {
    AbandonBulletin();
    char number[8];
    std::snprintf(number, sizeof number, "%03d", errorNumber);
    std::string report = std::string("Runtime error ") + number + " at " + location + ".\r\n";
    // Nothing is left to do if standard output refuses the report.
    [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, report.data(), report.size());
    std::_Exit(errorNumber);
}

int FileErrorNumber(const std::string& name, int hostError, Direction direction) {
    if (hostError == ENOENT && !IsDirectory(DirectoryPart(name))) return 3;
    return ErrorNumberFor(hostError, direction);
}

[[noreturn]] void FailFileOperation(const std::string& operation, const std::string& name,
                                    int hostError, Direction direction) {
    FatalError(FileErrorNumber(name, hostError, direction),
               operation + " " + name + ": " + std::strerror(hostError));
}

#include "host/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/posix/host_errors.h"

namespace {

// Writes all of `text`; the host error of a write that failed, or 0.
int WriteAll(int handle, std::string_view text) {
    while (!text.empty()) {
        ssize_t wrote = write(handle, text.data(), text.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return wrote < 0 ? errno : EIO;
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return 0;
}

}  // namespace

bool ConsoleWantsColor() {
    const char* noColor = std::getenv("NO_COLOR");
    return isatty(STDERR_FILENO) && (noColor == nullptr || *noColor == '\0');
}

std::optional<Failure> WriteStandardError(std::string_view text) {
    int error = WriteAll(STDERR_FILENO, text);
    if (error == 0) return std::nullopt;
    return FileFailure("write", "standard error", error, Direction::Writing);
}

bool WriteStandardOutput(std::string_view text) { return WriteAll(STDOUT_FILENO, text) == 0; }

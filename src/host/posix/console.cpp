#include "host/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

void WriteStandardError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

bool WriteStandardOutput(std::string_view text) { return WriteAll(STDOUT_FILENO, text) == 0; }

#include "host/console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

int HandleOf(Stream stream) { return stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO; }

}  // namespace

bool IsTerminal(Stream stream) { return isatty(HandleOf(stream)) == 1; }

bool ShowsColor(Stream stream) { return IsTerminal(stream); }

bool IsJournal(Stream stream) {
    // "DEVICE:INODE" of the stream systemd connected to the journal.
    const char* named = std::getenv("JOURNAL_STREAM");
    unsigned long long device = 0, inode = 0;
    char end = 0;
    if (named == nullptr || std::sscanf(named, "%llu:%llu%c", &device, &inode, &end) != 2)
        return false;
    struct stat info;
    return fstat(HandleOf(stream), &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

std::string_view LineEnd() { return "\n"; }

bool WriteToStream(Stream stream, std::string_view text) {
    while (!text.empty()) {
        ssize_t wrote = write(HandleOf(stream), text.data(), text.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

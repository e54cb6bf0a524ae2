// A data path of arbitrary bytes, against a small board in a temporary directory: the
// path is translated and its file found and read as a run would, and a failure's report
// must be one line with no raw control byte. Nothing may be opened for writing while the
// board is read, whatever the path names (open is wrapped at link time to check).
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/report_line.h"
#include "data/last_callers.h"
#include "host/board_files.h"
#include "host/board_paths.h"

extern "C" int __real_open(const char* path, int flags, ...);
extern "C" int __real_openat(int directory, const char* path, int flags, ...);

namespace {

constexpr int kWriting = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;

}  // namespace

extern "C" int __wrap_open(const char* path, int flags, ...) {
    if ((flags & kWriting) != 0) abort();
    return __real_open(path, flags);
}

extern "C" int __wrap_openat(int directory, const char* path, int flags, ...) {
    if ((flags & kWriting) != 0) abort();
    return __real_openat(directory, path, flags);
}

namespace {

void Require(bool holds) {
    if (!holds) abort();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    int handle = __real_open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Require(handle >= 0 &&
            write(handle, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    close(handle);
}

std::string boardRoot;

void RemoveBoard() {
    std::error_code ignored;
    std::filesystem::remove_all(boardRoot, ignored);
}

// drive_c/BBS is the main directory; its data is in drive_c/BBS/DATA and drive_c/LOGS.
void MakeBoard() {
    char root[] = "/tmp/vantle-fuzz-XXXXXX";
    Require(mkdtemp(root) != nullptr);
    boardRoot = root;
    std::atexit(RemoveBoard);
    std::string drive = std::string(root) + "/drive_c";
    for (const std::string& directory :
         {drive, drive + "/BBS", drive + "/BBS/DATA", drive + "/LOGS"})
        Require(mkdir(directory.c_str(), 0755) == 0);
    std::string caller(kLastCallerSize, 'c');
    WriteFile(drive + "/BBS/DATA/LASTON.DAT", caller + caller);
    WriteFile(drive + "/LOGS/Laston.Dat", caller);
    Require(chdir((drive + "/BBS").c_str()) == 0);
}

void CheckReport(const Failure& failure) {
    std::string line = ReportLine(failure);
    Require(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0);
    // No control byte, nor the UTF-8 form of an 8-bit one, is left for the terminal.
    for (std::size_t at = 0; at + 2 < line.size(); ++at) {
        auto byte = static_cast<unsigned char>(line[at]);
        auto next = static_cast<unsigned char>(line[at + 1]);
        Require(byte >= 32 && byte != 127 && !(byte == 0xC2 && next >= 0x80 && next < 0xA0));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeBoard();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A stored data path holds at most 255 bytes.
    std::string dataPath(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 255));
    Result<std::string> found = FindDataFile(FindDataDirectory(dataPath), "Laston.Dat");
    if (!found.ok()) {
        CheckReport(found.failure());
        return 0;
    }
    Result<BoardFileBytes> read = ReadBoardFile(found.value(), kLastCallersBytesNeeded);
    if (!read.ok()) CheckReport(read.failure());
    return 0;
}

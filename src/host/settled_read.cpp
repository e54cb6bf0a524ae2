// The same on every host: only the reading and the pause are the host's own.
#include "host/board_files.h"
#include "host/clock.h"

namespace {

constexpr int kReadings = 5;
constexpr unsigned kPauseMilliseconds = 200;

bool Changed(const Result<BoardFileBytes>& read) {
    return !read.ok() && read.failure().stage == FailureStage::ChangedWhileRead;
}

}  // namespace

Result<BoardFileBytes> ReadSettledBoardFile(const std::string& name, std::size_t needed) {
    Result<BoardFileBytes> read = ReadBoardFile(name, needed);
    for (int reading = 1; reading < kReadings && Changed(read); ++reading) {
        Pause(kPauseMilliseconds);
        read = ReadBoardFile(name, needed);
    }
    return read;
}

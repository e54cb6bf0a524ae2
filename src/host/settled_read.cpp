// The same on every host: only the reading and the pause are the host's own.
#include "host/board_files.h"
#include "host/clock.h"

namespace {

constexpr int kReadings = 5;
constexpr int kPauseMilliseconds = 200;

}  // namespace

Result<BoardFileBytes> ReadSettledBoardFile(const std::string& name, std::size_t needed) {
    Result<BoardFileBytes> read = ReadBoardFile(name, needed);
    for (int reading = 1; reading < kReadings && read.value.changed; ++reading) {
        Pause(kPauseMilliseconds);
        read = ReadBoardFile(name, needed);
    }
    return read;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "data/failure.h"
#include "data/history.h"
#include "data/last_callers.h"
#include "data/record_layout.h"
#include "data/status_file.h"

// How a board is read: each file found, read while it holds still, and decoded. vantle reads
// the board it makes a page of through these, and vantle-board the board it reports on, so
// that what vantle-board finds is what vantle meets.

inline constexpr const char* kLastCallersFile = "Laston.Dat";
inline constexpr const char* kHistoryFile = "Zlog.Dat";

// Status.Dat is found by FindStatusFile and a data file by FindDataFile (host/board_paths.h).

// A board file as read: its whole size, its first bytes, and what they decode to. The bytes
// are kept beside the decoder's outcome for vantle-board, which lists more of them than the
// page needs, and lists them even when they do not decode.
template <typename T>
struct BoardFileRead {
    std::uint64_t size = 0;
    std::string bytes;
    Result<T> decoded;
};

// Each reads at least the bytes its decoder needs, and `wanted` when that is more. A file
// that cannot be opened fails at FailureStage::NotOpened; a data file whose path fits no
// directory, as found, at FailureStage::NoDirectory.
Result<BoardFileRead<StatusRecord>> ReadStatusFile(const std::string& name, std::size_t wanted = 0);
Result<BoardFileRead<LastCallers>> ReadLastCallersFile(const Result<std::string>& found,
                                                       std::size_t wanted = 0);
Result<BoardFileRead<History>> ReadHistoryFile(const Result<std::string>& found,
                                               std::size_t wanted = 0);

// A board file that is not there at all, as against one that is there but cannot be opened
// (refused, a directory, no descriptor left), whose cause only its report can tell.
bool IsAbsent(const Failure& failure);

// What the page needs of a read: the decoded value, or the first failure, of the read or of
// the decoder.
template <typename T>
Result<T> Decoded(Result<BoardFileRead<T>> read) {
    if (!read.ok()) return read.failure();
    return std::move(read.value().decoded);
}

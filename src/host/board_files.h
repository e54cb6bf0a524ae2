#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/failure.h"

// Reading the board's files, the same on every host; nothing here ever writes one.

// The first bytes of a board file, as many as a decoder needs, and its whole size. A file
// that cannot be opened fails at FailureStage::NotOpened, and one whose size or times
// changed while it was read (the board wrote it) at FailureStage::ChangedWhileRead. A file
// the board holds is waited for a few seconds, as a bulletin a reader holds is.
struct BoardFileBytes {
    std::string bytes;
    std::uint64_t size = 0;
};
Result<BoardFileBytes> ReadBoardFile(const std::string& name, std::size_t needed);

// The same, read again while the board is writing the file, until it holds still: a few
// times at most, a short pause apart. What the run and vantle-board both read.
Result<BoardFileBytes> ReadSettledBoardFile(const std::string& name, std::size_t needed);

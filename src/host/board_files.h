#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/failure.h"

// Finding the board's files on this host and reading them. Nothing here ever writes one.

// "Status.Dat" in the current directory, whatever its case.
std::string FindStatusFile();

// A data file: the stored data path followed directly by the file's name, in this host's
// form, each directory and the file found whatever its case. The name to open, or, when
// the path fits no directory, a failure at FailureStage::NoDirectory.
Result<std::string> FindDataFile(const std::string& dataPath, const std::string& fileName);

// The same name as the stored path gives it, in this host's form, before any directory is
// looked for: what names a data file when its path fits none.
std::string TranslatedDataFile(const std::string& dataPath, const std::string& fileName);

// The stored data path as this host reads it, and the directory it leads to here (its
// full name, ending in a separator), for reports on a board; the directory is empty when
// the path fits none.
std::string HostDataPath(const std::string& dataPath);
std::string HostDataDirectory(const std::string& dataPath);

// The first bytes of a board file, as many as a decoder needs, and its whole size. A file
// that cannot be opened fails at FailureStage::NotOpened, and one whose size or time
// changed while it was read (the board wrote it) at FailureStage::ChangedWhileRead.
struct BoardFileBytes {
    std::string bytes;
    std::uint64_t size = 0;
};
Result<BoardFileBytes> ReadBoardFile(const std::string& name, std::size_t needed);

// The same, read again while the board is writing the file, until it holds still: a few
// times at most, a short pause apart. What the run and vantle-board both read.
Result<BoardFileBytes> ReadSettledBoardFile(const std::string& name, std::size_t needed);

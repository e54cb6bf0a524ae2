/*
 * Reads a board file's first bytes and decodes them through one helper shared by the three
 * readers. Each reader supplies its decoder and the byte count that decoder needs. A failed read
 * becomes the outer result's failure, while a failed decode stays inside the value, beside the
 * bytes.
 */
#include "app/board_reading.h"

#include <algorithm>

#include "host/board_files.h"

namespace {

template <typename T, typename Decoder>
Result<BoardFileRead<T>> ReadAndDecode(const std::string& name, std::size_t needed,
                                       std::size_t wanted, Decoder decode) {
    // The larger count wins, so a `wanted` of 0 still gets the decoder its minimum.
    Result<BoardFileBytes> read = ReadSettledBoardFile(name, std::max(needed, wanted));
    if (!read.ok()) return read.failure();
    BoardFileBytes& file = read.value();
    Result<T> decoded = decode(name, file.bytes, file.size);
    // Moving the bytes out has to come after decoding, which reads them.
    return BoardFileRead<T>{file.size, std::move(file.bytes), std::move(decoded)};
}

}  // namespace

bool IsAbsent(const Failure& failure) {
    // The stage is tested too: the same error number from a later stage does not count as absence.
    return failure.stage == FailureStage::NotOpened &&
           (failure.number == ErrorNumber::FileNotFound ||
            failure.number == ErrorNumber::PathNotFound);
}

Result<BoardFileRead<StatusRecord>> ReadStatusFile(const std::string& name, std::size_t wanted) {
    return ReadAndDecode<StatusRecord>(name, kStatusBytesNeeded, wanted, DecodeStatusFile);
}

Result<BoardFileRead<LastCallers>> ReadLastCallersFile(const Result<std::string>& found,
                                                       std::size_t wanted) {
    if (!found.ok()) return found.failure();
    return ReadAndDecode<LastCallers>(found.value(), kLastCallersBytesNeeded, wanted,
                                      DecodeLastCallers);
}

Result<BoardFileRead<History>> ReadHistoryFile(const Result<std::string>& found,
                                               std::size_t wanted) {
    if (!found.ok()) return found.failure();
    return ReadAndDecode<History>(found.value(), kHistoryBytesNeeded, wanted, DecodeHistory);
}

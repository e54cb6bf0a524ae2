/*
 * Yields the file's first record or a cut-short failure, never a partial decode.
 */
#include "data/status_file.h"

#include <algorithm>

#include "data/cut_short.h"

Result<StatusRecord> DecodeStatusFile(const std::string& name, std::string_view bytes,
                                      std::uint64_t size) {
    // Either count may be the smaller, and both must cover the record.
    std::uint64_t held = std::min<std::uint64_t>(size, bytes.size());
    if (held < kStatusRecordSize) return CutShort(name, held, kStatusRecordSize);
    return DecodeStatusRecord(bytes.substr(0, kStatusRecordSize));
}

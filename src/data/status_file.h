#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/failure.h"
#include "data/record_layout.h"

// "Status.Dat": its first record is all that is read.
constexpr std::size_t kStatusBytesNeeded = kStatusRecordSize;

// The status record from the first bytes of a file of `size` bytes named `name`.
Result<StatusRecord> DecodeStatusFile(const std::string& name, std::string_view bytes,
                                      std::uint64_t size);

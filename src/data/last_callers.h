#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/failure.h"
#include "data/record_layout.h"

constexpr int kShownCallers = 4;

// What the callers block needs of "Laston.Dat": its first four records and how many
// records it holds in all.
struct LastCallers {
    std::array<LastCaller, kShownCallers> first;
    std::int64_t count = 0;
};

// Only the records that can be shown are read; the rest are counted from the size.
constexpr std::size_t kLastCallersBytesNeeded = kShownCallers * kLastCallerSize;

// The callers from the first bytes of a file of `size` bytes named `name`, which must hold
// whole records only.
Result<LastCallers> DecodeLastCallers(const std::string& name, std::string_view bytes,
                                      std::uint64_t size);

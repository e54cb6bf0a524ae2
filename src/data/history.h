#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/failure.h"
#include "data/record_layout.h"

constexpr int kHistoryDays = 6;
using History = std::array<DayStats, kHistoryDays>;

// "Zlog.Dat": its first six days; anything after them is never read.
constexpr std::size_t kHistoryBytesNeeded = kHistoryDays * kDayStatsSize;

// The six days from the first bytes of a file of `size` bytes named `name`.
Result<History> DecodeHistory(const std::string& name, std::string_view bytes, std::uint64_t size);

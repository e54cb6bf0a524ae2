#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/record_layout.h"

constexpr int kShownCallers = 4;

// What the callers block needs of "Laston.Dat": its first four records and how many
// records it holds in all. Later records are read to the end, so a cut-short one still
// fails, but they are never shown.
struct LastCallers {
    std::array<LastCaller, kShownCallers> first;
    std::int64_t count = 0;
};

LastCallers ReadLastCallers(const std::string& name);

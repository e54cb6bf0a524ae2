#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/failure.h"

// The failure of reading a file of `size` bytes as records of `recordSize`: the record
// after its whole ones is cut short ("read NAME: record 2 is cut short (1 of 74 bytes)").
Failure CutShort(const std::string& name, std::uint64_t size, std::size_t recordSize);

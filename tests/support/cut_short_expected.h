#pragma once

#include <cstddef>
#include <string>

// Where a run reports a file of `length` bytes cut short, worked out from the rule: the
// record after its whole ones, and how much of it there is. The sweeps use it; the
// decoders' tests check it against written-out cases.
inline std::string CutShortAt(const std::string& name, std::size_t length,
                              std::size_t recordSize) {
    return "read " + name + ": record " + std::to_string(length / recordSize + 1) +
           " is cut short (" + std::to_string(length % recordSize) + " of " +
           std::to_string(recordSize) + " bytes)";
}

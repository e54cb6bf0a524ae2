#include "data/cut_short.h"

Failure CutShort(const std::string& name, std::uint64_t size, std::size_t recordSize) {
    std::uint64_t record = size / recordSize + 1;
    std::uint64_t got = size % recordSize;
    return {ErrorNumber::CutShort, "read " + name + ": record " + std::to_string(record) +
                                       " is cut short (" + std::to_string(got) + " of " +
                                       std::to_string(recordSize) + " bytes)"};
}

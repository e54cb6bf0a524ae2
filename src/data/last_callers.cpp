#include "data/last_callers.h"

#include <algorithm>

#include "data/cut_short.h"

Result<LastCallers> DecodeLastCallers(const std::string& name, std::string_view bytes,
                                      std::uint64_t size) {
    if (size % kLastCallerSize != 0) return CutShort(name, size, kLastCallerSize);
    LastCallers callers;
    callers.count = static_cast<std::int64_t>(size / kLastCallerSize);
    std::size_t shown =
        static_cast<std::size_t>(std::min<std::int64_t>(callers.count, kShownCallers));
    // Bytes that fall short of what the size promised: the file shrank while it was read.
    if (bytes.size() < shown * kLastCallerSize)
        return CutShort(name, bytes.size(), kLastCallerSize);
    for (std::size_t i = 0; i < shown; ++i)
        callers.first[i] = DecodeLastCaller(bytes.substr(i * kLastCallerSize, kLastCallerSize));
    return callers;
}

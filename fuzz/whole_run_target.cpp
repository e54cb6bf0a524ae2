// The whole run from arbitrary board bytes, straight through the decoders and sections.
// The input is split into Status.Dat, Laston.Dat and Zlog.Dat by a six-byte header (three
// little-endian 16-bit lengths, each cut to what is left); each header length is also the
// size the host would report, so a file that has fewer bytes than its size is tried too.
// The page is made in every style.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/history.h"
#include "data/last_callers.h"
#include "data/status_file.h"
#include "sections/bulletin.h"

namespace {

struct Part {
    std::string bytes;
    std::uint64_t size = 0;
};

Part TakePart(const std::uint8_t*& data, std::size_t& size, std::size_t header) {
    std::size_t length = std::min<std::size_t>(header, size);
    Part part{std::string(reinterpret_cast<const char*>(data), length), header};
    data += length;
    size -= length;
    return part;
}

void Require(bool holds) {
    if (!holds) std::abort();
}

// In memory, only a cut-short record can fail.
template <typename T>
bool Decoded(const Result<T>& result) {
    if (!result.ok()) Require(result.failure().number == ErrorNumber::CutShort);
    return result.ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    std::size_t lengths[3];
    for (int i = 0; i < 3; ++i) lengths[i] = data[2 * i] | data[2 * i + 1] << 8;
    data += 6;
    size -= 6;
    Part status = TakePart(data, size, lengths[0]);
    Part laston = TakePart(data, size, lengths[1]);
    Part zlog = TakePart(data, size, lengths[2]);

    BoardData board;
    Result<StatusRecord> record = DecodeStatusFile("Status.Dat", status.bytes, status.size);
    if (!Decoded(record)) return 0;
    board.status = record.value();
    Result<LastCallers> callers = DecodeLastCallers("Laston.Dat", laston.bytes, laston.size);
    if (!Decoded(callers)) return 0;
    board.callers = callers.value();
    Result<History> history = DecodeHistory("Zlog.Dat", zlog.bytes, zlog.size);
    if (!Decoded(history)) return 0;
    board.history = history.value();

    const ClockReading clock{1993, 3, 14, 21, 5, 7};
    for (const PageStyle& style : kStyles) {
        std::string page = BuildBulletin(style, board, clock);
        Require(page.size() >= 2 && page.compare(page.size() - 2, 2, "\r\n") == 0);
        Require(page == BuildBulletin(style, board, clock));
        // No board byte brings an escape into a page that promises none.
        if (!style.ansi) Require(page.find('\x1b') == std::string::npos);
    }
    return 0;
}

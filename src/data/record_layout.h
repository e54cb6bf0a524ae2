#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The board's three record types, packed and little-endian, as far as this program reads
// them. Strings are stored as a length byte and a fixed slot of characters; a length byte
// above the slot's capacity reads only the capacity. Byte buffers are std::string.

constexpr std::size_t kStatusRecordSize = 5666;
constexpr std::size_t kDayStatsSize = 45;
constexpr std::size_t kLastCallerSize = 74;

constexpr std::size_t kDataPathOffset = 0;
constexpr std::size_t kDataPathCapacity = 559;  // its characters end before offset 560
constexpr std::size_t kBoardNameOffset = 560;
constexpr std::size_t kBoardNameCapacity = 80;
constexpr std::size_t kTodayOffset = 5417;
constexpr std::size_t kDateCapacity = 8;
constexpr std::size_t kUserNameOffset = 4;
constexpr std::size_t kUserNameCapacity = 69;

struct DayStats {
    std::uint8_t dateLength = 0;  // as stored
    std::string date;             // all eight stored positions, whatever the length byte says
    std::array<std::int16_t, 5> callsBySpeed{};  // 300, 1200, 2400, (unlabelled), 9600
    std::int16_t minutesActive = 0;
    std::int16_t calls = 0;
    std::int16_t newUsers = 0;
    std::int16_t publicPosts = 0;
    std::int16_t privatePosts = 0;
    std::int16_t netMail = 0;
    std::int16_t errors = 0;
    std::int16_t uploads = 0;
    std::int16_t downloads = 0;
    std::int32_t uploadK = 0;
    std::int32_t downloadK = 0;
};

struct StatusRecord {
    std::string dataPath;
    std::string boardName;
    DayStats today;
};

struct LastCaller {
    std::int32_t number = 0;
    std::string userName;
};

// Each takes a buffer of exactly its record's size.
DayStats DecodeDayStats(std::string_view record);
StatusRecord DecodeStatusRecord(std::string_view record);
LastCaller DecodeLastCaller(std::string_view record);

// The inverse, for fixtures and the sample board: bytes the decoder does not read are
// zero. A date shorter than eight positions is padded with zeros after its length byte.
std::string EncodeDayStats(const DayStats& day);
std::string EncodeStatusRecord(const StatusRecord& status);
std::string EncodeLastCaller(const LastCaller& caller);

// The length byte stored at `offset`, for reports on what a board holds.
std::uint8_t StoredLength(std::string_view record, std::size_t offset);

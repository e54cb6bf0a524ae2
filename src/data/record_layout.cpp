#include "data/record_layout.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr std::size_t kCallsBySpeedOffset = 9;
constexpr std::size_t kCountersOffset = 19;
constexpr std::size_t kUploadKOffset = 37;
constexpr std::size_t kDownloadKOffset = 41;

// The nine 16-bit counters, in the order in which they are stored from offset 19.
constexpr std::int16_t DayStats::*kStoredCounters[] = {
    &DayStats::minutesActive, &DayStats::calls,        &DayStats::newUsers,
    &DayStats::publicPosts,   &DayStats::privatePosts, &DayStats::netMail,
    &DayStats::errors,        &DayStats::uploads,      &DayStats::downloads};

std::uint32_t ReadUnsigned(std::string_view bytes, std::size_t offset, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

std::int16_t ReadInt16(std::string_view bytes, std::size_t offset) {
    return static_cast<std::int16_t>(ReadUnsigned(bytes, offset, 2));
}

std::int32_t ReadInt32(std::string_view bytes, std::size_t offset) {
    return static_cast<std::int32_t>(ReadUnsigned(bytes, offset, 4));
}

std::string ReadString(std::string_view bytes, std::size_t offset, std::size_t capacity) {
    std::size_t length = std::min<std::size_t>(StoredLength(bytes, offset), capacity);
    return std::string(bytes.substr(offset + 1, length));
}

void PutUnsigned(std::string& bytes, std::size_t offset, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

void PutString(std::string& bytes, std::size_t offset, std::size_t capacity,
               std::string_view text) {
    std::size_t length = std::min(text.size(), capacity);
    bytes[offset] = static_cast<char>(length);
    bytes.replace(offset + 1, length, text.substr(0, length));
}

}  // namespace

std::uint8_t StoredLength(std::string_view record, std::size_t offset) {
    return static_cast<std::uint8_t>(record[offset]);
}

DayStats DecodeDayStats(std::string_view record) {
    assert(record.size() == kDayStatsSize);
    DayStats day;
    day.dateLength = StoredLength(record, 0);
    day.date = std::string(record.substr(1, kDateCapacity));
    for (std::size_t i = 0; i < day.callsBySpeed.size(); ++i)
        day.callsBySpeed[i] = ReadInt16(record, kCallsBySpeedOffset + 2 * i);
    std::size_t offset = kCountersOffset;
    for (auto counter : kStoredCounters) {
        day.*counter = ReadInt16(record, offset);
        offset += 2;
    }
    day.uploadK = ReadInt32(record, kUploadKOffset);
    day.downloadK = ReadInt32(record, kDownloadKOffset);
    return day;
}

StatusRecord DecodeStatusRecord(std::string_view record) {
    assert(record.size() == kStatusRecordSize);
    return {ReadString(record, kDataPathOffset, kDataPathCapacity),
            ReadString(record, kBoardNameOffset, kBoardNameCapacity),
            DecodeDayStats(record.substr(kTodayOffset, kDayStatsSize))};
}

LastCaller DecodeLastCaller(std::string_view record) {
    assert(record.size() == kLastCallerSize);
    return {ReadInt32(record, 0), ReadString(record, kUserNameOffset, kUserNameCapacity)};
}

std::string EncodeDayStats(const DayStats& day) {
    std::string bytes(kDayStatsSize, '\0');
    bytes[0] = static_cast<char>(day.dateLength);
    bytes.replace(1, std::min(day.date.size(), kDateCapacity), day.date.substr(0, kDateCapacity));
    for (std::size_t i = 0; i < day.callsBySpeed.size(); ++i)
        PutUnsigned(bytes, kCallsBySpeedOffset + 2 * i,
                    static_cast<std::uint16_t>(day.callsBySpeed[i]), 2);
    std::size_t offset = kCountersOffset;
    for (auto counter : kStoredCounters) {
        PutUnsigned(bytes, offset, static_cast<std::uint16_t>(day.*counter), 2);
        offset += 2;
    }
    PutUnsigned(bytes, kUploadKOffset, static_cast<std::uint32_t>(day.uploadK), 4);
    PutUnsigned(bytes, kDownloadKOffset, static_cast<std::uint32_t>(day.downloadK), 4);
    return bytes;
}

std::string EncodeStatusRecord(const StatusRecord& status) {
    std::string bytes(kStatusRecordSize, '\0');
    PutString(bytes, kDataPathOffset, kDataPathCapacity, status.dataPath);
    PutString(bytes, kBoardNameOffset, kBoardNameCapacity, status.boardName);
    bytes.replace(kTodayOffset, kDayStatsSize, EncodeDayStats(status.today));
    return bytes;
}

std::string EncodeLastCaller(const LastCaller& caller) {
    std::string bytes(kLastCallerSize, '\0');
    PutUnsigned(bytes, 0, static_cast<std::uint32_t>(caller.number), 4);
    PutString(bytes, kUserNameOffset, kUserNameCapacity, caller.userName);
    return bytes;
}

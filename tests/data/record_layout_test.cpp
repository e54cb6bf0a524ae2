#include "data/record_layout.h"

#include <gtest/gtest.h>

namespace {

// A record whose every byte is its own offset, so a field read from the wrong place shows.
std::string CountingBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

std::int16_t Int16At(const std::string& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                     static_cast<std::uint8_t>(bytes[offset + 1]) << 8);
}

std::int32_t Int32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    return static_cast<std::int32_t>(value);
}

TEST(DecodeDayStats, ReadsEveryFieldAtItsOffset) {
    std::string bytes = CountingBytes(kDayStatsSize);
    DayStats day = DecodeDayStats(bytes);
    EXPECT_EQ(day.dateLength, static_cast<std::uint8_t>(bytes[0]));
    EXPECT_EQ(day.date, bytes.substr(1, 8));
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(day.callsBySpeed[i], Int16At(bytes, 9 + 2 * i));
    EXPECT_EQ(day.minutesActive, Int16At(bytes, 19));
    EXPECT_EQ(day.calls, Int16At(bytes, 21));
    EXPECT_EQ(day.newUsers, Int16At(bytes, 23));
    EXPECT_EQ(day.publicPosts, Int16At(bytes, 25));
    EXPECT_EQ(day.privatePosts, Int16At(bytes, 27));
    EXPECT_EQ(day.netMail, Int16At(bytes, 29));
    EXPECT_EQ(day.errors, Int16At(bytes, 31));
    EXPECT_EQ(day.uploads, Int16At(bytes, 33));
    EXPECT_EQ(day.downloads, Int16At(bytes, 35));
    EXPECT_EQ(day.uploadK, Int32At(bytes, 37));
    EXPECT_EQ(day.downloadK, Int32At(bytes, 41));
}

TEST(DecodeDayStats, CountersAreSignedLittleEndian) {
    std::string bytes(kDayStatsSize, '\0');
    bytes[19] = '\x40';  // 40000 stored in 16 bits reads as -25536
    bytes[20] = '\x9C';
    bytes[21] = '\xFF';  // -1
    bytes[22] = '\xFF';
    bytes[37] = '\x00';  // the smallest 32-bit value
    bytes[40] = '\x80';
    bytes[41] = '\x01';  // 0x04030201
    bytes[42] = '\x02';
    bytes[43] = '\x03';
    bytes[44] = '\x04';
    DayStats day = DecodeDayStats(bytes);
    EXPECT_EQ(day.minutesActive, -25536);
    EXPECT_EQ(day.calls, -1);
    EXPECT_EQ(day.uploadK, INT32_MIN);
    EXPECT_EQ(day.downloadK, 0x04030201);
}

TEST(DecodeDayStats, DateKeepsAllEightPositionsWhateverItsLength) {
    std::string bytes(kDayStatsSize, '\0');
    bytes.replace(0, 9,
                  std::string("\x03"
                              "03/\0"
                              "x/93",
                              9));
    DayStats day = DecodeDayStats(bytes);
    EXPECT_EQ(day.dateLength, 3);
    EXPECT_EQ(day.date, std::string("03/\0x/93", 8));
}

TEST(DecodeStatusRecord, ReadsThePathNameAndToday) {
    std::string bytes = CountingBytes(kStatusRecordSize);
    bytes[0] = 5;
    bytes.replace(1, 5, "DATA/");
    bytes[560] = 18;
    bytes.replace(561, 18, "Night Owl Exchange");
    StatusRecord status = DecodeStatusRecord(bytes);
    EXPECT_EQ(status.dataPath, "DATA/");
    EXPECT_EQ(status.boardName, "Night Owl Exchange");
    EXPECT_EQ(status.today.minutesActive, Int16At(bytes, 5417 + 19));
    EXPECT_EQ(status.today.downloadK, Int32At(bytes, 5417 + 41));
}

TEST(DecodeStrings, LengthBytesAboveCapacityReadOnlyTheCapacity) {
    std::string status = CountingBytes(kStatusRecordSize);
    status[560] = '\xFF';
    EXPECT_EQ(DecodeStatusRecord(status).boardName, status.substr(561, 80));
    status[0] = '\xFF';  // 255 fits the 559-byte data path slot
    EXPECT_EQ(DecodeStatusRecord(status).dataPath, status.substr(1, 255));

    std::string caller = CountingBytes(kLastCallerSize);
    caller[4] = 70;
    EXPECT_EQ(DecodeLastCaller(caller).userName, caller.substr(5, 69));
    caller[4] = '\xFF';
    EXPECT_EQ(DecodeLastCaller(caller).userName, caller.substr(5, 69));
    caller[4] = 0;
    EXPECT_EQ(DecodeLastCaller(caller).userName, "");
}

TEST(DecodeLastCaller, ReadsNumberAndName) {
    std::string bytes(kLastCallerSize, '\0');
    bytes.replace(0, 4, "\xFE\xFF\xFF\xFF");  // -2
    bytes[4] = 10;
    bytes.replace(5, 10, "Alpha User");
    LastCaller caller = DecodeLastCaller(bytes);
    EXPECT_EQ(caller.number, -2);
    EXPECT_EQ(caller.userName, "Alpha User");
}

TEST(Encoders, DecodeGivesBackWhatWasEncoded) {
    DayStats day;
    day.dateLength = 8;
    day.date = "12/31/99";
    day.callsBySpeed = {1, -2, 300, 4, 32767};
    day.minutesActive = -32768;
    day.calls = 7;
    day.errors = -1;
    day.downloads = 12;
    day.uploadK = 2000000000;
    day.downloadK = -5;
    StatusRecord status{"C:\\BBS\\DATA\\",
                        std::string("Main\x07"
                                    "Board",
                                    10),
                        day};
    std::string bytes = EncodeStatusRecord(status);
    ASSERT_EQ(bytes.size(), kStatusRecordSize);
    StatusRecord back = DecodeStatusRecord(bytes);
    EXPECT_EQ(back.dataPath, status.dataPath);
    EXPECT_EQ(back.boardName, status.boardName);
    EXPECT_EQ(EncodeDayStats(back.today), EncodeDayStats(day));
    EXPECT_EQ(back.today.minutesActive, -32768);
    EXPECT_EQ(back.today.callsBySpeed[4], 32767);
    EXPECT_EQ(back.today.uploadK, 2000000000);

    LastCaller caller{123456, "Echo User"};
    LastCaller callerBack = DecodeLastCaller(EncodeLastCaller(caller));
    EXPECT_EQ(callerBack.number, 123456);
    EXPECT_EQ(callerBack.userName, "Echo User");
}

}  // namespace

// Every length of each board file, as the decoders see it: the first bytes they need and
// the file's size. The end-to-end tests run the boundaries of the same sweep.
#include <gtest/gtest.h>

#include <optional>

#include "data/history.h"
#include "data/last_callers.h"
#include "data/status_file.h"
#include "cut_short_expected.h"
#include "sample_board.h"

namespace {

template <typename T>
void ExpectOutcome(const Result<T>& result, bool succeeds, const std::string& report,
                   std::size_t length) {
    if (succeeds) {
        EXPECT_TRUE(result.ok()) << length << " bytes: " << result.failure().location;
    } else {
        ASSERT_FALSE(result.ok()) << length << " bytes";
        EXPECT_EQ(result.failure().number, ErrorNumber::CutShort) << length << " bytes";
        EXPECT_EQ(result.failure().location, report) << length << " bytes";
    }
}

TEST(EveryLength, StatusDat) {
    BoardFiles sample = SampleBoardFiles();
    std::string file = sample.status + sample.status;
    for (std::size_t length = 0; length <= file.size(); ++length) {
        std::string bytes = file.substr(0, std::min(length, kStatusBytesNeeded));
        Result<StatusRecord> status = DecodeStatusFile("Status.Dat", bytes, length);
        ExpectOutcome(status, length >= kStatusRecordSize,
                      CutShortAt("Status.Dat", length, kStatusRecordSize), length);
        if (status.ok()) {
            EXPECT_EQ(status.value().boardName, "Night Owl Exchange");
        }
    }
}

TEST(EveryLength, LastonDat) {
    BoardFiles sample = SampleBoardFiles();
    std::string file = sample.laston + EncodeLastCaller({1206, "Foxtrot User"});
    for (std::size_t length = 0; length <= file.size(); ++length) {
        std::string bytes = file.substr(0, std::min(length, kLastCallersBytesNeeded));
        Result<LastCallers> callers = DecodeLastCallers("DATA/Laston.Dat", bytes, length);
        ExpectOutcome(callers, length % kLastCallerSize == 0,
                      CutShortAt("DATA/Laston.Dat", length, kLastCallerSize), length);
        if (!callers.ok()) continue;
        EXPECT_EQ(callers.value().count, static_cast<std::int64_t>(length / kLastCallerSize));
        if (callers.value().count > 0) {
            EXPECT_EQ(callers.value().first[0].userName, "Alpha User");
        }
    }
}

TEST(EveryLength, ZlogDat) {
    BoardFiles sample = SampleBoardFiles();
    std::string file =
        sample.zlog + EncodeDayStats(DayStatsFrom({"03/07/93", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    for (std::size_t length = 0; length <= file.size(); ++length) {
        std::string bytes = file.substr(0, std::min(length, kHistoryBytesNeeded));
        Result<History> history = DecodeHistory("DATA/Zlog.Dat", bytes, length);
        ExpectOutcome(history, length >= kHistoryBytesNeeded,
                      CutShortAt("DATA/Zlog.Dat", length, kDayStatsSize), length);
        if (history.ok()) {
            EXPECT_EQ(history.value()[5].date, "03/08/93");
        }
    }
}

TEST(Decoders, ReportTheRecordThatIsCutShort) {
    struct Case {
        std::optional<Failure> (*decode)(std::uint64_t size);
        std::uint64_t size;
        std::string report;
    };
    auto laston = [](std::uint64_t size) {
        Result<LastCallers> r = DecodeLastCallers("L", std::string(296, '\0'), size);
        return r.ok() ? std::nullopt : std::optional(r.failure());
    };
    auto zlog = [](std::uint64_t size) {
        Result<History> r = DecodeHistory("Z", std::string(size, '\0'), size);
        return r.ok() ? std::nullopt : std::optional(r.failure());
    };
    const Case cases[] = {
        {laston, 75, "read L: record 2 is cut short (1 of 74 bytes)"},
        {laston, 2000000ULL * 74 + 10, "read L: record 2000001 is cut short (10 of 74 bytes)"},
        {zlog, 225, "read Z: record 6 is cut short (0 of 45 bytes)"},
        {zlog, 269, "read Z: record 6 is cut short (44 of 45 bytes)"},
    };
    for (const Case& c : cases) {
        std::optional<Failure> failure = c.decode(c.size);
        ASSERT_TRUE(failure) << c.size;
        EXPECT_EQ(failure->location, c.report);
    }
}

// A size above the bytes there are: the file shrank between its size and its read.
TEST(Decoders, FewerBytesThanTheSizePromisedAreCutShort) {
    BoardFiles sample = SampleBoardFiles();
    Result<LastCallers> callers = DecodeLastCallers("L", sample.laston.substr(0, 100), 370);
    ASSERT_FALSE(callers.ok());
    EXPECT_EQ(callers.failure().location, "read L: record 2 is cut short (26 of 74 bytes)");
    Result<StatusRecord> status = DecodeStatusFile("S", sample.status.substr(0, 10), 5666);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.failure().location, "read S: record 1 is cut short (10 of 5666 bytes)");
}

TEST(Decoders, CountCallersFromTheSizeAlone) {
    BoardFiles sample = SampleBoardFiles();
    Result<LastCallers> callers =
        DecodeLastCallers("L", sample.laston.substr(0, kLastCallersBytesNeeded), 2000000ULL * 74);
    ASSERT_TRUE(callers.ok());
    EXPECT_EQ(callers.value().count, 2000000);
    EXPECT_EQ(callers.value().first[3].userName, "Delta User");
}

}  // namespace

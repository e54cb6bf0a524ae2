// The lengths of each board file at the edges of what the run accepts, through the built
// program: the exit status and report are exact, the old bulletin survives every failure,
// and nothing is left beside it. Every other length is swept through the decoders alone
// (tests/data/decoders_test.cpp). Runs go a few at a time.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "board_fixture.h"
#include "cut_short_expected.h"
#include "data/error_number.h"
#include "data/history.h"

namespace {

struct FileUnderTest {
    const char* path;   // in the board
    std::string bytes;  // the whole file; each run keeps a prefix of it
    std::size_t recordSize;
    std::size_t needed;  // the shortest length that succeeds
    bool wholeRecords;   // any multiple of the record size succeeds
};

std::string Report(const char* name, std::size_t length, std::size_t recordSize) {
    return "Runtime error 100 at " + CutShortAt(name, length, recordSize) + ".\r\n";
}

struct Slot {
    TempDir board;
    StartedRun run;
    std::size_t length = 0;
    BoardSnapshot before;
};

void CheckRun(const FileUnderTest& file, Slot& slot, const std::string& report) {
    RunResult result = FinishProgram(slot.run);
    bool succeeds =
        file.wholeRecords ? slot.length % file.recordSize == 0 : slot.length >= file.needed;
    std::string where = std::string(file.path) + " of " + std::to_string(slot.length) + " bytes";
    if (succeeds) {
        EXPECT_EQ(result.status, 0) << where << ": " << result.out;
        std::string page = ReadFileBytes(slot.board.path + "/VANTLE.ANS");
        EXPECT_EQ(page.substr(page.size() - 2), "\r\n") << where;
    } else {
        EXPECT_EQ(result.status, ExitStatusOf(ErrorNumber::CutShort)) << where;
        EXPECT_EQ(result.out, report) << where;
        EXPECT_EQ(ReadFileBytes(slot.board.path + "/VANTLE.ANS"), "yesterday's page") << where;
    }
    EXPECT_EQ(DirectoryEntries(slot.board.path),
              (std::vector<std::string>{"DATA", "Status.Dat", "VANTLE.ANS"}))
        << where;
    EXPECT_TRUE(SnapshotBoard(slot.board.path) == slot.before) << where << ": the board changed";
}

void SweepLengths(const FileUnderTest& file) {
    std::vector<Slot> slots(std::max(2u, std::min(8u, std::thread::hardware_concurrency())));
    for (Slot& slot : slots) WriteBoard(slot.board.path, SampleBoardFiles());
    const char* name = file.path;
    // Empty, either side of the shortest that succeeds, and a record past it.
    std::vector<std::size_t> lengths = {0,
                                        file.needed - 1,
                                        file.needed,
                                        file.needed + 1,
                                        file.needed + file.recordSize - 1,
                                        file.needed + file.recordSize};
    std::size_t next = 0, last = lengths.size() - 1;
    std::vector<bool> busy(slots.size(), false);
    for (bool running = true; running;) {
        running = false;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            Slot& slot = slots[i];
            if (busy[i]) {
                CheckRun(file, slot, Report(name, slot.length, file.recordSize));
                busy[i] = false;
            }
            if (next > last) continue;
            slot.length = lengths[next++];
            WriteFileBytes(slot.board.path + "/" + file.path, file.bytes.substr(0, slot.length));
            WriteFileBytes(slot.board.path + "/VANTLE.ANS", "yesterday's page");
            slot.before = SnapshotBoard(slot.board.path);
            slot.run = StartProgram(slot.board.path, {"4", "VANTLE.ANS"});
            busy[i] = running = true;
        }
        for (std::size_t i = 0; i < slots.size(); ++i) running = running || busy[i];
    }
}

TEST(EveryLength, StatusDat) {
    BoardFiles sample = SampleBoardFiles();
    SweepLengths(
        {"Status.Dat", sample.status + sample.status, kStatusRecordSize, kStatusRecordSize, false});
}

TEST(EveryLength, LastonDat) {
    BoardFiles sample = SampleBoardFiles();
    SweepLengths({"DATA/Laston.Dat", sample.laston + EncodeLastCaller({1206, "Foxtrot User"}),
                  kLastCallerSize, sample.laston.size(), true});
}

TEST(EveryLength, ZlogDat) {
    BoardFiles sample = SampleBoardFiles();
    SweepLengths({"DATA/Zlog.Dat", sample.zlog + EncodeDayStats(DayWithDate("03/07/93")),
                  kDayStatsSize, kHistoryBytesNeeded, false});
}

}  // namespace

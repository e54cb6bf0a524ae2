// The one way both programs read a board: what each read returns, and at which stage it
// fails, on files written to a directory of the test's own.
#include "app/board_reading.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "host/board_files.h"
#include "sample_board.h"

namespace {

struct BoardReading : ::testing::Test {
    TempDir temp;
    BoardFiles sample = SampleBoardFiles();

    // Slashes name a file on every host the tests run on.
    std::string Named(const std::string& name) const { return temp.path + "/" + name; }
    std::string Written(const std::string& name, const std::string& bytes) const {
        WriteFileBytes(Named(name), bytes);
        return Named(name);
    }
};

TEST_F(BoardReading, StatusDatReadsAndDecodesOrFailsAtItsStage) {
    MakeDirectory(Named("Directory.Dat"));
    struct Case {
        const char* description;
        std::string bytes;  // the file, unless it is missing or a directory
        const char* name;
        bool readable;
        FailureStage stage;  // of the read's failure, or of the decoder's
        ErrorNumber number;
    };
    const Case cases[] = {
        {"whole", sample.status, "Status.Dat", true, FailureStage::Other, ErrorNumber::None},
        {"one byte short", sample.status.substr(0, kStatusRecordSize - 1), "Status.Dat", true,
         FailureStage::Other, ErrorNumber::CutShort},
        {"missing", "", "Missing.Dat", false, FailureStage::NotOpened, ErrorNumber::FileNotFound},
        {"a directory", "", "Directory.Dat", false, FailureStage::NotOpened,
         ErrorNumber::AccessDenied},
    };
    for (const Case& c : cases) {
        std::string name = Named(c.name);
        if (!c.bytes.empty()) Written(c.name, c.bytes);
        Result<BoardFileRead<StatusRecord>> read = ReadStatusFile(name);
        Result<StatusRecord> decoded = Decoded(ReadStatusFile(name));
        ASSERT_EQ(read.ok(), c.readable) << c.description;
        if (c.number == ErrorNumber::None) {
            ASSERT_TRUE(decoded.ok()) << c.description << ": " << decoded.failure().location;
            EXPECT_EQ(decoded.value().boardName, "Night Owl Exchange");
            EXPECT_EQ(read.value().bytes, c.bytes) << c.description;
            continue;
        }
        ASSERT_FALSE(decoded.ok()) << c.description;
        // Only a file that is not there is absent: the notice alone then says all.
        EXPECT_EQ(IsAbsent(decoded.failure()), std::string(c.description) == "missing")
            << c.description;
        EXPECT_EQ(decoded.failure().stage, c.stage) << c.description;
        EXPECT_EQ(decoded.failure().number, c.number) << c.description;
        if (!c.readable) continue;
        // A file that does not decode still gives its bytes and size, for vantle-board.
        EXPECT_EQ(read.value().bytes, c.bytes) << c.description;
        EXPECT_EQ(read.value().size, c.bytes.size()) << c.description;
        EXPECT_EQ(read.value().decoded.failure().location, decoded.failure().location);
    }
}

// Absent is a file that is not there, by the number an open gives it; anything else that
// kept a file from being opened, or that failed once it was, has a cause to report.
TEST(BoardFileAbsent, OnlyAFileThatIsNotThere) {
    struct Case {
        Failure failure;
        bool absent;
    };
    const Case cases[] = {
        {{ErrorNumber::FileNotFound, "open Status.Dat", FailureStage::NotOpened}, true},
        {{ErrorNumber::PathNotFound, "open Status.Dat", FailureStage::NotOpened}, true},
        {{ErrorNumber::AccessDenied, "open Status.Dat", FailureStage::NotOpened}, false},
        {{ErrorNumber::TooManyOpenFiles, "open Status.Dat", FailureStage::NotOpened}, false},
        {{ErrorNumber::GeneralFailure, "open Status.Dat", FailureStage::NotOpened}, false},
        {{ErrorNumber::FileNotFound, "read Status.Dat", FailureStage::Other}, false},
        {{ErrorNumber::PathNotFound, "open DATA/Zlog.Dat", FailureStage::NoDirectory}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAbsent(c.failure), c.absent)
            << c.failure.location << " " << ExitStatusOf(c.failure.number);
}

// A read asks for what vantle-board lists when that is more than the decoder needs, and
// never for less than the decoder needs.
TEST_F(BoardReading, ReadsAtLeastWhatTheDecoderNeeds) {
    Result<std::string> laston = Written("Laston.Dat", sample.laston);  // five callers
    Result<std::string> zlog = Written("Zlog.Dat", sample.zlog + sample.zlog);
    struct Case {
        const char* description;
        Result<BoardFileRead<LastCallers>> callers;
        Result<BoardFileRead<History>> history;
        std::size_t callerBytes;
        std::size_t historyBytes;
    };
    const Case cases[] = {
        {"as the page needs", ReadLastCallersFile(laston), ReadHistoryFile(zlog),
         kLastCallersBytesNeeded, kHistoryBytesNeeded},
        {"fewer asked for", ReadLastCallersFile(laston, 1), ReadHistoryFile(zlog, 1),
         kLastCallersBytesNeeded, kHistoryBytesNeeded},
        {"more asked for", ReadLastCallersFile(laston, 100 * kLastCallerSize),
         ReadHistoryFile(zlog, kHistoryBytesNeeded + kDayStatsSize), sample.laston.size(),
         kHistoryBytesNeeded + kDayStatsSize},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.callers.ok()) << c.description << ": " << c.callers.failure().location;
        ASSERT_TRUE(c.history.ok()) << c.description << ": " << c.history.failure().location;
        EXPECT_EQ(c.callers.value().bytes, sample.laston.substr(0, c.callerBytes)) << c.description;
        EXPECT_EQ(c.history.value().bytes, (sample.zlog + sample.zlog).substr(0, c.historyBytes))
            << c.description;
        EXPECT_EQ(c.callers.value().size, sample.laston.size()) << c.description;
        // The decoded value is the same however much was read.
        ASSERT_TRUE(c.callers.value().decoded.ok()) << c.description;
        EXPECT_EQ(c.callers.value().decoded.value().count, 5) << c.description;
        EXPECT_EQ(c.callers.value().decoded.value().first[3].userName, "Delta User");
        ASSERT_TRUE(c.history.value().decoded.ok()) << c.description;
        EXPECT_EQ(c.history.value().decoded.value()[5].date, "03/08/93") << c.description;
    }
}

// A data file whose path fits no directory fails where it is read, as it was found.
TEST_F(BoardReading, AFailedFindIsTheReadsFailure) {
    Result<std::string> lost(Failure{ErrorNumber::PathNotFound,
                                     "open ARCHIVE/Laston.Dat: no directory holds ARCHIVE/",
                                     FailureStage::NoDirectory});
    for (const Failure& failure :
         {Decoded(ReadLastCallersFile(lost)).failure(), Decoded(ReadHistoryFile(lost)).failure()}) {
        EXPECT_EQ(failure.number, ErrorNumber::PathNotFound);
        EXPECT_EQ(failure.stage, FailureStage::NoDirectory);
        EXPECT_EQ(failure.location, lost.failure().location);
    }
}

}  // namespace

#include "host/windows/errors.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "board_fixture.h"
#include "host/file_failure.h"

namespace {

TEST(StatusOf, GivesTheRunTheNumbersOfWindowsErrors) {
    struct Case {
        DWORD hostError;
        Direction direction;
        ErrorNumber number;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, Direction::Reading, ErrorNumber::FileNotFound},
        {ERROR_PATH_NOT_FOUND, Direction::Writing, ErrorNumber::PathNotFound},
        {ERROR_INVALID_NAME, Direction::Writing, ErrorNumber::PathNotFound},
        {ERROR_FILENAME_EXCED_RANGE, Direction::Writing, ErrorNumber::PathNotFound},
        {ERROR_TOO_MANY_OPEN_FILES, Direction::Reading, ErrorNumber::TooManyOpenFiles},
        {ERROR_ACCESS_DENIED, Direction::Writing, ErrorNumber::AccessDenied},
        {ERROR_SHARING_VIOLATION, Direction::Reading, ErrorNumber::AccessDenied},
        {ERROR_LOCK_VIOLATION, Direction::Reading, ErrorNumber::AccessDenied},
        {ERROR_UNABLE_TO_REMOVE_REPLACED, Direction::Writing, ErrorNumber::AccessDenied},
        {ERROR_DISK_FULL, Direction::Writing, ErrorNumber::DiskFull},
        {ERROR_HANDLE_DISK_FULL, Direction::Writing, ErrorNumber::DiskFull},
        {ERROR_WRITE_PROTECT, Direction::Writing, ErrorNumber::WriteProtected},
        {ERROR_NOT_READY, Direction::Reading, ErrorNumber::DriveNotReady},
        {ERROR_INVALID_DRIVE, Direction::Writing, ErrorNumber::DriveNotReady},
        {ERROR_WRITE_FAULT, Direction::Writing, ErrorNumber::WriteFault},
        {ERROR_READ_FAULT, Direction::Reading, ErrorNumber::ReadFault},
        {ERROR_IO_DEVICE, Direction::Reading, ErrorNumber::ReadFault},
        {ERROR_IO_DEVICE, Direction::Writing, ErrorNumber::WriteFault},
        {ERROR_INVALID_PARAMETER, Direction::Writing, ErrorNumber::GeneralFailure},
        {ERROR_NOT_SUPPORTED, Direction::Reading, ErrorNumber::GeneralFailure},
        {ERROR_GEN_FAILURE, Direction::Writing, ErrorNumber::GeneralFailure},
    };
    for (const Case& c : cases) {
        Status status = StatusOf(c.hostError);
        EXPECT_EQ(status.code, c.hostError);
        EXPECT_EQ(NumberFor(status.outcome, c.direction), c.number) << "error " << c.hostError;
    }
}

// Each way Windows says that another program has the old bulletin open, as putting the
// page in its place meets it: a reader that may let go.
TEST(ReplaceStatus, EveryWayAReaderHoldsTheOldBulletinIsOne) {
    for (DWORD code : {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_ACCESS_DENIED,
                       ERROR_UNABLE_TO_REMOVE_REPLACED, ERROR_USER_MAPPED_FILE})
        EXPECT_EQ(ReplaceStatus(code).outcome, Outcome::InUse) << code;
    EXPECT_EQ(ReplaceStatus(ERROR_NOT_SAME_DEVICE).outcome, Outcome::CrossDevice);
    EXPECT_EQ(StatusOf(ERROR_ACCESS_DENIED).outcome, Outcome::Refused);
}

TEST(TrimmedMessage, DropsTheLineEndAndTheFullStop) {
    struct Case {
        const char* text;
        const char* trimmed;
    };
    const Case cases[] = {
        {"The system cannot find the file specified.\r\n",
         "The system cannot find the file specified"},
        {"Access denied.\n", "Access denied"},
        {"Access denied. \r\n", "Access denied"},
        {"No full stop\r\n", "No full stop"},
        {"Ends with an ellipsis...\r\n", "Ends with an ellipsis.."},
        {"", ""},
        {".\r\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TrimmedMessage(c.text), c.trimmed) << c.text;
}

TEST(SystemMessage, IsTheSystemsOwnTextTrimmed) {
    std::string notFound = SystemMessage(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(notFound.empty());
    EXPECT_EQ(notFound, TrimmedMessage(notFound));
    EXPECT_NE(notFound, SystemMessage(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(SystemMessage(0x2000ABCD), "system error 536914893");
}

// An outcome the rules found themselves, with no code of Windows's, in Windows's words.
TEST(Describe, WordsTooManyLinksAsANameWindowsCannotResolve) {
    EXPECT_EQ(Describe({Outcome::TooManyLinks, 0}), SystemMessage(ERROR_CANT_RESOLVE_FILENAME));
    EXPECT_EQ(NumberFor(Outcome::TooManyLinks, Direction::Writing), ErrorNumber::GeneralFailure);
}

TEST(FileFailure, NamesTheFileAndAMissingDirectoryIsThree) {
    TempDir temp;
    Failure file = FileFailure("open", temp.path + "\\Laston.Dat", StatusOf(ERROR_FILE_NOT_FOUND),
                               Direction::Reading);
    EXPECT_EQ(file.number, ErrorNumber::FileNotFound);
    EXPECT_EQ(file.location,
              "open " + temp.path + "\\Laston.Dat: " + SystemMessage(ERROR_FILE_NOT_FOUND));
    for (std::string name : {temp.path + "\\none\\Laston.Dat", temp.path + "/none/Laston.Dat"}) {
        Failure path =
            FileFailure("open", name, StatusOf(ERROR_FILE_NOT_FOUND), Direction::Reading);
        EXPECT_EQ(path.number, ErrorNumber::PathNotFound) << name;
        EXPECT_EQ(path.location, "open " + name + ": " + SystemMessage(ERROR_PATH_NOT_FOUND));
    }
}

}  // namespace

#pragma once

// The numbers a run ends with, as the board's DOS software numbers the same failures; the
// exit status is the number.
enum class ErrorNumber {
    None = 0,
    BadCommandLine = 1,
    ClockUnreadable = 1,  // no true local time: the system clock or the zone's rules fail
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    CutShort = 100,  // fewer bytes than a whole record
    DiskFull = 101,
    WriteProtected = 150,
    DriveNotReady = 152,
    WriteFault = 160,
    ReadFault = 161,
    GeneralFailure = 162,
    Interrupted = 255,
};

// As the exit status and the report show it.
constexpr int ExitStatusOf(ErrorNumber number) { return static_cast<int>(number); }

#pragma once

#include <string>
#include <string_view>

// Boards kept by DOS software store upper-case names and DOS paths such as C:\BBS\DATA\.
// These find the board's files on this host as a sysop would expect.

// A stored path in the host's form: backslashes become slashes, and a leading drive
// letter is taken off. `fromDriveRoot` tells whether the path named the drive's root
// ("C:\BBS\") rather than the drive's current directory ("C:BBS\").
struct TranslatedPath {
    std::string path;
    bool fromDriveRoot = false;
};
TranslatedPath TranslateDosPath(std::string_view stored);

// The name of an existing entry of `directory` that matches `name`: the exact name if it
// exists, otherwise the first in byte order that differs only in ASCII case, otherwise
// `name` itself.
std::string FindAnyCase(const std::string& directory, const std::string& name);

// A board file's host name, or why it cannot be named.
struct FoundFile {
    std::string name;     // as it will be opened, or as translated when not found
    int errorNumber = 0;  // 3 when a drive's root fits no directory above the board
    std::string reason;
};

// "Status.Dat" in the current directory, whatever its case.
std::string FindStatusFile();

// A data file: the stored data path followed directly by the file's name, translated
// from DOS form, each directory and the file found whatever its case. A path from a
// drive's root is looked for under the current directory and each directory above it,
// nearest first.
FoundFile FindDataFile(const std::string& dataPath, const std::string& fileName);

bool IsDirectory(const std::string& path);

// The program's own full path as the host reports it; empty when it cannot tell.
std::string ProgramPath();

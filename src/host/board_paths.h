#pragma once

#include <string>
#include <string_view>

#include "data/failure.h"

// Finding the board's files on this host as a sysop expects of a board kept by DOS
// software: names stored in upper case, and DOS paths such as C:\BBS\DATA\. A host whose
// file system ignores case and knows drives takes a path as DOS did; on any other, each
// directory and file is found whatever its case, and a drive's root is looked for above
// the board.

// "Status.Dat" in the current directory, whatever its case.
std::string FindStatusFile();

// Where the stored data path leads on this host: the one directory both data files are
// looked up in, found once for the run, and the start of their names when the path does
// not end in a separator ("C:\BBS\DATA" names C:\BBS\DATALaston.Dat).
struct DataDirectory {
    std::string path;       // the stored path in the host's form
    std::string directory;  // as the host names it; empty for the current directory
    std::string prefix;
    std::string unfit;      // why the path fits no directory; empty when it fits one
};

// A path from a drive's root (C:\BBS\DATA\) is taken under the nearest of the current
// directory and those above it that holds the path's first directory, whatever its case,
// and fits none when none does; a path of the drive's root alone under the nearest that
// holds either data file, or else the current directory.
DataDirectory FindDataDirectory(const std::string& dataPath);

// A data file there, whatever its case; where the path fits no directory, a failure at
// FailureStage::NoDirectory.
Result<std::string> FindDataFile(const DataDirectory& data, const std::string& fileName);

// The name a data file goes by either way: as found, or as the stored path gives it when
// the path fits no directory.
std::string DataFileName(const DataDirectory& data, const std::string& fileName);

// The directory found (its full name, ending in a separator), for reports on a board;
// empty when the path fits none.
std::string FullDataDirectory(const DataDirectory& data);

/*
 * Joins data paths to file names and finds the running program's path through /proc.
 */
#include "app/host_paths.h"

#include <unistd.h>

#include <climits>

// No separator is added, so dataPath must end with its own.
std::string DataFileName(const std::string& dataPath, const std::string& fileName) {
    return dataPath + fileName;
}

std::string ProgramPath() {
    char path[PATH_MAX];
    // readlink adds no terminating NUL, so the string is built from the length.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

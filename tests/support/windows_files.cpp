// The file helpers of board_fixture.h for the tests that run on Windows itself; the
// programs are run from the end-to-end tests, which run on Linux.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "board_fixture.h"

namespace {

// Names are UTF-8, whatever code page Windows would read a plain string in.
std::filesystem::path PathOf(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string NameOf(const std::filesystem::path& path) {
    std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace

TempDir::TempDir() {
    static std::atomic<unsigned> made{0};
    std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
        std::string name =
            "vantle-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++);
        if (std::filesystem::create_directory(base / name)) {
            path = NameOf(base / name);
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Read-only files would stay behind otherwise.
    for (auto& entry : std::filesystem::recursive_directory_iterator(PathOf(path), ignored))
        SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(PathOf(path), ignored);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool FileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(PathOf(path), ignored);
}

void MakeDirectory(const std::string& path) { std::filesystem::create_directories(PathOf(path)); }

std::vector<std::string> DirectoryEntries(const std::string& path) {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(PathOf(path)))
        names.push_back(NameOf(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

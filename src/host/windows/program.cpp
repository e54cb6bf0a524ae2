#include "host/program.h"

#include <windows.h>

#include "host/windows/arguments.h"
#include "host/file_failure.h"
#include "host/windows/errors.h"
#include "host/windows/wide_text.h"

// The standard handles are handles, not the lowest free numbers: no file the run opens can
// take a closed one's place, and a write to a closed one just fails.
bool GuardStandardStreams() { return true; }

// The narrow argv is in the ANSI code page, which cannot hold every name; the wide command
// line can.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments = ArgumentsInUtf8(GetCommandLineW());
    if (arguments.empty()) arguments.assign(argv, argv + argc);
    return arguments;
}

std::string ProgramPath() {
    // A path may be far longer than MAX_PATH; the buffer grows until the whole one fits.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::wstring path(size, L'\0');
        DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) return {};
        if (length < size) return Narrow(std::wstring_view(path.data(), length));
    }
    return {};
}

std::optional<Failure> EnterDirectory(const std::string& directory) {
    if (SetCurrentDirectoryW(Widen(directory).c_str())) return std::nullopt;
    return FileFailure("enter", directory, LastStatus(), Direction::Reading);
}

std::string CurrentDirectory() {
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring path(size, L'\0');
    DWORD length = GetCurrentDirectoryW(size, path.data());
    if (length == 0 || length >= size) return ".";
    return Narrow(std::wstring_view(path.data(), length));
}

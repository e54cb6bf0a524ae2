#include "host/console.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "host/windows/wide_text.h"

namespace {

DWORD modeBeforeColor = 0;

void RestoreConsoleMode() { SetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), modeBeforeColor); }

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// A console shows UTF-16, whatever its code page; the text is UTF-8.
bool WriteConsoleText(HANDLE handle, std::string_view text) {
    std::wstring wide = Widen(text);
    std::wstring_view rest = wide;
    while (!rest.empty()) {
        DWORD wrote = 0;
        DWORD count = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 14));
        if (!WriteConsoleW(handle, rest.data(), count, &wrote, nullptr) || wrote == 0) return false;
        rest.remove_prefix(wrote);
    }
    return true;
}

// Writes all of `text`, byte for byte unless to a console; false when it could not.
bool WriteAll(HANDLE handle, std::string_view text) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    if (IsConsole(handle)) return WriteConsoleText(handle, text);
    while (!text.empty()) {
        DWORD wrote = 0;
        DWORD count = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 20));
        if (!WriteFile(handle, text.data(), count, &wrote, nullptr) || wrote == 0) return false;
        text.remove_prefix(wrote);
    }
    return true;
}

}  // namespace

bool ConsoleWantsColor() {
    const char* noColor = std::getenv("NO_COLOR");
    if (noColor != nullptr && *noColor != '\0') return false;
    HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode)) return false;
    // Colour and clearing are escapes, which a console reads only with virtual-terminal
    // processing; where it cannot be had, the text is plain.
    DWORD escapes = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    if ((mode & escapes) != escapes && !SetConsoleMode(console, mode | escapes)) return false;
    modeBeforeColor = mode;
    std::atexit(RestoreConsoleMode);
    return true;
}

// A run from the Task Scheduler has no console, and its banner goes nowhere. That must not
// stop the bulletin, so the screens are written as far as they can be and no further.
std::optional<Failure> WriteStandardError(std::string_view text) {
    WriteAll(GetStdHandle(STD_ERROR_HANDLE), text);
    return std::nullopt;
}

bool WriteStandardOutput(std::string_view text) {
    return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), text);
}

#include "host/console.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "host/windows/wide_text.h"

namespace {

HANDLE colorConsole = nullptr;
DWORD modeBeforeColor = 0;

void RestoreConsoleMode() { SetConsoleMode(colorConsole, modeBeforeColor); }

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

HANDLE HandleOf(Stream stream) {
    return GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

}  // namespace

bool IsTerminal(Stream stream) { return IsConsole(HandleOf(stream)); }

bool ShowsColor(Stream stream) {
    HANDLE console = HandleOf(stream);
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode)) return false;
    // Colour and clearing are escapes, which a console reads only with virtual-terminal
    // processing; where it cannot be had, the text is plain.
    DWORD escapes = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    if ((mode & escapes) != escapes && !SetConsoleMode(console, mode | escapes)) return false;
    if (colorConsole == nullptr) {
        colorConsole = console;
        modeBeforeColor = mode;
        std::atexit(RestoreConsoleMode);
    }
    return true;
}

// systemd's journal is no Windows thing.
bool IsJournal(Stream) { return false; }

std::string_view LineEnd() { return "\r\n"; }

// A run from the Task Scheduler has no console, and its banner goes nowhere; the caller
// decides whether that matters.
bool WriteToStream(Stream stream, std::string_view text) {
    return WriteAll(HandleOf(stream), text);
}

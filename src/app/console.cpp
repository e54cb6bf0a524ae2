#include "app/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "app/fatal_error.h"

void ClearConsole(Console& console) {
    // Attributes off first, so the screen is cleared in the colours it started with.
    if (console.colour) console.text += "\x1b[0m\x1b[2J\x1b[H";
}

void SetConsoleColor(Console& console, PcColor n) {
    if (console.colour) console.text += ColorSequence(n);
}

void WriteConsoleText(Console& console, std::string_view text) { console.text += text; }

void WriteConsoleLine(Console& console, std::string_view text) {
    console.text += text;
    console.text += '\n';
}

bool ConsoleWantsColour() {
    const char* noColor = std::getenv("NO_COLOR");
    return isatty(STDERR_FILENO) && (noColor == nullptr || *noColor == '\0');
}

void ShowOnConsole(Console& console) {
    if (console.colour && !console.text.empty()) console.text += "\x1b[0m";
    std::string_view rest = console.text;
    while (!rest.empty()) {
        ssize_t wrote = write(STDERR_FILENO, rest.data(), rest.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0)
            FailFileOperation("write", "standard error", wrote < 0 ? errno : EIO,
                              Direction::Writing);
        rest.remove_prefix(static_cast<std::size_t>(wrote));
    }
    console.text.clear();
}

/*
 * Gathers a screen's text in memory and writes it to the stream in one go. The clear, colour and
 * text calls only append to `console.text`; ShowOnConsole then adds the colour reset, the host's
 * line ends and the journal priorities, in that order. Clearing and colouring do nothing when
 * colour is off, so callers need not test for it.
 */
#include "app/console.h"

#include <cstdlib>

#include "style/color.h"

Console ConsoleOn(Stream stream) {
    // Never when NO_COLOR is set to anything, and then the stream is left as it was.
    const char* noColor = std::getenv("NO_COLOR");
    bool color = (noColor == nullptr || *noColor == '\0') && ShowsColor(stream);
    return {stream, color, IsTerminal(stream), IsJournal(stream), {}};
}

void ClearConsole(Console& console) {
    // Attributes off first, so the screen is cleared in the colours it started with.
    if (console.color) console.text += "\x1b[0m\x1b[2J\x1b[H";
}

void SetConsoleColor(Console& console, PcColor n) {
    if (console.color) console.text += ColorSequence(n);
}

void WriteConsoleText(Console& console, std::string_view text) { console.text += text; }

void WriteConsoleLine(Console& console, std::string_view text) {
    console.text += text;
    console.text += '\n';
}

bool ShowOnConsole(Console& console, Priority priority) {
    // An empty console gets no reset, so showing it again adds no stray escape.
    if (console.color && !console.text.empty()) console.text += "\x1b[0m";
    std::string lines = WithHostLineEnds(console.text);
    bool shown =
        WriteToStream(console.stream, console.journal ? WithPriority(lines, priority) : lines);
    // Emptied even after a refused write, so the next call does not repeat this text.
    console.text.clear();
    return shown;
}

std::string WithHostLineEnds(std::string_view text) {
    std::string_view end = LineEnd();
    std::string ended;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // An LF after a CR is copied as it stands, or its line could end in two CRs.
        bool lineFeed = text[at] == '\n' && (at == 0 || text[at - 1] != '\r');
        if (lineFeed)
            ended += end;
        else
            ended += text[at];
    }
    return ended;
}

Priority PriorityOfRun(int exitStatus) {
    return exitStatus == 0 ? Priority::Info : Priority::Error;
}

std::string WithPriority(std::string_view text, Priority priority) {
    std::string prefix(1, '<');
    prefix += std::to_string(static_cast<int>(priority));
    prefix += '>';
    std::string marked;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        // The LF stays with its line, and a last line without one is marked too: "a\nb" at Error
        // becomes "<3>a\n<3>b".
        end = end == std::string_view::npos ? text.size() : end + 1;
        marked += prefix;
        marked += text.substr(at, end - at);
        at = end;
    }
    return marked;
}

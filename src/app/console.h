#pragma once

#include <string>
#include <string_view>

#include "host/console.h"
#include "style/styles.h"

// What a screen puts on a stream: in colour on a terminal, as plain lines elsewhere. The
// banner is decoration for a person, so it is left out where nobody is looking.
struct Console {
    Stream stream = Stream::Error;
    bool color = false;
    bool banner = false;
    bool journal = false;  // each line is written with its syslog priority
    std::string text;
};

// A console on `stream` as the host finds it.
Console ConsoleOn(Stream stream);

void ClearConsole(Console& console);
void SetConsoleColor(Console& console, PcColor n);
void WriteConsoleText(Console& console, std::string_view text);
void WriteConsoleLine(Console& console, std::string_view text = {});

// `text`, whose lines end in LF, with each line ended as the host ends lines (a line that
// already ends in CR LF stays as it is).
std::string WithHostLineEnds(std::string_view text);

// The syslog priorities the journal reads at the head of each line.
enum class Priority { Error = 3, Info = 6 };

// Writes what the console holds and empties it, each line at `priority` in the journal;
// false when the stream refused some. Colour is switched off at the end so the shell gets
// its own back.
bool ShowOnConsole(Console& console, Priority priority);

// What a run that ends with `exitStatus` writes is worth: all of a failed run is an error,
// so that `journalctl -p err` shows the whole of every failed night and nothing else.
Priority PriorityOfRun(int exitStatus);

// `text` with "<N>" put before each of its lines.
std::string WithPriority(std::string_view text, Priority priority);

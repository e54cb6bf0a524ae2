#pragma once

#include <string_view>

// The run's two text streams: the report and the version go to standard output, the
// console screens to standard error (the help to standard output, as asked for).
enum class Stream { Output, Error };

// Whether a person is looking: the stream is a terminal.
bool IsTerminal(Stream stream);

// Whether the stream shows colour escapes: a terminal, made to read them where it can.
bool ShowsColor(Stream stream);

// Whether the stream is systemd's journal, as JOURNAL_STREAM names it.
bool IsJournal(Stream stream);

// How a line of text ends on this host, on a console and in a file alike: CR LF on Windows,
// whose programs take a line feed alone for no line end, LF on a POSIX host.
std::string_view LineEnd();

// Writes all of `text`, as far as the stream takes it; false when it refused some. The
// console is not the job, so a caller may go on as if it had been written.
bool WriteToStream(Stream stream, std::string_view text);

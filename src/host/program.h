#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/failure.h"

// The hosts the program is built for, as far as what a person reads differs between them:
// the program's name, how its paths look, where its documentation is.
enum class Host { Posix, Windows };

// The host this program runs on, as the build names it. The one fact of the host the run's
// texts need, so it is decided there and nowhere else.
constexpr Host ThisHost() {
#if defined(VANTLE_HOST_WINDOWS)
    return Host::Windows;
#elif defined(VANTLE_HOST_POSIX)
    return Host::Posix;
#else
#error "the build names no host: VANTLE_HOST_POSIX or VANTLE_HOST_WINDOWS"
#endif
}

// Opens /dev/null on any of standard input, output and error that is closed, so that no
// file the run opens can take their place. The first thing a run does; false when a
// closed one cannot be filled, and the run must open nothing.
bool GuardStandardStreams();

// The command line, the program's name first, each argument in UTF-8 on a host whose own
// is not: what main is given, or what the host keeps in its place.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The program's own full path as the host reports it; empty when it cannot tell.
std::string ProgramPath();

// Makes `directory` the current one.
std::optional<Failure> EnterDirectory(const std::string& directory);

// The current directory's full name.
std::string CurrentDirectory();

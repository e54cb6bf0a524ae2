#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/failure.h"

// The hosts the program is built for, as far as what a person reads differs between them:
// the program's name, how its paths look, where its documentation is.
enum class Host { Linux, Windows };

// The host this program runs on. The one fact of the host the run's texts need, so it is
// decided here and nowhere else.
constexpr Host ThisHost() {
#ifdef _WIN32
    return Host::Windows;
#else
    return Host::Linux;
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

// Takes the identity of the current directory's owner when run as root: the owner's groups,
// then group, then user, for good. Root reads and writes nothing of a board for its user,
// so a link the user made cannot lead the run to root's own files. No failure when not run
// as root or when root owns the directory; otherwise nothing may be opened after a failure.
std::optional<Failure> ActAsBoardOwner();

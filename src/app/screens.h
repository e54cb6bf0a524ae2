#pragma once

#include <random>
#include <string>
#include <string_view>

#include "app/console.h"
#include "host/program.h"

// Draws the banner's colours: 1 to 14, never black or white, each as likely.
PcColor DrawBannerColor(std::mt19937& random);

// The five banner lines that head every screen, with the console cleared first; nothing
// on a console without a banner.
void WriteBanner(Console& console, std::mt19937& random);

// The banner, then how to call the program, then one line naming the help as typed on
// `host`. `programPath` is the program's own full path.
void WriteUsage(Console& console, std::mt19937& random, std::string_view programPath, Host host);

// How to call the program, written for `host`: its name as typed there, the four codes, an
// example in a board's directory there, and where to read more. Asked for, so plain text
// without the banner, unlike the usage screen that a bad command line gets.
void WriteHelp(Console& console, Host host);

// The banner, then the notice that "Status.Dat" is not in the current directory.
void WriteStatusMissing(Console& console, std::mt19937& random);

// "DIR> Vantle 1 DIR/Afiles/Vantle.ANS", where DIR is the directory that holds the
// program, from its path cut to 60 characters, and "/" the separator its path ends with.
std::string UsageExampleLine(std::string_view programPath);

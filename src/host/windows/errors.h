#pragma once

#include <string>

#include "host/host_calls.h"

// Windows' own code for a link the host finds that leads nowhere, which it words its own
// way: the system's text for it says nothing that fits.
constexpr unsigned long kLeadsNowhere = 1921;  // ERROR_CANT_RESOLVE_FILENAME

// What a Windows error code (GetLastError) means to the rules above the table. Windows
// kept DOS's numbers for the failures they share.
Status StatusOf(unsigned long code);
Status LastStatus();

// The same for putting a file in another's place, which a reader that holds the old one
// refuses in several ways, each of which lets go when the reader does.
Status ReplaceStatus(unsigned long code);

// The system's description of an error code, as TrimmedMessage leaves it.
std::string SystemMessage(unsigned long code);

// A message text without the full stop and line end it comes with.
std::string TrimmedMessage(std::string text);

// The system's words for a status: its code's, or those of the code that stands for an
// outcome the rules found themselves.
std::string Describe(const Status& status);

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/program.h"
#include "style/styles.h"

enum class Request { MakeBulletin, ShowHelp, ShowVersion, BadCommandLine };

// One page the run makes: its style, and the bulletin it goes to.
struct PageRequest {
    PageStyle style;
    std::string bulletinName;
};

struct CommandLine {
    Request request = Request::BadCommandLine;
    std::vector<PageRequest> pages;
};

// The arguments after the program's name: a style's code and the bulletin's name, once or
// for each of up to kMostBulletins pages, or --help, -h or --version alone; on Windows also
// /?, as its own programs take it.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, Host host = ThisHost());

// A whole number after optional spaces and a sign, in decimal or as "$" and hexadecimal
// digits, with nothing after it; empty unless a style has that code.
std::optional<int> ParseStyleCode(std::string_view text);

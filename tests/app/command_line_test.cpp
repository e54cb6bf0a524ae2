#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseStyleCode, AcceptsOneToFourInEveryWrittenForm) {
    struct Case {
        const char* text;
        std::optional<int> code;
    };
    const Case cases[] = {
        {"1", 1},      {"2", 2},      {"3", 3},           {"4", 4},
        {"+2", 2},     {"02", 2},     {"0002", 2},        {"$2", 2},
        {"$04", 4},    {"+$3", 3},    {"  2", 2},         {"   +$1", 1},
        {"0", {}},     {"5", {}},     {"-1", {}},         {"-2", {}},
        {"-0", {}},    {"2x", {}},    {"2.0", {}},        {"x", {}},
        {"", {}},      {" ", {}},     {"+", {}},          {"-", {}},
        {"$", {}},     {"+$", {}},    {"2 ", {}},         {"\t2", {}},
        {"65537", {}}, {"65538", {}}, {"4294967298", {}}, {"99999999999999999999999999", {}},
        {"$A", {}},    {"$a", {}},    {"$10002", {}},     {"$g", {}},
        {"$-2", {}},   {"0x2", {}},   {"1e0", {}},        {"++2", {}},
        {"2\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseStyleCode(c.text), c.code) << '"' << c.text << '"';
}

TEST(ParseCommandLine, CodeAndNameMakeABulletin) {
    CommandLine line = ParseCommandLine({"$2", "Vantle.ANS"});
    EXPECT_EQ(line.request, Request::MakeBulletin);
    EXPECT_EQ(line.style.code, 2);
    EXPECT_TRUE(line.style.ansi);
    EXPECT_EQ(line.style.marker, '*');
    EXPECT_EQ(line.bulletinName, "Vantle.ANS");
}

TEST(ParseCommandLine, StyleFollowsTheCode) {
    const bool ansi[] = {true, true, false, false};
    const char marker[] = {'\xAE', '*', '\xAE', '*'};
    for (int code = 1; code <= 4; ++code) {
        CommandLine line = ParseCommandLine({std::to_string(code), "b"});
        EXPECT_EQ(line.style.ansi, ansi[code - 1]) << code;
        EXPECT_EQ(line.style.marker, marker[code - 1]) << code;
    }
}

TEST(ParseCommandLine, NameIsKeptWhole) {
    std::string longName(300, 'b');
    EXPECT_EQ(ParseCommandLine({"1", longName}).bulletinName, longName);
}

TEST(ParseCommandLine, RequestsAndBadLines) {
    struct Case {
        std::vector<std::string> arguments;
        Request request;
        Host host = Host::Posix;
    };
    const Case cases[] = {
        {{}, Request::BadCommandLine},
        {{"1"}, Request::BadCommandLine},
        {{"1", "a", "b"}, Request::BadCommandLine},
        {{"0", "a"}, Request::BadCommandLine},
        {{"1", ""}, Request::BadCommandLine},
        {{"--help"}, Request::ShowHelp},
        {{"-h"}, Request::ShowHelp},
        {{"--version"}, Request::ShowVersion},
        {{"--help", "x"}, Request::BadCommandLine},
        {{"--version", "x"}, Request::BadCommandLine},
        {{"4", "--help"}, Request::MakeBulletin},
        // Windows programs answer /? with their help; elsewhere it is a name like any other.
        {{"/?"}, Request::ShowHelp, Host::Windows},
        {{"--help"}, Request::ShowHelp, Host::Windows},
        {{"-h"}, Request::ShowHelp, Host::Windows},
        {{"/?"}, Request::BadCommandLine, Host::Posix},
        {{"/?", "x"}, Request::BadCommandLine, Host::Windows},
        {{"1", "/?"}, Request::MakeBulletin, Host::Windows},
        {{"/h"}, Request::BadCommandLine, Host::Windows},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) shown += "'" + argument + "' ";
        EXPECT_EQ(ParseCommandLine(c.arguments, c.host).request, c.request)
            << shown << (c.host == Host::Windows ? "on Windows" : "on Linux");
    }
}

}  // namespace

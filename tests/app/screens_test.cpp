#include "app/screens.h"

#include <gtest/gtest.h>

#include "ansi.h"

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

namespace {

// A console as a terminal gets it, in colour or not.
Console OnTerminal(bool color) { return {Stream::Error, color, true, false, {}}; }

std::vector<std::string> ConsoleLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(UsageExampleLine, BuiltFromTheProgramsDirectory) {
    struct Case {
        std::string path;
        std::string line;
    };
    std::string seventy = "/" + std::string(62, 'd') + "/vantle";  // 70 characters
    const Case cases[] = {
        {"/usr/local/bin/vantle", "/usr/local/bin> Vantle 1 /usr/local/bin/Afiles/Vantle.ANS"},
        {"/vantle", "> Vantle 1 /Afiles/Vantle.ANS"},
        {"", "> Vantle 1 /Afiles/Vantle.ANS"},
        {"vantle", "> Vantle 1 /Afiles/Vantle.ANS"},
        // cut to 60 first, then the file name's length and its separator come off
        {seventy,
         seventy.substr(0, 53) + "> Vantle 1 " + seventy.substr(0, 53) + "/Afiles/Vantle.ANS"},
        // Windows paths: the example takes the separator the path ends with
        {"C:\\BBS\\VANTLE.EXE", "C:\\BBS> Vantle 1 C:\\BBS\\Afiles\\Vantle.ANS"},
        {"C:\\vantle.exe", "C:> Vantle 1 C:\\Afiles\\Vantle.ANS"},
        {"\\\\board\\bbs\\vantle.exe",
         "\\\\board\\bbs> Vantle 1 \\\\board\\bbs\\Afiles\\Vantle.ANS"},
        {"C:\\BBS\\bin/vantle.exe", "C:\\BBS\\bin> Vantle 1 C:\\BBS\\bin/Afiles/Vantle.ANS"},
        {"/srv/bbs\\dos/vantle", "/srv/bbs\\dos> Vantle 1 /srv/bbs\\dos/Afiles/Vantle.ANS"},
        // What a terminal would act on is never written: an OSC title, a line break, the
        // 8-bit CSI in UTF-8; a backslash stays single, to be typed as it stands.
        {"/tmp/p\x1b]0;X\a\\d\nq\xC2\x9B/vantle",
         "/tmp/p?]0;X?\\d?q?> Vantle 1 /tmp/p?]0;X?\\d?q?/Afiles/Vantle.ANS"},
    };
    for (const Case& c : cases) EXPECT_EQ(UsageExampleLine(c.path), c.line) << c.path;
}

TEST(Banner, PlainLinesWithoutColor) {
    Console console = OnTerminal(false);
    std::mt19937 random(1);
    WriteBanner(console, random);
    std::vector<std::string> lines = ConsoleLines(console.text);
    ASSERT_EQ(lines.size(), 5u);
    std::string rule = "[";
    for (int pair = 0; pair < 38; ++pair) rule += "-*";
    rule += "-]";
    EXPECT_EQ(lines[1], rule);
    EXPECT_EQ(lines[3], rule);
    EXPECT_EQ(lines[1].size(), 79u);
    EXPECT_LE(lines[0].size(), 79u);
    EXPECT_EQ(lines[2].substr(0, 13), std::string(13, ' '));
    EXPECT_LE(lines[2].size(), 79u);
    EXPECT_TRUE(std::regex_search(lines[2], std::regex(R"(\d+:\d+/\d+)")));
    EXPECT_NE(lines[2].find("555"), std::string::npos);
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(console.text.find('\x1b'), std::string::npos);
}

// The colour each printed character of a rule line was written in.
std::vector<int> RuleColours(const std::string& line) {
    std::vector<int> colours;
    std::regex piece(R"(\x1b\[([01])m\x1b\[3([0-7])m([-*\[\]]))");
    const int kPcFromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (std::sregex_iterator at(line.begin(), line.end(), piece), end; at != end; ++at)
        colours.push_back(kPcFromAnsi[std::stoi((*at)[2])] + ((*at)[1] == "1" ? 8 : 0));
    return colours;
}

TEST(Banner, RandomColorsNeverBlackOrWhiteAndOneBracketColor) {
    std::set<int> seen;
    for (unsigned seed = 0; seed < 40; ++seed) {
        Console console = OnTerminal(true);
        std::mt19937 random(seed);
        WriteBanner(console, random);
        std::vector<std::string> lines = ConsoleLines(console.text);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0].substr(0, 11), "\x1b[0m\x1b[2J\x1b[H");  // cleared first
        std::vector<int> first = RuleColours(lines[1]), second = RuleColours(lines[3]);
        ASSERT_EQ(first.size(), 79u);
        ASSERT_EQ(second.size(), 79u);
        EXPECT_EQ(first.front(), first.back());
        EXPECT_EQ(second.front(), first.front());
        EXPECT_EQ(second.back(), first.front());
        for (int colour : first) {
            EXPECT_GE(colour, 1);
            EXPECT_LE(colour, 14);
            seen.insert(colour);
        }
    }
    EXPECT_EQ(seen.size(), 14u);
}

// The board's own screen, line for line, and after it one line naming the help as that
// host's sysop types it.
TEST(Usage, TheBannerThenHowToCallThenWhereTheHelpIs) {
    const std::vector<std::string> screen = {
        "The correct command line parameters for Vantle are:",
        "Vantle Parameter-A Parameter-B",
        "",
        "A - Bulletin processing code:",
        "    1 = ANSI with IBM graphics characters",
        "    2 = ANSI with no IBM graphics characters",
        "    3 = Ascii with IBM graphics characters",
        "    4 = Ascii with no IBM graphics characters",
        "",
        "B - Output filename",
        "    Examples: C:\\BBS\\AFILES\\Vantle.ANS or just Whatever.Txt",
        "    in which case the file will be generated in the processing directory",
        "",
        "So a proper example could be",
        "/opt/bbs> Vantle 1 /opt/bbs/Afiles/Vantle.ANS",
        "Capitalization does not matter"};
    const struct {
        Host host;
        std::string helpLine;
    } cases[] = {{Host::Posix, "Type vantle --help for help."},
                 {Host::Windows, "Type vantle /? for help."}};
    for (const auto& c : cases) {
        Console console = OnTerminal(false);
        std::mt19937 random(1);
        WriteUsage(console, random, "/opt/bbs/vantle", c.host);
        std::vector<std::string> lines = ConsoleLines(console.text);
        std::vector<std::string> expected = screen;
        expected.push_back(c.helpLine);
        ASSERT_EQ(lines.size(), 22u) << c.helpLine;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), expected);
    }
}

TEST(Usage, LineColors) {
    Console console = OnTerminal(true);
    std::mt19937 random(1);
    WriteUsage(console, random, "/opt/bbs/vantle", Host::Posix);
    std::vector<std::string> lines = ConsoleLines(console.text);
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[5], Ansi(2) + "The correct command line parameters for Vantle are:");
    EXPECT_EQ(lines[9], Ansi(12) + "    1 = ANSI with IBM graphics characters");
    EXPECT_EQ(lines[12], Ansi(7) + "    4 = Ascii with no IBM graphics characters");
    EXPECT_EQ(lines[15], "    Examples: C:\\BBS\\AFILES\\Vantle.ANS or just Whatever.Txt");
    EXPECT_EQ(lines[18], Ansi(9) + "So a proper example could be");
}

// The help a person asks for reads as that host's own programs' do: the name typed there,
// an example in a board's directory there, none of the other host's spellings, and none
// of the usage screen's DOS wording.
TEST(Help, WrittenForItsHost) {
    struct Case {
        Host host;
        const char* what;
        std::vector<std::string> lines;  // each of them a whole line of the help
        std::vector<std::string> never;  // anywhere in it
    };
    const Case cases[] = {
        {Host::Posix,
         "Linux",
         {"Usage: vantle CODE BULLETIN [CODE BULLETIN]...",
          "  cd /srv/bbs && vantle 1 AFILES/VANTLE.ANS",
          "More in vantle(1) and the README in /usr/share/doc/vantle, or share/doc/vantle",
          "under the prefix it was installed to from the sources (/usr/local, ~/.local)."},
         {"\\", "Vantle", "vantle.exe", "/usr/bin", "Capitalization", "/?", "C:"}},
        {Host::Windows,
         "Windows",
         {"Usage: vantle.exe CODE BULLETIN [CODE BULLETIN]...",
          "       vantle.exe /? | --help | --version",
          "  cd /d C:\\BBS && C:\\BBS\\vantle\\vantle.exe 1 AFILES\\VANTLE.ANS",
          "More in vantle.html and README.md, beside vantle.exe."},
         {"/srv", "/usr", "man ", "Vantle", "Capitalization"}},
    };
    for (const Case& c : cases) {
        Console console{Stream::Output, false, false, false, {}};
        WriteHelp(console, c.host);
        std::vector<std::string> lines = ConsoleLines(console.text);
        for (const std::string& line : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
                << c.what << ": no line '" << line << "' in\n"
                << console.text;
        for (const std::string& word : c.never)
            EXPECT_EQ(console.text.find(word), std::string::npos)
                << c.what << ": '" << word << "' in\n"
                << console.text;
        // Each code once, as the table names it.
        for (const PageStyle& style : kStyles) {
            std::string line = "  " + std::to_string(style.code) + " = " + style.usage;
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << c.what << ": " << line;
        }
        for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << c.what << ": " << line;
        EXPECT_EQ(console.text.find('\x1b'), std::string::npos) << c.what;
    }
}

// Where nobody is looking, the screens start with their own text.
TEST(Screens, NoBannerOffATerminal) {
    std::mt19937 random(1);
    Console console{Stream::Error, false, false, false, {}};
    WriteBanner(console, random);
    EXPECT_EQ(console.text, "");
    WriteUsage(console, random, "/opt/bbs/vantle", Host::Posix);
    EXPECT_EQ(ConsoleLines(console.text).size(), 17u);
    EXPECT_EQ(console.text.rfind("The correct command line parameters for Vantle are:\n", 0), 0u);
    console.text.clear();
    WriteStatusMissing(console, random);
    EXPECT_EQ(console.text.rfind("\n            Vantle could not find", 0), 0u);
}

TEST(StatusMissing, TheBannerThenTheNotice) {
    Console console = OnTerminal(true);
    std::mt19937 random(1);
    WriteStatusMissing(console, random);
    std::vector<std::string> lines = ConsoleLines(console.text);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], Ansi(4) + "            Vantle could not find the Status.Dat file in the");
    EXPECT_EQ(lines[7], "        current directory, please run Vantle in your Main BBS directory");
    EXPECT_EQ(lines[8], "");
}

}  // namespace

#include "app/screens.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kDashStarPairs = 38;

void WriteBannerRule(Console& console, std::mt19937& random, PcColor bracketColor) {
    SetConsoleColor(console, bracketColor);
    WriteConsoleText(console, "[");
    for (int pair = 0; pair < kDashStarPairs; ++pair) {
        SetConsoleColor(console, DrawBannerColor(random));
        WriteConsoleText(console, "-");
        SetConsoleColor(console, DrawBannerColor(random));
        WriteConsoleText(console, "*");
    }
    SetConsoleColor(console, DrawBannerColor(random));
    WriteConsoleText(console, "-");
    SetConsoleColor(console, bracketColor);
    WriteConsoleLine(console, "]");
}

void WriteColoredLine(Console& console, PcColor color, std::string_view text) {
    SetConsoleColor(console, color);
    WriteConsoleLine(console, text);
}

}  // namespace

PcColor DrawBannerColor(std::mt19937& random) {
    return std::uniform_int_distribution<PcColor>(1, 14)(random);
}

void WriteBanner(Console& console, std::mt19937& random) {
    if (!console.banner) return;
    ClearConsole(console);
    WriteColoredLine(console, 9, "Vantle v1.1 - the day's callers and the week's activity");
    PcColor bracketColor = DrawBannerColor(random);
    WriteBannerRule(console, random, bracketColor);
    WriteColoredLine(console, 11, "             From Lantern Harbor BBS, 1:342/71, (207) 555-0143");
    WriteBannerRule(console, random, bracketColor);
    WriteConsoleLine(console);
}

namespace {

// What the help says differently on each host.
struct HelpWords {
    const char* program;
    const char* requests;
    const char* names;
    const char* board;
    const char* example;
    const char* more;
    const char* asking;  // the help as typed there
};

HelpWords HelpFor(Host host) {
    if (host == Host::Windows)
        return {"vantle.exe", "/? | --help | --version",
                "Names are found whatever their case, as Windows finds them.", "C:\\BBS",
                // The program's folder is no board, and is on no path: the example goes to the
                // board, then names the program where the README puts it.
                "cd /d C:\\BBS && C:\\BBS\\vantle\\vantle.exe 1 AFILES\\VANTLE.ANS",
                "More in vantle.html and README.md, beside vantle.exe.", "vantle /?"};
    return {"vantle",
            "--help | --version",
            "The board's files are found whatever their case; the bulletin's name is used\n"
            "exactly as given.",
            "/srv/bbs",
            "cd /srv/bbs && vantle 1 AFILES/VANTLE.ANS",
            "More in vantle(1) and the README in /usr/share/doc/vantle, or share/doc/vantle\n"
            "under the prefix it was installed to from the sources (/usr/local, ~/.local).",
            "vantle --help"};
}

}  // namespace

void WriteUsage(Console& console, std::mt19937& random, std::string_view programPath, Host host) {
    WriteBanner(console, random);
    WriteColoredLine(console, 2, "The correct command line parameters for Vantle are:");
    WriteColoredLine(console, 10, "Vantle Parameter-A Parameter-B");
    WriteConsoleLine(console);
    WriteColoredLine(console, 15, "A - Bulletin processing code:");
    for (const PageStyle& style : kStyles)
        WriteColoredLine(console, style.usageColor,
                         "    " + std::to_string(style.code) + " = " + style.usage);
    WriteConsoleLine(console);
    WriteColoredLine(console, 1, "B - Output filename");
    WriteConsoleLine(console, "    Examples: C:\\BBS\\AFILES\\Vantle.ANS or just Whatever.Txt");
    WriteConsoleLine(console,
                     "    in which case the file will be generated in the processing directory");
    WriteConsoleLine(console);
    WriteColoredLine(console, 9, "So a proper example could be");
    WriteConsoleLine(console, UsageExampleLine(programPath));
    WriteConsoleLine(console, "Capitalization does not matter");
    // The screen is the board's own; what it never said is where the help is.
    WriteConsoleLine(console, std::string("Type ") + HelpFor(host).asking + " for help.");
}

void WriteHelp(Console& console, Host host) {
    HelpWords words = HelpFor(host);
    std::string program = words.program;
    WriteConsoleLine(console, "Usage: " + program + " CODE BULLETIN [CODE BULLETIN]...");
    WriteConsoleLine(console, "       " + program + " " + words.requests);
    WriteConsoleLine(console);
    WriteConsoleLine(console,
                     "Writes the day's bulletin of the board whose main directory is the current "
                     "one.");
    WriteConsoleLine(console);
    WriteConsoleLine(console, "CODE is the page's style:");
    for (const PageStyle& style : kStyles)
        WriteConsoleLine(console, "  " + std::to_string(style.code) + " = " + style.usage);
    WriteConsoleLine(console);
    WriteConsoleLine(console,
                     "BULLETIN is the file the page is written to, relative to the "
                     "board's directory.");
    WriteConsoleLine(console, "More pairs make more pages from one reading of the board.");
    WriteConsoleLine(console, words.names);
    WriteConsoleLine(console);
    WriteConsoleLine(console, std::string("For the board in ") + words.board + ":");
    WriteConsoleLine(console, std::string("  ") + words.example);
    WriteConsoleLine(console);
    WriteConsoleLine(console, words.more);
}

void WriteStatusMissing(Console& console, std::mt19937& random) {
    WriteBanner(console, random);
    WriteConsoleLine(console);
    WriteColoredLine(console, 4, "            Vantle could not find the Status.Dat file in the");
    WriteConsoleLine(console,
                     "        current directory, please run Vantle in your Main BBS directory");
    WriteConsoleLine(console);
}

namespace {

// The example is to be typed as it stands, so its backslashes stay single; a byte that a
// terminal would act on becomes '?': the controls 0 to 31 and 127, and U+0080 to U+009F.
std::string WithoutControls(std::string text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        auto byte = static_cast<unsigned char>(text[at]);
        auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        if (byte == 0xC2 && next >= 0x80 && next <= 0x9F)
            text.replace(at, 2, "?");
        else if (byte < 0x20 || byte == 0x7F)
            text[at] = '?';
    }
    return text;
}

}  // namespace

std::string UsageExampleLine(std::string_view programPath) {
    std::string_view cut = programPath.substr(0, 60);
    // The program's file name and the separator before it, measured on the whole path. A
    // Windows path separates with backslashes, and the example then does too.
    std::size_t slash = programPath.find_last_of("/\\");
    std::size_t fileName =
        slash == std::string_view::npos ? programPath.size() : programPath.size() - slash - 1;
    char separator = slash == std::string_view::npos ? '/' : programPath[slash];
    std::size_t drop = std::min(cut.size(), fileName + 1);
    std::string prefix = WithoutControls(std::string(cut.substr(0, cut.size() - drop)));
    return prefix + "> Vantle 1 " + prefix + separator + "Afiles" + separator + "Vantle.ANS";
}

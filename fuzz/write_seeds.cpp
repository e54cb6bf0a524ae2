// Writes the seed corpora: the sample board and boards varied from it, each as one
// fuzz input (a header of three 16-bit lengths, then Status.Dat, Laston.Dat, Zlog.Dat),
// and the style codes of the command line tests.
#include <filesystem>
#include <fstream>
#include <string>

#include "data/record_layout.h"
#include "sample_board.h"

namespace {

// Each length goes low byte first, the order the whole-run target reads: 300 bytes become 0x2C,
// 0x01. A part must stay under 65536 bytes for its two header bytes to hold the length.
std::string Input(const BoardFiles& files) {
    std::string input;
    for (const std::string* part : {&files.status, &files.laston, &files.zlog}) {
        input += static_cast<char>(part->size() & 0xFF);
        input += static_cast<char>(part->size() >> 8);
    }
    return input + files.status + files.laston + files.zlog;
}

// Binary mode keeps "\r\n" and control bytes as given; the temporary stream closes the file at the
// end of the statement.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The status record is encoded again after `change` has run, so a change must go through the
// StatusRecord: anything it writes to files.status is overwritten here. Changes to the other two
// files stand.
BoardFiles Varied(const BoardFiles& sample, void (*change)(StatusRecord&, BoardFiles&)) {
    BoardFiles files = sample;
    StatusRecord status = DecodeStatusRecord(files.status);
    change(status, files);
    files.status = EncodeStatusRecord(status);
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 1;
    std::filesystem::path corpus = argv[1];
    std::filesystem::create_directories(corpus / "whole_run");
    std::filesystem::create_directories(corpus / "command_line");
    std::filesystem::create_directories(corpus / "data_path");
    BoardFiles sample = SampleBoardFiles();
    Write(corpus / "whole_run" / "sample_board", Input(sample));
    Write(corpus / "whole_run" / "no_callers",
          Input(Varied(sample, [](StatusRecord&, BoardFiles& f) { f.laston.clear(); })));
    // Values at the edges of their types, to drive the sums and the text cleaning: five speeds of
    // 32767 add up to 163835, past 16 bits, and an upload of 1 with a download of 2147483647
    // passes a signed 32-bit total by one.
    Write(corpus / "whole_run" / "extremes",
          Input(Varied(sample, [](StatusRecord& s, BoardFiles& f) {
              s.boardName = std::string(80, '\x07');
              s.today.callsBySpeed = {32767, 32767, 32767, 32767, 32767};
              s.today.minutesActive = -32768;
              s.today.calls = -1;
              s.today.uploadK = 1;
              s.today.downloadK = 2147483647;
              DayStats day;
              day.dateLength = 3;
              // The explicit length of 8 keeps the four NULs after the escape sequence, while
              // dateLength says only the first three bytes count.
              day.date = std::string("\x1b[2J\0\0\0\0", 8);
              day.minutesActive = 6000;
              day.uploadK = 2000000000;
              f.zlog.clear();
              // Seven equal days make 42000 minutes and 14000000000 K uploaded, more than 16 and
              // 32 signed bits hold.
              for (int i = 0; i < 7; ++i) f.zlog += EncodeDayStats(day);
              // The lowest 32-bit number is written as a subtraction because 2147483648 on its own
              // does not fit an int.
              f.laston = EncodeLastCaller({-2147483647 - 1, std::string(69, '\x1b')});
          })));
    Write(corpus / "whole_run" / "cut_short",
          Input(Varied(sample, [](StatusRecord&, BoardFiles& f) {
              f.laston.resize(75);
              f.zlog.resize(269);
          })));
    // Accepted and refused spellings together: signs, leading zeros, "$" with hex digits, trailing
    // characters, an empty text, and 65537, which would pass for 1 if it were cut to 16 bits.
    const char* const codes[] = {"1", "2",  "3",  "4",   "+2", "02", "$2",    "$04", "  3", "0",
                                 "5", "-1", "2x", "2.0", "x",  "",   "65537", "$A",  "+$3"};
    int number = 0;
    for (const char* code : codes)
        Write(corpus / "command_line" / ("code_" + std::to_string(++number)), code);
    // These are std::string, not plain literals, so that the path with a NUL inside keeps all 8 of
    // its bytes.
    const std::string paths[] = {"DATA/",
                                 "C:\\BBS\\DATA\\",
                                 "C:\\LOGS\\",
                                 "C:DATA\\",
                                 "..\\..\\",
                                 "/etc/",
                                 "DATA",
                                 "C:\\",
                                 std::string("DATA/\0x/", 8),
                                 "\r\nRuntime error 000 at x.\r\n"};
    // Numbering starts again at path_1, since the paths have a directory of their own.
    number = 0;
    for (const std::string& path : paths)
        Write(corpus / "data_path" / ("path_" + std::to_string(++number)), path);
    return 0;
}

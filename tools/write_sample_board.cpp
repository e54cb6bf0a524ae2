// Writes the sample board into a directory: Status.Dat there, the data files in DATA/.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "sample_board.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode keeps the record bytes from being altered by line-end translation.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing first means a failed open, write or flush all return false.
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantle-sample-board DIRECTORY\n");
        return 1;
    }
    std::filesystem::path board = argv[1];
    std::error_code error;
    // Makes the board directory too if needed; one that already exists is no error, and failures
    // land in error instead of throwing.
    std::filesystem::create_directories(board / "DATA", error);
    BoardFiles files = SampleBoardFiles();
    // Stops at the first failure, leaving files already written in place.
    bool ok = !error && WriteFile(board / "Status.Dat", files.status) &&
              WriteFile(board / "DATA" / "Laston.Dat", files.laston) &&
              WriteFile(board / "DATA" / "Zlog.Dat", files.zlog);
    if (!ok) std::fprintf(stderr, "vantle-sample-board: cannot write %s\n", argv[1]);
    return ok ? 0 : 1;
}

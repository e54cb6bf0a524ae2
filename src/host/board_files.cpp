// A board file is found, opened, checked to be a regular file that is the one found, read,
// and read again until it holds still: one sequence, over any host's calls.
#include "host/board_files.h"

#include <algorithm>
#include <optional>

#include "host/dos_names.h"
#include "host/file_failure.h"
#include "host/held_file_pauses.h"
#include "host/host_calls.h"
#include "host/rights.h"

namespace {

constexpr int kReadings = 5;
constexpr unsigned kSettlePause = 200;

Failure ReadFailure(const std::string& operation, const std::string& name, Status status) {
    return FileFailure(operation, name, status, Direction::Reading);
}

Failure NotOpened(Failure failure) {
    failure.stage = FailureStage::NotOpened;
    return failure;
}

// Anything but a regular file is refused before it is opened: a FIFO would hold the run,
// and a device can be endless.
std::optional<Failure> RefuseKind(const std::string& name, const FileIdentity& file) {
    switch (file.kind) {
        case FileKind::Regular:
            return std::nullopt;
        case FileKind::Missing:
            return NotOpened(ReadFailure("open", name, {Outcome::Missing, 0}));
        case FileKind::Directory:
            return NotOpened(ReadFailure("open", name, {Outcome::IsDirectory, 0}));
        default:
            return NotOpened({ErrorNumber::AccessDenied, "open " + name + ": not a regular file"});
    }
}

// A name DOS keeps for a device (a data path "C:\BBS\COM1." makes COM1.Laston.Dat), or one in
// the system's own namespaces (\\.\PhysicalDrive0\), leads to a device or a disk, never to a
// board's file: it is not opened at all, not even to be looked at.
std::optional<Failure> RefuseDevice(const std::string& name) {
    if (!Calls().facts.reservedNames || !LeadsToADevice(name, Calls().fullName(name)))
        return std::nullopt;
    return NotOpened({ErrorNumber::AccessDenied, "open " + name + ": names a device"});
}

// Reads up to `count` bytes from the start; fewer only at the end of the file.
Status ReadStart(HostFile file, std::size_t count, std::string& bytes) {
    bytes.resize(count);
    std::size_t got = 0;
    while (got < count) {
        std::size_t read = 0;
        Status status = Calls().readAt(file, got, bytes.data() + got, count - got, read);
        if (status.is(Outcome::Interrupted)) continue;
        if (!status.ok()) return status;
        if (read == 0) break;
        got += read;
    }
    bytes.resize(got);
    return {};
}

// A board file being written shows it in its size or its times.
bool Changed(const FileIdentity& before, const FileIdentity& after) {
    return before.size != after.size || before.modified != after.modified ||
           before.changed != after.changed;
}

// One try at reading the file found; `held` says whether the board's sharing or lock
// refused it.
Result<BoardFileBytes> ReadOnce(const Place& place, const std::string& name, std::size_t needed,
                                bool& held) {
    HostFile file = kNoFile;
    Status opened = Calls().openForReading(place, file);
    held = opened.is(Outcome::InUse);
    // A file the board holds is no missing file: a Status.Dat in use gets no notice.
    if (!opened.ok()) {
        Failure failure = ReadFailure("open", name, opened);
        return held ? failure : NotOpened(failure);
    }
    FileIdentity before = Calls().identifyOpen(file);
    if (before.kind != FileKind::Regular || !IsSameFile(before, place.file)) {
        Calls().close(file);
        return NotOpened({ErrorNumber::AccessDenied,
                          "open " + name + ": another file took its place meanwhile"});
    }
    // The remaining records follow from the size, so a board with years of callers costs
    // no more than one with a few.
    BoardFileBytes read{{}, before.size};
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(before.size, needed));
    Status status = ReadStart(file, wanted, read.bytes);
    held = status.is(Outcome::InUse);
    std::optional<Failure> failure;
    if (!status.ok()) failure = ReadFailure("read", name, status);
    if (!failure && Changed(before, Calls().identifyOpen(file)))
        failure = Failure{ErrorNumber::GeneralFailure, "read " + name + ": changed while it was read",
                          FailureStage::ChangedWhileRead};
    Status closed = Calls().close(file);
    if (!closed.ok() && !failure) failure = ReadFailure("close", name, closed);
    if (failure) return *failure;
    return read;
}

Result<BoardFileBytes> ReadFound(const Place& place, const std::string& name, std::size_t needed) {
    if (std::optional<Failure> refusal = RefuseKind(name, place.file)) return *refusal;
    // The board writes its files in moments, so a file it holds is waited for as the
    // bulletin is.
    for (std::size_t tries = 0;; ++tries) {
        bool held = false;
        Result<BoardFileBytes> read = ReadOnce(place, name, needed, held);
        if (!held || tries == std::size(kHeldFilePauses)) return read;
        Calls().pause(kHeldFilePauses[tries]);
    }
}

bool ChangedWhileRead(const Result<BoardFileBytes>& read) {
    return !read.ok() && read.failure().stage == FailureStage::ChangedWhileRead;
}

}  // namespace

Result<BoardFileBytes> ReadBoardFile(const std::string& name, std::size_t needed) {
    if (std::optional<Failure> refusal = RefuseDevice(name)) return *refusal;
    Located located = Calls().locate(name);
    // A run with every right reads no board file where another user could have put a link
    // to any file in its place, or in the way to it: parts of it would go on the page.
    std::optional<Failure> refusal =
        ClearTheWay(located, name, Direction::Reading, "the directory of " + name);
    Result<BoardFileBytes> read = refusal ? Result<BoardFileBytes>(*refusal)
                                  : !located.status.ok()
                                      ? NotOpened(ReadFailure(
                                            "open", located.where.empty() ? name : located.where,
                                            located.status))
                                      : ReadFound(located.place, name, needed);
    ReleasePlace(located.place);
    return read;
}

std::optional<Failure> ClearTheWayTo(const std::string& name) {
    if (!MustClearTheWay()) return std::nullopt;
    if (std::optional<Failure> refusal = RefuseDevice(name)) return refusal;
    Located located = Calls().locate(name);
    std::optional<Failure> refusal =
        ClearTheWay(located, name, Direction::Reading, "the directory of " + name);
    ReleasePlace(located.place);
    return refusal;
}

Result<BoardFileBytes> ReadSettledBoardFile(const std::string& name, std::size_t needed) {
    Result<BoardFileBytes> read = ReadBoardFile(name, needed);
    for (int reading = 1; reading < kReadings && ChangedWhileRead(read); ++reading) {
        Calls().pause(kSettlePause);
        read = ReadBoardFile(name, needed);
    }
    return read;
}

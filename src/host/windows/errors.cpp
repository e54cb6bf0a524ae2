#include "host/windows/errors.h"

#include <windows.h>

#include "host/windows/wide_text.h"

namespace {

struct Meaning {
    DWORD code;
    Outcome outcome;
};

// The first code of each outcome is the one that words it when the rules found it.
constexpr Meaning kMeanings[] = {
    {ERROR_FILE_NOT_FOUND, Outcome::Missing},
    {ERROR_PATH_NOT_FOUND, Outcome::NoPath},
    {ERROR_INVALID_NAME, Outcome::NoPath},
    {ERROR_BAD_PATHNAME, Outcome::NoPath},
    {ERROR_DIRECTORY, Outcome::NoPath},
    {ERROR_FILENAME_EXCED_RANGE, Outcome::NameTooLong},
    {ERROR_FILE_EXISTS, Outcome::NameTaken},
    {ERROR_ALREADY_EXISTS, Outcome::NameTaken},
    {ERROR_SHARING_VIOLATION, Outcome::InUse},
    {ERROR_LOCK_VIOLATION, Outcome::InUse},
    {ERROR_UNABLE_TO_REMOVE_REPLACED, Outcome::InUse},
    {ERROR_USER_MAPPED_FILE, Outcome::InUse},
    {ERROR_ACCESS_DENIED, Outcome::Refused},
    {kLeadsNowhere, Outcome::Refused},
    {ERROR_DISK_FULL, Outcome::NoRoom},
    {ERROR_HANDLE_DISK_FULL, Outcome::NoRoom},
    {ERROR_WRITE_PROTECT, Outcome::ReadOnlyDisk},
    {ERROR_NOT_READY, Outcome::NotReady},
    {ERROR_INVALID_DRIVE, Outcome::NotReady},
    {ERROR_WRITE_FAULT, Outcome::IoError},
    {ERROR_READ_FAULT, Outcome::IoError},
    {ERROR_IO_DEVICE, Outcome::IoError},
    {ERROR_CRC, Outcome::IoError},
    {ERROR_TOO_MANY_OPEN_FILES, Outcome::TooManyOpen},
    {ERROR_NOT_SAME_DEVICE, Outcome::CrossDevice},
    {ERROR_NOT_SUPPORTED, Outcome::Unsupported},
    {ERROR_INVALID_FUNCTION, Outcome::Unsupported},
    {ERROR_INVALID_PARAMETER, Outcome::Unsupported},
    {ERROR_CALL_NOT_IMPLEMENTED, Outcome::Unsupported},
};

bool IsSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

}  // namespace

Status StatusOf(unsigned long code) {
    if (code == 0) return {};
    for (const Meaning& meaning : kMeanings)
        if (meaning.code == code) return {meaning.outcome, code};
    return {Outcome::Other, code};
}

Status LastStatus() { return StatusOf(GetLastError()); }

Status ReplaceStatus(unsigned long code) {
    Status status = StatusOf(code);
    // A reader's open file refuses the old one's removal as a denied access.
    if (code == ERROR_ACCESS_DENIED) status.outcome = Outcome::InUse;
    return status;
}

std::string TrimmedMessage(std::string text) {
    while (!text.empty() && IsSpace(text.back())) text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string SystemMessage(unsigned long code) {
    wchar_t* text = nullptr;
    DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length =
        FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0) return "system error " + std::to_string(code);
    std::string message = Narrow(std::wstring_view(text, length));
    LocalFree(text);
    return TrimmedMessage(message);
}

std::string Describe(const Status& status) {
    if (status.code == kLeadsNowhere) return "Is a link that leads to no file";
    if (status.code != 0) return SystemMessage(status.code);
    // Windows calls a directory opened as a file a denied access, which says too little.
    if (status.is(Outcome::IsDirectory)) return "Is a directory";
    // Windows gives up on too long a chain of links as on a name it cannot resolve.
    if (status.is(Outcome::TooManyLinks)) return SystemMessage(ERROR_CANT_RESOLVE_FILENAME);
    for (const Meaning& meaning : kMeanings)
        if (meaning.outcome == status.outcome) return SystemMessage(meaning.code);
    return SystemMessage(ERROR_GEN_FAILURE);
}

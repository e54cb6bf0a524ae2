#include "host/windows/host_errors.h"

#include <windows.h>

#include "host/windows/wide_text.h"

namespace {

// The directory a name is in, as the name gives it: "." for a bare name, "C:" for one on
// another drive's current directory, and a root with its separator.
std::string DirectoryPart(const std::string& name) {
    std::string::size_type slash = name.find_last_of("/\\");
    bool drive = name.size() >= 2 && name[1] == ':';
    if (slash == std::string::npos) return drive ? name.substr(0, 2) : ".";
    bool root = slash == 0 || (drive && slash == 2);
    return name.substr(0, root ? slash + 1 : slash);
}

bool IsDirectory(const std::string& path) {
    DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

}  // namespace

ErrorNumber ErrorNumberFor(unsigned long hostError, Direction direction) {
    switch (hostError) {
        case ERROR_FILE_NOT_FOUND:
            return ErrorNumber::FileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
            return ErrorNumber::PathNotFound;
        case ERROR_TOO_MANY_OPEN_FILES:
            return ErrorNumber::TooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case kIsADirectory:
        case kReadOnly:
        case kLeadsNowhere:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_UNABLE_TO_REMOVE_REPLACED:
        case ERROR_USER_MAPPED_FILE:
            return ErrorNumber::AccessDenied;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ErrorNumber::DiskFull;
        case ERROR_WRITE_PROTECT:
            return ErrorNumber::WriteProtected;
        case ERROR_NOT_READY:
        case ERROR_INVALID_DRIVE:
            return ErrorNumber::DriveNotReady;
        case ERROR_WRITE_FAULT:
            return ErrorNumber::WriteFault;
        case ERROR_READ_FAULT:
            return ErrorNumber::ReadFault;
        case ERROR_IO_DEVICE:
        case ERROR_CRC:
            return direction == Direction::Reading ? ErrorNumber::ReadFault
                                                   : ErrorNumber::WriteFault;
        default:
            return ErrorNumber::GeneralFailure;
    }
}

std::string TrimmedMessage(std::string text) {
    while (!text.empty() && IsSpace(text.back())) text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string SystemMessage(unsigned long hostError) {
    wchar_t* text = nullptr;
    DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length =
        FormatMessageW(flags, nullptr, hostError, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0) return "system error " + std::to_string(hostError);
    std::string message = Narrow(std::wstring_view(text, length));
    LocalFree(text);
    return TrimmedMessage(message);
}

Failure FileFailure(const std::string& operation, const std::string& name, unsigned long hostError,
                    Direction direction) {
    if (hostError == ERROR_FILE_NOT_FOUND && !IsDirectory(DirectoryPart(name)))
        hostError = ERROR_PATH_NOT_FOUND;
    std::string words = hostError == kIsADirectory ? "Is a directory"
                        : hostError == kReadOnly   ? "Is read-only (its read-only attribute is set)"
                        : hostError == kLeadsNowhere ? "Is a link that leads to no file"
                                                     : SystemMessage(hostError);
    return {ErrorNumberFor(hostError, direction), operation + " " + name + ": " + words};
}

#include "host/file_failure.h"

ErrorNumber NumberFor(Outcome outcome, Direction direction) {
    switch (outcome) {
        case Outcome::Done:
            return ErrorNumber::None;
        case Outcome::Missing:
            return ErrorNumber::FileNotFound;
        case Outcome::NoPath:
        case Outcome::NameTooLong:
            return ErrorNumber::PathNotFound;
        case Outcome::TooManyOpen:
            return ErrorNumber::TooManyOpenFiles;
        case Outcome::IsDirectory:
        case Outcome::InUse:
        case Outcome::Refused:
        case Outcome::NotPermitted:
            return ErrorNumber::AccessDenied;
        case Outcome::NoRoom:
            return ErrorNumber::DiskFull;
        case Outcome::ReadOnlyDisk:
            return ErrorNumber::WriteProtected;
        case Outcome::NotReady:
            return ErrorNumber::DriveNotReady;
        case Outcome::IoError:
            return direction == Direction::Reading ? ErrorNumber::ReadFault
                                                   : ErrorNumber::WriteFault;
        case Outcome::NameTaken:
        case Outcome::Busy:
        case Outcome::CrossDevice:
        case Outcome::Unsupported:
        case Outcome::Interrupted:
        case Outcome::WouldBlock:
        case Outcome::Other:
        case Outcome::TooManyLinks:
            break;
    }
    return ErrorNumber::GeneralFailure;
}

Failure FileFailure(const std::string& operation, const std::string& name, Status status,
                    Direction direction) {
    // The host's own words for a missing directory, which say more than a missing file's.
    if (status.is(Outcome::Missing) && !IsDirectory(SplitName(name).directory))
        status = {Outcome::NoPath, 0};
    return {NumberFor(status.outcome, direction),
            operation + " " + name + ": " + Calls().describe(status)};
}

NameParts SplitName(const std::string& name) {
    std::string::size_type at = name.size();
    while (at > 0 && !IsSeparator(name[at - 1])) --at;
    bool drive = Calls().facts.drives && name.size() >= 2 && name[1] == ':';
    if (at == 0 && drive && name.size() > 2) return {name.substr(0, 2), name.substr(2)};
    if (at == 0) return {".", name};
    std::string::size_type slash = at - 1;
    bool root = slash == 0 || (drive && slash == 2);
    return {name.substr(0, root ? slash + 1 : slash), name.substr(slash + 1)};
}

std::string JoinName(const std::string& directory, const std::string& entry) {
    if (directory.empty() || directory == ".") return entry;
    if (IsSeparator(directory.back())) return directory + entry;
    // "C:" names the drive's current directory, to which a name is put straight after.
    if (Calls().facts.drives && directory.size() == 2 && directory[1] == ':')
        return directory + entry;
    return directory + Calls().facts.separators[0] + entry;
}

#include "host/name_locate.h"

#include <vector>

#include "host/dos_names.h"

namespace {

// A name's length as the host counts it: UTF-16 units where names are characters.
std::size_t HostLength(const std::string& name) {
    if (!Calls().facts.namesInUnicode) return name.size();
    std::size_t units = 0;
    for (unsigned char c : name)
        if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
    return units;
}

std::string DirectoryPart(const std::string& path) {
    return path.substr(0, path.find_last_of(Calls().facts.separators) + 1);
}

// `path` ending in the separator the host writes, as a directory's full name is written.
std::string WithSeparator(std::string path) {
    char separator = Calls().facts.separators[0];
    if (path.empty() || path.back() != separator) path += separator;
    return path;
}

// The file behind a name, written without the long-path prefix where it is short enough to
// go without it, as the name given would be.
NamedFile FileBehind(const std::string& name) {
    NamedFile found = Calls().fileBehind(name);
    if (HostLength(found.path) < Calls().facts.longestNamed)
        found.path = WithoutLongPrefix(found.path);
    return found;
}

// A directory as the entry it is, a junction rather than what it leads to: missing, or, where
// it cannot be looked at, one that others may change.
FileIdentity EntryIdentity(std::string name) {
    // A separator at the end would have a link followed; a root needs its own.
    if (name.size() > 1 && IsSeparator(name.back()) && !IsVolumeRoot(name)) name.pop_back();
    // Without its separator, a name DOS keeps for a device (C:\BBS\COM1) would open the device.
    if (Calls().facts.reservedNames && NamesADevice(name)) return {};
    Status why;
    FileIdentity identity = Calls().identifyUnfollowed(name, why);
    // A device's name is no directory at all: the open of what is under it says so.
    if (identity.kind == FileKind::Stream) return {};
    if (identity.known || why.is(Outcome::Missing)) return identity;
    identity.kind = FileKind::Unsupported;
    identity.ownerKnown = true;
    identity.owner = kAnotherUser;
    identity.writers = {{Grant::To::Everyone, 0, true}};
    return identity;
}

// The directories a run goes through to reach `directory`, each with the one that holds it.
void AddWay(const std::string& directory, std::vector<WayStep>& way) {
    for (const std::string& step : DirectoriesOnTheWay(WithSeparator(directory))) {
        std::string holder = ParentOf(step);
        way.push_back({step, EntryIdentity(step), holder,
                       holder.empty() ? FileIdentity{} : EntryIdentity(holder), false});
    }
    if (!way.empty()) way.back().last = true;
}

// The file a name stands for: the one behind its links, so that a link stays a link and
// the file it leads to is never renamed away; for a file not there yet, its name in the
// directory that its directory's name leads to. A file the host cannot name (Wine past 260
// characters, a volume without a name) is taken by the name given, with why it has none.
std::string FileBehindName(const std::string& full, Located& located) {
    const HostCalls& calls = Calls();
    auto unnamed = [&](const Status& why) {
        located.place.naming = why;
        // A name past the host's longest is one it names no file by, whatever the error says.
        if (calls.facts.longestNamed != 0 && HostLength(full) >= calls.facts.longestNamed)
            located.place.naming.outcome = Outcome::NameTooLong;
        return full;
    };
    NamedFile found = FileBehind(full);
    if (found.opened.ok() && !found.naming.ok()) return unnamed(found.naming);
    if (found.opened.ok()) return found.onDisk ? found.path : full;
    if (!found.opened.is(Outcome::Missing) && !found.opened.is(Outcome::NoPath))
        return full;  // the later open says why
    // A name that cannot be opened, yet is listed, is a link that leads nowhere.
    if (found.opened.is(Outcome::Missing) && full.find_first_of("*?") == std::string::npos &&
        calls.isListed(full)) {
        located.status = calls.facts.leadsNowhere;
        return full;
    }
    // Through the nearest directory that is there, so that a link on the way is followed
    // even where what comes after it is not there yet.
    for (std::string directory = DirectoryPart(full); !directory.empty();
         directory = ParentOf(directory)) {
        NamedFile behind = FileBehind(directory);
        if (behind.opened.ok() && !behind.naming.ok()) return unnamed(behind.naming);
        if (!behind.opened.ok()) continue;
        if (!behind.onDisk) return full;
        return WithSeparator(behind.path) + full.substr(directory.size());
    }
    return full;
}

}  // namespace

Located LocateByName(const std::string& name) {
    const HostCalls& calls = Calls();
    Located located;
    Place& place = located.place;
    std::string full = calls.fullName(name);
    bool everyRight = calls.runner().everyRight;
    // The directories as named, before any link in them is followed: a link there is
    // another user's to change as much as the directory it leads to.
    if (everyRight && !DirectoryPart(full).empty()) AddWay(DirectoryPart(full), place.way);
    std::string target = FileBehindName(full, located);
    if (!located.status.ok()) return located;
    std::string directory = DirectoryPart(target);
    place.path = target;
    place.directoryName = directory;
    place.entry = target.substr(directory.size());
    // Refused before anything is written, rather than once the page is complete.
    if (calls.facts.longestEntry != 0 && HostLength(place.entry) > calls.facts.longestEntry) {
        located.status = {Outcome::NameTooLong, 0};
        return located;
    }
    Status why;
    place.file = calls.identifyWithWhy(target, why);
    if (place.file.kind == FileKind::Missing && !why.is(Outcome::Missing)) located.status = why;
    place.directoryIdentity = calls.identify(directory);
    // A device is no file in a directory.
    if (everyRight && place.file.kind != FileKind::Stream) AddWay(directory, place.way);
    return located;
}

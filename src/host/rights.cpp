#include "host/rights.h"

#include <algorithm>
#include <vector>

#include "host/board_paths.h"
#include "host/file_failure.h"
#include "host/writers.h"

namespace {

Failure Refused(const std::string& operation, const std::string& name, const std::string& why) {
    return {ErrorNumber::AccessDenied, operation + " " + name + ": " + why};
}

std::string AnotherUserCanChange(const Runner& runner, const std::string& what) {
    return "this run is " + runner.name + ", and another user can change " + what +
           "; run it as the board's own user";
}

// Whether a user besides the system, its administrators and the run itself owns the entry,
// or may put entries in it or change it.
bool OthersMayChange(const FileIdentity& entry) {
    return (entry.ownerKnown && entry.owner != kRootUser) || OthersMayAdd(entry);
}

// ... or may remove or rename the entries it holds: swap one of them for a link of theirs.
bool OthersMaySwapEntries(const FileIdentity& directory) {
    return (directory.ownerKnown && directory.owner != kRootUser) || OthersMayRemove(directory);
}

// The main directory and those it is reached through: where the sysop chose to run, which
// the run takes as it is on the way to anything else.
std::vector<FileIdentity> TheBoardsWay() {
    // The way to a file in it ends with the directory itself, as the entry it is.
    Located here = Calls().locate(JoinName(Calls().fullName("."), "Status.Dat"));
    std::vector<FileIdentity> way;
    for (const WayStep& step : here.place.way) way.push_back(step.entry);
    ReleasePlace(here.place);
    return way;
}

bool IsOnTheWay(const FileIdentity& entry, const std::vector<FileIdentity>& way) {
    return std::any_of(way.begin(), way.end(),
                       [&](const FileIdentity& step) { return IsSameFile(entry, step); });
}

// The directories on one way to a file, from the first below where it began down to the
// one that holds the file. A step on the board's own way is taken as it is, but the last,
// where a file is made or read, is always looked at; where the way leaves the board's, the
// directory above must not let another user swap the step for a link.
std::optional<std::string> RefuseSteps(const Runner& runner, const std::vector<WayStep>& way,
                                       std::size_t& at, const std::vector<FileIdentity>& boards,
                                       const std::string& what) {
    bool aboveLookedAt = false;
    for (; at < way.size(); ++at) {
        const WayStep& step = way[at];
        bool onTheBoardsWay = step.entry.kind != FileKind::Missing && IsOnTheWay(step.entry, boards);
        std::string named = step.last ? what : step.name + " on the way to " + what;
        if (!step.last && onTheBoardsWay) {
            aboveLookedAt = false;
            continue;
        }
        if (!onTheBoardsWay && !aboveLookedAt && step.holder.known &&
            OthersMaySwapEntries(step.holder))
            return AnotherUserCanChange(runner, step.holderName + " on the way to " + what);
        aboveLookedAt = true;
        if (step.entry.kind == FileKind::Missing) {
            // Nothing is there yet: another user who may add to the directory above could
            // put a link there before the run looks again. Otherwise the run's own open
            // says what is missing.
            if (step.holder.known && OthersMayChange(step.holder))
                return AnotherUserCanChange(runner, step.holderName + " on the way to " + what);
            while (at < way.size() && !way[at].last) ++at;
            return std::nullopt;
        }
        if (OthersMayChange(step.entry)) return AnotherUserCanChange(runner, named);
        if (step.last) return std::nullopt;
    }
    return std::nullopt;
}

std::size_t CharactersIn(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Where the file a name leads to cannot be named, its directory cannot be looked at.
std::optional<Failure> RefuseUnnamed(const Runner& runner, const Place& place,
                                     const std::string& operation, const std::string& name) {
    if (place.naming.ok()) return std::nullopt;
    if (place.naming.is(Outcome::NameTooLong))
        return Failure{ErrorNumber::PathNotFound,
                       operation + " " + name + ": this run is " + runner.name +
                           ", and the path it leads to is " +
                           std::to_string(CharactersIn(place.path)) +
                           " characters long, too long for the system to name, so its "
                           "directory cannot be looked at; run it as the board's own user"};
    return Refused(operation, name,
                   "this run is " + runner.name + ", and the file " + name +
                       " leads to has no name to look at its directory by; run it as the "
                       "board's own user");
}

// A run that began as root acts for root and for the one user whose identity it took.
bool IsOwnersOrRoots(UserId user, const Runner& runner) {
    return user == kRootUser || (runner.tookIdentity && user == runner.user);
}

// A run as root follows only root's own links, and the user's it acts for: another user's
// could lead it to any file on the machine, to be written or shown, even from a directory
// that user owns.
std::optional<Failure> RefuseOthersLinks(const Runner& runner, const Place& place,
                                         const std::string& operation, const std::string& name) {
    for (const WayStep& step : place.way)
        if (step.entry.kind == FileKind::Link && step.entry.ownerKnown &&
            !IsOwnersOrRoots(step.entry.owner, runner))
            return Refused(operation, name,
                           "the link " + step.name +
                               " is another user's, and a run as root follows only root's links");
    return std::nullopt;
}

// Whose the way to a file is, besides root's and the user's the run acts for: the owner of
// each directory on it, and of the file itself where a link leads there.
struct Holder {
    UserId user;
    std::string where;
};

std::vector<Holder> OthersOnTheWay(const Runner& runner, const Place& place) {
    std::vector<Holder> holders;
    auto add = [&](const FileIdentity& entry, const std::string& where) {
        if (!entry.ownerKnown || IsOwnersOrRoots(entry.owner, runner)) return;
        for (const Holder& holder : holders)
            if (holder.user == entry.owner) return;
        holders.push_back({entry.owner, where});
    };
    bool throughALink = false;
    for (const WayStep& step : place.way) {
        if (step.entry.kind == FileKind::Directory) add(step.entry, step.name);
        throughALink = throughALink || step.entry.kind == FileKind::Link;
    }
    if (throughALink && place.file.kind != FileKind::Missing) add(place.file, place.path);
    return holders;
}

std::string Uid(UserId user) { return "uid " + std::to_string(user); }

// The way of a run as root, or of one that has become the board's owner: only root's and
// that user's, and no directory on it another user may change.
std::optional<Failure> RefuseForeignWay(const Runner& runner, const Place& place,
                                        const std::vector<Holder>& holders,
                                        const std::string& operation, const std::string& name) {
    if (holders.size() > 1 || (!holders.empty() && runner.tookIdentity)) {
        const Holder& second = holders.size() > 1 ? holders[1] : holders[0];
        UserId first = holders.size() > 1 ? holders[0].user : runner.user;
        return Refused(operation, name,
                       second.where + " is " + Uid(second.user) + "'s, and the board's way is " +
                           Uid(first) + "'s: a run as root acts for one user; run the board as "
                           "its own user");
    }
    for (const WayStep& step : place.way)
        if (step.entry.kind == FileKind::Directory && OthersMayRemove(step.entry))
            return Refused(operation, name,
                           step.name + " may be changed by other users than its owner, so a run "
                           "as root does not go that way; run the board as its own user");
    return std::nullopt;
}

// What a run with every right reads goes on the page, and Status.Dat says where the rest of
// the board is: a user who may write the file, or put files beside it, could lead the run
// to what only it may read.
std::optional<Failure> RefuseOthersWriting(const Runner& runner, const Place& place,
                                           Direction direction, const std::string& name,
                                           const std::string& what) {
    if (direction != Direction::Reading) return std::nullopt;
    const FileIdentity& file = place.file;
    const FileIdentity& directory = place.directoryIdentity;
    std::string thisRun = "this run is " + runner.name + ", and ";
    std::string asItsOwn = "; run the board as its own user";
    if (file.kind == FileKind::Regular && file.writersUnknown)
        return Refused("open", name, thisRun + "who else may write it cannot be told" + asItsOwn);
    if (file.kind == FileKind::Regular && OthersMayAdd(file))
        return Refused("open", name, thisRun + "other users than its owner may write it" + asItsOwn);
    if (directory.kind == FileKind::Directory && directory.writersUnknown)
        return Refused("open", name,
                       thisRun + "who else may change " + what + " cannot be told" + asItsOwn);
    if (directory.kind == FileKind::Directory && OthersMayAdd(directory))
        return Refused("open", name, AnotherUserCanChange(runner, what));
    return std::nullopt;
}

Failure NotActingAsOwner(UserId owner, const std::string& why) {
    return {ErrorNumber::AccessDenied,
            "act as the board's owner uid " + std::to_string(owner) + ": " + why};
}

// Who a run as root acts for: the main directory's owner, or, in a directory of root's, the
// owner of what its Status.Dat leads to, who then says where the board's data is. Nobody,
// when root owns both.
std::optional<FileIdentity> BoardOwner(const FileIdentity& directory) {
    if (directory.ownerKnown && directory.owner != kRootUser) return directory;
    FileIdentity status = Calls().identify(FindStatusFile());
    if (status.ownerKnown && status.owner != kRootUser) return status;
    return std::nullopt;
}

// Takes the user's identity for good: the user database's groups, but never root's group;
// an owner the database does not know gets the group of what it owns and no other.
std::optional<Failure> Become(UserId owner, std::uint32_t group) {
    std::optional<UserEntry> user = Calls().findUser(owner);
    if (!user && group == 0)
        return NotActingAsOwner(owner, "unknown to the user database, with root's group");
    if (!user) user = UserEntry{owner, group, {group}};
    if (user->group == 0)
        return NotActingAsOwner(owner, "its own group is root's, which a run as root never lends");
    std::erase(user->groups, 0u);
    Status status = Calls().becomeUser(*user);
    if (status.is(Outcome::Other) && status.code == 0)
        return NotActingAsOwner(owner, "root could be regained");
    if (!status.ok()) return NotActingAsOwner(owner, Calls().describe(status));
    return std::nullopt;
}

std::optional<Failure> BecomeBoardOwner(const FileIdentity& directory) {
    std::optional<FileIdentity> owned = BoardOwner(directory);
    if (!owned) return std::nullopt;
    return Become(owned->owner, owned->group);
}

}  // namespace

std::optional<Failure> ClearTheWay(Located& located, const std::string& name, Direction direction,
                                   const std::string& what) {
    std::string operation = direction == Direction::Reading ? "open" : "create";
    Runner runner = Calls().runner();
    if (runner.everyRight && !runner.mayBecomeAnother) {
        // A run that cannot become the board's owner looks at every directory on the way.
        std::vector<FileIdentity> boards = TheBoardsWay();
        const std::vector<WayStep>& way = located.place.way;
        for (std::size_t at = 0; at < way.size(); ++at)
            if (std::optional<std::string> refusal = RefuseSteps(runner, way, at, boards, what))
                return Refused(operation, name, *refusal);
        if (std::optional<Failure> refusal = RefuseUnnamed(runner, located.place, operation, name))
            return refusal;
        return RefuseOthersWriting(runner, located.place, direction, name, what);
    }
    if (!MustClearTheWay()) return std::nullopt;
    if (std::optional<Failure> refusal = RefuseOthersLinks(runner, located.place, operation, name))
        return refusal;
    std::vector<Holder> holders = OthersOnTheWay(runner, located.place);
    if (holders.size() != 1 || runner.tookIdentity) {
        if (std::optional<Failure> refusal =
                RefuseForeignWay(runner, located.place, holders, operation, name))
            return refusal;
        return RefuseOthersWriting(runner, located.place, direction, name, what);
    }
    // The way is a user's: what it leads to is read and written as that user would.
    FileIdentity owned = Calls().identify(holders[0].where);
    if (std::optional<Failure> failure = Become(holders[0].user, owned.group)) return failure;
    ReleasePlace(located.place);
    located = Calls().locate(name);
    return ClearTheWay(located, name, direction, what);
}

bool MustClearTheWay() {
    Runner runner = Calls().runner();
    return runner.everyRight || runner.tookIdentity;
}

std::optional<Failure> RefuseOthersFile(const Place& place, const std::string& name) {
    const FileIdentity& old = place.file;
    const FileIdentity& directory = place.directoryIdentity;
    if (!Calls().runner().overridesAccess || !old.ownerKnown) return std::nullopt;
    if (directory.ownerKnown && old.owner == directory.owner) return std::nullopt;
    return Refused("create", name,
                   "belongs to another user than its directory's owner, and is not written in "
                   "place");
}

std::optional<Failure> ActAsBoardOwner() {
    Runner runner = Calls().runner();
    if (!runner.everyRight) return std::nullopt;
    FileIdentity directory = Calls().identify(".");
    if (!directory.known)
        return FileFailure("examine", ".", {Outcome::Other, 0}, Direction::Reading);
    if (!runner.mayBecomeAnother) {
        if (!OthersMayChange(directory)) return std::nullopt;
        return Failure{ErrorNumber::AccessDenied,
                       "act as the board's owner: " +
                           AnotherUserCanChange(runner, "the board's directory")};
    }
    // A directory of root's that others may write (/tmp, /run/lock) is nobody's board: anyone
    // could have put a board there, and root would read what its Status.Dat names.
    if (directory.owner == kRootUser && OthersMayAdd(directory))
        return Failure{ErrorNumber::AccessDenied,
                       "act as the board's owner: the board's directory is root's, but others "
                       "may write it, so a run as root does not read it"};
    // A user's board that another user may change is no one user's: the run would lend the
    // owner's identity to whoever put files in its directory or swapped them.
    if (directory.owner != kRootUser && OthersMayAdd(directory))
        return Failure{ErrorNumber::AccessDenied,
                       "act as the board's owner uid " + std::to_string(directory.owner) +
                           ": other users than the owner may change the board's directory, so "
                           "a run as root does not act for anyone there; run the board as its "
                           "own user"};
    return BecomeBoardOwner(directory);
}

#pragma once

#include <optional>
#include <string>

#include "data/failure.h"
#include "host/file_failure.h"
#include "host/host_calls.h"

// What a run with every right (root, SYSTEM, an elevated administrator) may follow, open and
// write: such a run could read or replace any file, so another user must not be able to
// lead it to one. The same rules on every host, from what the host's calls say of the way.

// Takes the identity of the board's owner when the run may take one: the owner of the
// main directory, or, in a directory of the system's, of the file its Status.Dat leads to;
// the owner's groups, then group, then user, for good. A run that cannot take another's
// identity is refused where another user can change the board's directory. No failure for
// an ordinary run; otherwise nothing may be opened after a failure.
std::optional<Failure> ActAsBoardOwner();

// Before a run with every right uses the file `located` found by `name`: why it must not (a
// link another user made, a directory on the way that another user can change, a way that
// two users hold, a file the host cannot name), or nothing. A run as root that finds the
// way in a user's directory, or a link that leads to a user's file, takes that user's
// identity there, for good, and finds the name again as that user. A file to be read must
// also be one that only its owner may write, in a directory only its owner may add to:
// what it says goes on the page, or says where the rest of the board is. `name` begins
// the report, `what` names the file's directory in it ("the bulletin's directory").
// Nothing for an ordinary run.
std::optional<Failure> ClearTheWay(Located& located, const std::string& name, Direction direction,
                                   const std::string& what);

// Whether the run is one whose ways must be cleared: one with every right, or one that took
// a user's identity for good.
bool MustClearTheWay();

// Why a run that may write any file must not write the old bulletin at `place` in place:
// it belongs to another user than its directory's owner, so another user's hard link or
// link could have put it there.
std::optional<Failure> RefuseOthersFile(const Place& place, const std::string& name);

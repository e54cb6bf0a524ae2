#pragma once

#include "host/host_calls.h"

// Who else may change a file or directory, judged from the grants its host reads in its
// access: a user besides its owner, the system (root, SYSTEM, the administrators) and the
// run itself. A run with every right must not be led by such a user, and a user's board
// that another may change is no one user's. The run is whoever it is now: the board's
// owner, once a run as root has become that user.

// Whether another user may write it, or put entries in it, or change who may; where who may
// cannot be told, another is taken to.
bool OthersMayAdd(const FileIdentity& entry);

// Whether another user may remove or rename the entries it holds, and so swap one for a
// link of theirs.
bool OthersMayRemove(const FileIdentity& entry);

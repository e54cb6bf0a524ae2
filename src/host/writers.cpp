#include "host/writers.h"

#include <algorithm>

namespace {

// A user the host has no number for is never the owner or the run.
bool IsAnother(UserId user, const FileIdentity& entry) {
    if (user == kAnotherUser) return true;
    return user != kRootUser && user != entry.owner && user != Calls().runner().user;
}

bool IsAnothers(const Grant& grant, const FileIdentity& entry) {
    switch (grant.to) {
        case Grant::To::Everyone:
            return true;
        case Grant::To::User:
            return IsAnother(grant.id, entry);
        case Grant::To::Group: {
            // A host that cannot say who is in a group has others in it, as far as can be told.
            if (Calls().groupUsers == nullptr) return true;
            std::vector<UserId> users = Calls().groupUsers(grant.id);
            return std::any_of(users.begin(), users.end(),
                               [&](UserId user) { return IsAnother(user, entry); });
        }
    }
    return true;
}

}  // namespace

bool OthersMayAdd(const FileIdentity& entry) {
    if (entry.writersUnknown) return true;
    return std::any_of(entry.writers.begin(), entry.writers.end(),
                       [&](const Grant& grant) { return IsAnothers(grant, entry); });
}

bool OthersMayRemove(const FileIdentity& entry) {
    return std::any_of(entry.writers.begin(), entry.writers.end(), [&](const Grant& grant) {
        return grant.removes && IsAnothers(grant, entry);
    });
}

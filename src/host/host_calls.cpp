#include "host/host_calls.h"

namespace {

const HostCalls* inUse = nullptr;

}  // namespace

bool IsSameFile(const FileIdentity& one, const FileIdentity& other) {
    return one.known && other.known && one.device == other.device && one.number == other.number;
}

const HostCalls& Calls() { return inUse != nullptr ? *inUse : NativeHostCalls(); }

void UseHostCalls(const HostCalls* calls) { inUse = calls; }

bool IsSeparator(char c) {
    for (const char* separator = Calls().facts.separators; *separator != '\0'; ++separator)
        if (c == *separator) return true;
    return false;
}

bool IsDirectory(const std::string& name) {
    return Calls().identify(name.empty() ? "." : name).kind == FileKind::Directory;
}

void ReleasePlace(Place& place) {
    for (HostFile* held : {&place.node, &place.directory}) {
        if (*held != kNoFile) Calls().close(*held);
        *held = kNoFile;
    }
}

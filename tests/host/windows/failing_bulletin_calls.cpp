// The bulletin's calls for the fault tests: each can be made to fail, and none waits.
#include "failing_bulletin_calls.h"

#include "host/windows/bulletin_calls.h"

HostFault hostFault;
HostCalls hostCalls;

namespace {

bool Failing(FailingStep step) {
    if (hostFault.step != step || hostFault.times == 0) return false;
    if (hostFault.times > 0) --hostFault.times;
    SetLastError(hostFault.error);
    return true;
}

}  // namespace

BOOL WriteBulletinBytes(HANDLE handle, const void* bytes, DWORD count, DWORD* written) {
    if (Failing(FailingStep::Write)) {
        *written = 0;
        return hostFault.error == 0;
    }
    // A write that stores a byte at a time must still leave the whole page.
    if (hostFault.step == FailingStep::ShortWrites && count > 1) count = 1;
    return WriteFile(handle, bytes, count, written, nullptr);
}

BOOL SyncBulletin(HANDLE handle) { return !Failing(FailingStep::Sync) && FlushFileBuffers(handle); }

BOOL CloseBulletin(HANDLE handle) {
    BOOL closed = CloseHandle(handle);
    return !Failing(FailingStep::Close) && closed;
}

BOOL ReplaceBulletin(const wchar_t* replaced, const wchar_t* replacement) {
    ++hostCalls.replaces;
    // As ReplaceFileW may: the old bulletin is gone, and the new file is still beside it.
    if (Failing(FailingStep::ReplaceAfterRemoving)) {
        DeleteFileW(replaced);
        SetLastError(hostFault.error);
        return FALSE;
    }
    if (Failing(FailingStep::Replace)) return FALSE;
    return ReplaceFileW(replaced, replacement, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr);
}

BOOL MoveBulletin(const wchar_t* from, const wchar_t* to) {
    ++hostCalls.moves;
    if (Failing(FailingStep::Move)) return FALSE;
    return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void PauseBulletin(DWORD milliseconds) { hostCalls.pauses.push_back(milliseconds); }

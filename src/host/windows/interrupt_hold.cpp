#include "host/windows/interrupt_hold.h"

#include <windows.h>

namespace {

SRWLOCK interruptLock = SRWLOCK_INIT;

}  // namespace

void HoldInterrupts() { AcquireSRWLockExclusive(&interruptLock); }

void ReleaseInterrupts() { ReleaseSRWLockExclusive(&interruptLock); }

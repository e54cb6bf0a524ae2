#include "host/signals.h"

#include <windows.h>

#include "host/host_calls.h"
#include "host/pending_files.h"
#include "host/windows/interrupt_hold.h"

namespace {

// Runs on a thread of its own. The process ends without its usual cleanup, which could
// wait for ever on a lock the interrupted run holds.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    // Logging off and shutting down are left alone: a console program hears of every
    // user's logoff, not only of its own user's.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    // A step the run holds interrupts for is waited out, and the run then stops where it
    // next asks for them.
    HoldInterrupts();
    RemoveEveryPendingFile(NativeHostCalls());
    TerminateProcess(GetCurrentProcess(), 255);
    return TRUE;
}

}  // namespace

// Ctrl-C and Ctrl-Break end the run with status 255, and closing its console window ends
// it too; each removes the half-made bulletin first.
void InstallInterruptHandlers() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

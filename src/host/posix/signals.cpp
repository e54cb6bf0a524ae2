#include "host/signals.h"

#include <signal.h>
#include <unistd.h>

#include "host/posix/pending_bulletin.h"

namespace {

extern "C" void OnInterrupt(int) {
    RemovePendingBulletin();
    _exit(255);
}

extern "C" void OnTermination(int signal) {
    RemovePendingBulletin();
    raise(signal);  // the handler was reset on entry, so this ends the process
}

void Handle(int signal, void (*handler)(int), int flags) {
    struct sigaction previous;
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) return;  // as nohup and job control asked
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallInterruptHandlers() {
    // A reader that went away is a failed write like any other, reported and cleaned up.
    signal(SIGPIPE, SIG_IGN);
    Handle(SIGINT, OnInterrupt, 0);
    Handle(SIGTERM, OnTermination, SA_RESETHAND | SA_NODEFER);
    Handle(SIGHUP, OnTermination, SA_RESETHAND | SA_NODEFER);
}

#include "host/signals.h"

#include <signal.h>
#include <unistd.h>

#include <iterator>

#include "host/posix/pending_bulletin.h"
#include "host/posix/system.h"

namespace {

// The catchable signals whose default ends the process, as POSIX names them; the system
// adds its own (the real-time ones among them).
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
    SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
};

template <typename Each>
void ForEachEndingSignal(Each each) {
    for (int signal : kEndingSignals) each(signal);
    int beyond[128];
    std::size_t count = EndingSignalsBeyondPosix(beyond, std::size(beyond));
    for (std::size_t at = 0; at < count; ++at) each(beyond[at]);
}

extern "C" void OnEndingSignal(int signal) {
    RemovePendingBulletin();
    if (signal == SIGINT) _exit(255);
    // End by the same signal, so that whoever sent it sees it. It stays blocked until the
    // handler unblocks it, and then its default action ends the process.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    _exit(128 + signal);
}

// Leaves alone a signal someone else already chose for: ignored as nohup and job control
// ask, or caught by a sanitizer's own handler.
bool LeftAsItIs(int signal) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    return previous.sa_handler != SIG_DFL;
}

}  // namespace

void InstallInterruptHandlers() {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    // Every handled signal is held while any handler runs, so that a second one (timeout
    // sends two) cannot end the run before the cleanup is done.
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    ForEachEndingSignal([&](int signal) { sigaddset(&action.sa_mask, signal); });
    ForEachEndingSignal([&](int signal) {
        if (!LeftAsItIs(signal)) sigaction(signal, &action, nullptr);
    });
}

#include "host/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "host/host_calls.h"
#include "host/pending_files.h"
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

// End by the same signal, so that whoever sent it sees it. The host's own calls remove the
// new files, whatever a test put in their place; errno is the interrupted code's.
extern "C" void OnEndingSignal(int signal) {
    int saved = errno;
    RemoveEveryPendingFile(NativeHostCalls());
    errno = saved;
    if (signal == SIGINT) _exit(255);
    EndBySignal(signal);
}

}  // namespace

// A signal that someone else already chose for is left alone: ignored as nohup and job
// control ask, or caught by a sanitizer's own handler.
void InstallInterruptHandlers() {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    // Every handled signal is held while any handler runs, so that a second one (timeout
    // sends two) cannot end the run before the cleanup is done.
    SignalSet held;
    ForEachEndingSignal([&](int signal) { AddSignal(held, signal); });
    ForEachEndingSignal([&](int signal) {
        if (!SignalLeftAsItIs(signal)) HandleSignal(signal, OnEndingSignal, held);
    });
}

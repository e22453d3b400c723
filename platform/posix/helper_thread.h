// The host layer's helper threads: how they are started, and the signals
// they take. Inside the POSIX host layer only.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>

// While it lives, the calling thread blocks every signal but SIGPIPE and
// the faults of its own code, and so does a thread started meanwhile,
// which keeps that mask: the ending signals and job control stay with the
// program's thread, whose handlers restore the terminal and leave the
// include file at a whole line, and a closed pipe or a fault still ends
// the run as in the program's own code.
struct HelperSignalsBlocked {
    sigset_t Before;
    HelperSignalsBlocked() {
        sigset_t blocked;
        sigfillset(&blocked);
        for (const int kept : {SIGPIPE, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP}) sigdelset(&blocked, kept);
        pthread_sigmask(SIG_BLOCK, &blocked, &Before);
    }
    ~HelperSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &Before, nullptr); }
    HelperSignalsBlocked(const HelperSignalsBlocked&) = delete;
    HelperSignalsBlocked& operator=(const HelperSignalsBlocked&) = delete;
};

// Runs `serve` on a detached thread that takes the signals above; false
// when the host gives no thread.
template <typename Serve>
bool StartHelperThread(Serve serve) {
    const HelperSignalsBlocked blocked;
    try {
        std::thread(serve).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

// The helper threads of a search (the split over threads, the samples of
// the estimate) take no signals.
#pragma once

#include <pthread.h>
#include <signal.h>

// Threads start with every signal blocked, so that a handler (the command
// line's, which notes a signal for the host to stop on) runs in the calling
// thread: held while they are started.
struct BlockSignals {
    sigset_t old;
    BlockSignals() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &old);
    }
    ~BlockSignals() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
    BlockSignals(const BlockSignals&) = delete;
    BlockSignals& operator=(const BlockSignals&) = delete;
};

// THREAD: helper threads with signals blocked and monotonic waits.
#include "thread/thread.h"

#include <csignal>
#include <ctime>

bool thread_start(pthread_t* thread, void* (*run)(void*), void* argument)
{
    sigset_t all, old;
    sigfillset(&all);
    // The new thread inherits this mask, so blocking before pthread_create leaves no gap in which
    // it could take a signal.
    pthread_sigmask(SIG_SETMASK, &all, &old);
    const bool started = pthread_create(thread, nullptr, run, argument) == 0;
    // Restored on failure too, or the caller would stay blocked.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return started;
}

void thread_sync_init(pthread_mutex_t* lock, pthread_cond_t* changed)
{
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // Must precede pthread_cond_init, which takes the clock from the attributes; the default is
    // CLOCK_REALTIME.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_mutex_init(lock, nullptr);
    pthread_cond_init(changed, &attributes);
    pthread_condattr_destroy(&attributes);
}

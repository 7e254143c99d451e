// Windows' counterpart of lib/platform/posix/posix.cpp: the programs' start
// and the helper threads. A Windows program has no descriptors to make safe
// and no SIGPIPE to ignore: a write to a pipe whose reader went fails. The
// threads are MinGW's POSIX threads, linked into the program.
#include "base/base.h"
#include "thread/thread.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

// Files and standard output carry pictures and sound: binary, so that no
// byte 10 becomes 13 10.
int base_start(void)
{
    _fmode = _O_BINARY;
    _setmode(_fileno(stdout), _O_BINARY);
    return 0;
}

// Windows sends a thread no signals to block.
bool thread_start(pthread_t* thread, void* (*run)(void*), void* argument)
{
    return pthread_create(thread, nullptr, run, argument) == 0;
}

// MinGW's timed waits read the wall clock whatever the attributes say; the
// Windows sound feeds waveOut without a writer thread, so none is timed.
void thread_sync_init(pthread_mutex_t* lock, pthread_cond_t* changed)
{
    pthread_mutex_init(lock, nullptr);
    pthread_cond_init(changed, nullptr);
}

// The browser's counterpart of lib/platform/posix/posix.cpp: a page has no
// descriptors to make safe and no signals to ignore, and runs no helper
// threads (the page records itself: the window's recorder never starts one).
#include "base/base.h"
#include "thread/thread.h"

int base_start(void) { return 0; }

bool thread_start(pthread_t*, void* (*)(void*), void*) { return false; }

void thread_sync_init(pthread_mutex_t* lock, pthread_cond_t* changed)
{
    pthread_mutex_init(lock, nullptr);
    pthread_cond_init(changed, nullptr);
}

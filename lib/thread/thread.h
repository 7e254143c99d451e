// THREAD: the helper threads of the real platform (the sound's writer, the
// window's recorder) start and wait alike.
//
// A helper thread has every signal blocked, so that signals stay with the
// frame loop and a pipe whose reader died fails its write instead of ending
// the program. Its condition variables time their waits on the monotonic
// clock, so that setting the wall clock never stretches a wait.
#pragma once
#include <pthread.h>

// Starts `run(argument)` on a new thread with every signal blocked; false
// when no thread could be made.
bool thread_start(pthread_t* thread, void* (*run)(void*), void* argument);
// Makes a lock and a condition variable whose timed waits take deadlines on
// CLOCK_MONOTONIC.
void thread_sync_init(pthread_mutex_t* lock, pthread_cond_t* changed);

// Windows' counterpart of lib/platform/posix/posix.cpp: the programs' start,
// the helper threads and the frame times file's descriptor. A Windows program has no descriptors to make safe
// and no SIGPIPE to ignore: a write to a pipe whose reader went fails. The
// threads are MinGW's POSIX threads, linked into the program.
#include "base/base.h"
#include "thread/thread.h"
#include "watch/times_file.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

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

// A file here is never a FIFO, so the open never waits; it is not inherited.
int times_file_open(const char* path, bool* regular)
{
    const int file = _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    struct _stat64 st;
    *regular = file >= 0 && _fstat64(file, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
    return file;
}

int64_t times_file_write(int file, const char* data, size_t size) { return _write(file, data, unsigned(size)); }

void times_file_cut(int file, int64_t size)
{
    if (_chsize_s(file, size) != 0) {}
}

void times_file_close(int file) { _close(file); }

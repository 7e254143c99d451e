// POSIX: what a program needs from a POSIX system beyond the C++ library:
// safe standard descriptors at start (base_start, base.h), the helper
// threads (thread.h), with signals blocked and monotonic waits, and the
// frame times file's descriptor (times_file.h). Every
// system without it (a browser, Windows) has a counterpart of this source
// in its platform's folder.
#include "base/base.h"
#include "thread/thread.h"
#include "watch/times_file.h"

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int base_start(void)
{
    int closed = 0;
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) >= 0) continue;
        closed |= 1 << fd;
        // The lowest free descriptor is this one: the lower ones are open.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    return closed;
}

bool thread_start(pthread_t* thread, void* (*run)(void*), void* argument)
{
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    const bool started = pthread_create(thread, nullptr, run, argument) == 0;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return started;
}

void thread_sync_init(pthread_mutex_t* lock, pthread_cond_t* changed)
{
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_mutex_init(lock, nullptr);
    pthread_cond_init(changed, &attributes);
    pthread_condattr_destroy(&attributes);
}

// Without O_NONBLOCK a FIFO with no reader would hold the frame loop; with
// it, the open fails with ENXIO and a full pipe refuses a line with EAGAIN.
int times_file_open(const char* path, bool* regular)
{
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat st;
    *regular = file >= 0 && fstat(file, &st) == 0 && S_ISREG(st.st_mode);
    return file;
}

int64_t times_file_write(int file, const char* data, size_t size) { return write(file, data, size); }

void times_file_cut(int file, int64_t size)
{
    if (ftruncate(file, off_t(size)) != 0) {}
}

void times_file_close(int file) { close(file); }

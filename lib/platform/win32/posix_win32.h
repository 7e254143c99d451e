// POSIX_WIN32: the few POSIX calls beyond MinGW's own that the programs use
// on files and signals (the capture tool), made from the C runtime of
// Windows. Every program built on the Windows platform sees it first.
//
// Files open in binary mode (system_win32.cpp sets it at start) and are not
// inherited; a program may be stopped by Ctrl+C (SIGINT) and SIGTERM, whose
// handlers are plain C signal handlers. There are no process groups: no
// child is ever started here (the encoder refuses), so kill finds none.
#pragma once
#ifdef __cplusplus
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/types.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
#ifndef SIGKILL
#define SIGKILL 9
#endif
// Never raised here: a write to a pipe whose reader went fails instead.
#ifndef SIGPIPE
#define SIGPIPE 13
#endif

typedef _sigset_t sigset_t;

struct sigaction {
    void (*sa_handler)(int);
    sigset_t sa_mask;
    int sa_flags;
};

inline int sigemptyset(sigset_t* set)
{
    *set = 0;
    return 0;
}

// Takes the handler; a C signal handler stays set after it has run.
inline int sigaction(int signal, const struct sigaction* action, struct sigaction* old)
{
    void (*was)(int) = std::signal(signal, action ? action->sa_handler : SIG_DFL);
    if (was == SIG_ERR) return -1;
    if (old) *old = {was, 0, 0};
    return 0;
}

inline int kill(pid_t, int)
{
    errno = ESRCH;
    return -1;
}

// Writes at `offset`, the file's position left where it was.
inline ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    const __int64 was = _lseeki64(fd, 0, SEEK_CUR);
    if (was < 0 || _lseeki64(fd, offset, SEEK_SET) < 0) return -1;
    const int written = _write(fd, data, unsigned(size));
    _lseeki64(fd, was, SEEK_SET);
    return written;
}

// The absolute path, in memory the caller frees.
inline char* realpath(const char* path, char* resolved)
{
    return _fullpath(resolved, path, resolved ? _MAX_PATH : 0);
}

// The C runtime makes no symbolic links, and follows none.
inline ssize_t readlink(const char*, char*, size_t)
{
    errno = EINVAL;
    return -1;
}

// Folders have no mode bits here.
inline int mkdir(const char* path, int) { return _mkdir(path); }
#endif

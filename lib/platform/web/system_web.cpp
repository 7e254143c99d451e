// The browser's counterpart of lib/platform/posix/posix.cpp: a page has no
// descriptors to make safe and no signals to ignore, and keeps its frame
// times in its own figures, not in a file.
#include "base/base.h"
#include "watch/times_file.h"

#include <cerrno>

int base_start(void) { return 0; }

// A page has no file to write its frame times to.
int times_file_open(const char*, bool* regular)
{
    *regular = false;
    errno = ENOSYS;
    return -1;
}

int64_t times_file_write(int, const char*, size_t)
{
    errno = ENOSYS;
    return -1;
}

void times_file_cut(int, int64_t) {}
void times_file_close(int) {}

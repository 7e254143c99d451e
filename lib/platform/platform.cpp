// PLATFORM: the real machine: gettimeofday, usleep, sleep and system.
#include "platform/platform.h"

#include <cstdlib>
#include <sys/time.h>
#include <unistd.h>

int64_t platform_now_us(void)
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    return int64_t(now.tv_sec) * 1000000 + now.tv_usec;
}

void platform_sleep_us(int64_t microseconds)
{
    if (microseconds > 0) usleep(static_cast<useconds_t>(microseconds));
}

void platform_sleep_s(uint32_t seconds) { sleep(seconds); }

int platform_run(const char* command) { return std::system(command); }

void platform_frame_begin(void) {}

void platform_frame_none(void) {}

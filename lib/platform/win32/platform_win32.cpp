// PLATFORM on Win32: the performance counter, sleeps precise to a
// millisecond, and the title.
//
// Sleeps wait on a high-resolution waitable timer where Windows has one
// (Windows 10 from 1803 on), else on an ordinary one with the system timer
// at 1 ms (timeBeginPeriod). There is no shell: the one command start-up
// runs, xprop naming the window, is read as "set the window title".
#include "platform/platform.h"
#include "platform/win32/win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mmsystem.h>
#include <string>

int64_t platform_now_us(void)
{
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // In two steps, so that a counter running for years never overflows.
    const int64_t whole = now.QuadPart / frequency.QuadPart, part = now.QuadPart % frequency.QuadPart;
    return whole * 1000000 + part * 1000000 / frequency.QuadPart;
}

// The timer the sleeps wait on, made on the first sleep; null when Windows
// gives none (then Sleep, at the system timer's 1 ms).
static HANDLE platform_timer(void)
{
    static bool made = false;
    static HANDLE timer = nullptr;
    if (made) return timer;
    made = true;
    timeBeginPeriod(1);
    // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
    timer = CreateWaitableTimerExW(nullptr, nullptr, 0x00000002, TIMER_ALL_ACCESS);
    if (!timer) timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    return timer;
}

// The timers wake a little late, by an amount that depends on the machine
// (a fraction of a millisecond on Windows 10, up to one on older ones and
// under load): each sleep asks for that much less than it was given, the
// lateness learnt from the sleeps before, so that on average a sleep lasts
// what was asked and the frames keep their rate. Nothing spins.
void platform_sleep_us(int64_t microseconds)
{
    static int64_t lateness = 0;  // average, in 1/16 microseconds
    if (microseconds <= 0) return;
    const int64_t ask = microseconds - lateness / 16;
    if (ask <= 0) return;
    const int64_t before = platform_now_us();
    HANDLE timer = platform_timer();
    LARGE_INTEGER due;
    due.QuadPart = -ask * 10;  // relative, in 100 ns steps
    if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) WaitForSingleObject(timer, INFINITE);
    else Sleep(DWORD((ask + 999) / 1000));
    int64_t late = platform_now_us() - before - ask;
    late = late < 0 ? 0 : late > 2000 ? 2000 : late;
    lateness += late - lateness / 16;
}

void platform_sleep_s(uint32_t seconds) { Sleep(DWORD(seconds) * 1000); }

// The stop signals are POSIX ones, which a Windows program does not get.
void platform_catch_stops(void) {}
int platform_stop_signal(void) { return 0; }

// Only "xprop -id 0x<window> -set WM_NAME <title>" for the demo's own
// window is understood, and sets its title: status 0. Any other command is
// not found here (127), as a shell without the program would answer.
int platform_run(const char* command)
{
    unsigned id = 0;
    int at = -1;
    if (!command || std::sscanf(command, "xprop -id 0x%x -set WM_NAME %n", &id, &at) != 1 || at < 0 || !command[at])
        return 127;
    HWND window = win32_window();
    if (!window || id != uint32_t(reinterpret_cast<uintptr_t>(window))) return 1;
    const int length = MultiByteToWideChar(CP_UTF8, 0, command + at, -1, nullptr, 0);
    if (length <= 0) return 1;
    std::wstring title(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, command + at, -1, title.data(), length);
    return SetWindowTextW(window, title.c_str()) ? 0 : 1;
}

// The machine has spent the frame's time already, and the frame observer
// writes its times.
void platform_frame_shown(const IMG*, int64_t) {}
void platform_frame_ended(int64_t, int64_t, int64_t, int64_t) {}

const char* platform_help(void)
{
    return "F9 and F12 (recording the window, saving the frame) are not yet there on\n"
           "Windows: vorn4026-capture records instead.\n"
           "\n"
           "environment:\n"
           "  VORN4026_AUDIO=waveout|none   the sound device (default: Windows' own)\n";
}

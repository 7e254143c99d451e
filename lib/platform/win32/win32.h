// WIN32: what the Windows platform's sources share among themselves.
//
// One thread does everything: the frame loop pumps the window's messages
// when it polls the keyboard (xkbd_win32.cpp), the window procedure
// (xdpy_win32.cpp) hands typed keys and the close button to XKBD's queue,
// and the title command finds the window here.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

// The demo's window, null while there is none.
HWND win32_window(void);
// Takes every message waiting now and dispatches it to its window.
void win32_pump(void);

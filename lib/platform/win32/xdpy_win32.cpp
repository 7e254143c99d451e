// XDPY on Win32: one window, its messages, and the frame drawn into it.
//
// The client area starts at the frame's size times the scale and may be
// resized; the frame is drawn at the largest whole factor that fits, centred,
// each pixel a sharp square (StretchDIBits with COLORONCOLOR), black around
// it. F11 (through the demo's keys) makes the window borderless over its
// whole monitor and back. The
// last frame shown is kept, so an uncovered or resized window is repainted
// at once, paused or not. The process is aware of each monitor's DPI, so a
// pixel of the window is a pixel of the screen on any monitor it is dragged
// to. A minimised window is simply not drawn into; the demo runs on.
#include "platform/win32/win32.h"
#include "xdpy/xdpy.h"
#include "xkbd/xkbd.h"

#include "base/base.h"
#include "img/img.h"

#include <cstdio>

extern const MODULE_ID xdpy_module = {"XDPY", "20261215", "VORN4026", "win32", "platform"};

static void xdpy_fail(void) { base_report(false, "XDPY error"); }

static const wchar_t class_name[] = L"VORN4026";
static HWND window = nullptr;
static const char* problem = nullptr;

// How windows open.
static int32_t open_scale = 1;
static bool open_fullscreen = false;

// Borderless fullscreen, and where the window was before it.
static bool fullscreen = false;
static WINDOWPLACEMENT windowed_place = {sizeof(WINDOWPLACEMENT), 0, 0, {}, {}, {}};

// The last frame shown, kept for repaints, and how GDI reads it: 32-bit
// pixels, rows from the top, 0x00RRGGBB as B, G, R, 0 in memory.
static IMG* last_frame = nullptr;
static BITMAPINFO frame_info = {};
// The black around the frame is drawn again only when the window changed.
static bool paint_whole = true;

// Until the first frame the window shows its background, 0x0080ff.
static HBRUSH background = nullptr;

HWND win32_window(void) { return window; }

// Frames keep their pixels sharp on every monitor: Windows 10's
// per-monitor awareness where it exists, else the system-wide one.
static void xdpy_aware_of_dpi(void)
{
    using set_context = BOOL(WINAPI*)(HANDLE);
    HMODULE user = GetModuleHandleW(L"user32.dll");
    FARPROC found = user ? GetProcAddress(user, "SetProcessDpiAwarenessContext") : nullptr;
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (found && reinterpret_cast<set_context>(reinterpret_cast<void*>(found))(reinterpret_cast<HANDLE>(-4))) return;
    SetProcessDPIAware();
}

// Fills the parts of the client area the frame leaves, black.
static void xdpy_paint_border(HDC dc, const XDPY_FIT& fit, int32_t width, int32_t height)
{
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bands[4] = {
        {0, 0, width, fit.y0},
        {0, fit.y1, width, height},
        {0, fit.y0, fit.x0, fit.y1},
        {fit.x1, fit.y0, width, fit.y1},
    };
    for (const RECT& band : bands)
        if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, black);
}

// Draws the last frame at its fit, and the black around it when `whole`.
static void xdpy_paint(HDC dc, bool whole)
{
    RECT client;
    if (!last_frame || !last_frame->pixels || !GetClientRect(window, &client)) return;
    const int32_t width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0) return;
    const int32_t fw = last_frame->width, fh = last_frame->height;
    const XDPY_FIT fit = xdpy_fit(fw, fh, width, height);
    if (whole) xdpy_paint_border(dc, fit, width, height);
    frame_info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    frame_info.bmiHeader.biWidth = fw;
    frame_info.bmiHeader.biHeight = -fh;
    frame_info.bmiHeader.biPlanes = 1;
    frame_info.bmiHeader.biBitCount = 32;
    frame_info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, fit.x, fit.y, fw * fit.scale, fh * fit.scale, 0, 0, fw, fh, last_frame->pixels, &frame_info,
                  DIB_RGB_COLORS, SRCCOPY);
}

// Borderless over the window's monitor, or back where it was.
static void xdpy_set_fullscreen(bool on)
{
    if (!window || on == fullscreen) return;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    if (on) {
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        if (!GetWindowPlacement(window, &windowed_place) ||
            !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
            return;
        SetWindowLongPtrW(window, GWL_STYLE, (style & ~LONG_PTR(WS_OVERLAPPEDWINDOW)) | WS_POPUP);
        const RECT& r = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
        SetWindowLongPtrW(window, GWL_STYLE, (style & ~LONG_PTR(WS_POPUP)) | WS_OVERLAPPEDWINDOW);
        SetWindowPlacement(window, &windowed_place);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    fullscreen = on;
    paint_whole = true;
    InvalidateRect(window, nullptr, FALSE);
}

// Caps Lock changes nothing: a letter it turned is turned back (Latin-1's
// letters come in pairs 32 apart, but for the multiplication and division
// signs, and the sharp s and y with diaeresis, which have no pair there).
static int xdpy_without_caps(int code)
{
    if (!(GetKeyState(VK_CAPITAL) & 1)) return code;
    const bool upper = (code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7);
    const bool lower = (code >= 'a' && code <= 'z') || (code >= 0xE0 && code <= 0xFE && code != 0xF7);
    return upper ? code + 32 : lower ? code - 32 : code;
}

// A typed character: its Latin-1 byte, or nothing when it has none.
static void xdpy_typed(WPARAM unit)
{
    if (unit == 0 || unit > 0xFF) return;
    const char text = char(xdpy_without_caps(int(unit)));
    xkbd_press(&text, 1);
}

// The function keys the demo acts on, as their codes.
static void xdpy_function_key(WPARAM key)
{
    const int8_t code = key == VK_F9 ? xkbd_f9 : key == VK_F11 ? xkbd_f11 : key == VK_F12 ? xkbd_f12 : 0;
    const char text = char(code);
    if (code) xkbd_press(&text, 1);
}

static LRESULT CALLBACK xdpy_procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_CHAR:
        if (hwnd == window) xdpy_typed(w);
        return 0;
    case WM_KEYDOWN:
        // F9, F11 and F12 come as their codes, on the press, not on the
        // repeats of a key held down.
        if (hwnd == window && !(l & (LPARAM(1) << 30))) xdpy_function_key(w);
        break;
    case WM_SYSKEYDOWN:
        // F10 would open the (absent) menu and swallow the next key.
        if (w == VK_F10) return 0;
        break;
    case WM_CLOSE:
        // The close button, Alt+F4 or the system menu.
        if (hwnd == window) xkbd_press_close();
        return 0;
    case WM_ERASEBKGND:
        if (last_frame) return 1;
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        if (hwnd == window) xdpy_paint(dc, true);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_SIZE:
        paint_whole = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case 0x02E0: {  // WM_DPICHANGED: take the size Windows proposes for the new monitor
        const RECT* r = reinterpret_cast<const RECT*>(l);
        if (!fullscreen && r)
            SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, w, l);
}

void win32_pump(void)
{
    // Those waiting now, a bounded number, so that a flood cannot hold the frame.
    MSG message;
    for (int taken = 0; taken < 1024 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); taken++) {
        if (message.message == WM_QUIT) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Registers the window class once; false (with the problem named) when it cannot.
static bool xdpy_register(void)
{
    static bool registered = false;
    if (registered) return true;
    xdpy_aware_of_dpi();
    background = CreateSolidBrush(RGB(0x00, 0x80, 0xff));
    WNDCLASSEXW kind = {};
    kind.cbSize = sizeof kind;
    kind.style = CS_OWNDC;
    kind.lpfnWndProc = xdpy_procedure;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    kind.hIcon = LoadIconW(kind.hInstance, MAKEINTRESOURCEW(1));
    if (!kind.hIcon) kind.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    kind.hbrBackground = background;
    kind.lpszClassName = class_name;
    if (!RegisterClassExW(&kind)) {
        static char line[96];
        std::snprintf(line, sizeof line, "cannot make a window (Windows error %lu)", GetLastError());
        problem = line;
        return false;
    }
    registered = true;
    return true;
}

XDPY* xdpy_new(void)
{
    if (!xdpy_register()) { xdpy_fail(); return nullptr; }
    XDPY* display = xdpy_record_new();
    if (!display) return nullptr;
    xdpy_open_window(display, screen_width, screen_height);
    if (!window && !problem) {
        static char line[96];
        std::snprintf(line, sizeof line, "cannot open a window (Windows error %lu)", GetLastError());
        problem = line;
    }
    if (problem) {
        xdpy_delete(&display);
        return nullptr;
    }
    return display;
}

void xdpy_configure(int32_t scale, bool fullscreen_start)
{
    open_scale = scale >= 1 && scale <= max_scale ? scale : 1;
    open_fullscreen = fullscreen_start;
}

// Sizes the window so that its client area is exactly width x height,
// whatever the borders measure on this monitor.
static void xdpy_fit_client(int32_t width, int32_t height)
{
    RECT client, outer;
    if (!GetClientRect(window, &client) || !GetWindowRect(window, &outer)) return;
    const int32_t dw = width - client.right, dh = height - client.bottom;
    if (dw == 0 && dh == 0) return;
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + dw, outer.bottom - outer.top + dh,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Replaces the window by a new one showing frames of the given size.
void xdpy_open_window(XDPY* display, int32_t width, int32_t height)
{
    if (!display || width < 0 || height < 0 || !xdpy_register()) { xdpy_fail(); return; }
    if (window) {
        HWND old = window;
        window = nullptr;
        DestroyWindow(old);
    }
    fullscreen = false;
    const int32_t w = width ? width * open_scale : 1, h = height ? height * open_scale : 1;
    RECT outer = {0, 0, w, h};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    window = CreateWindowExW(0, class_name, L"VORN4026", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (!window) { xdpy_fail(); return; }
    xdpy_fit_client(w, h);
    if (open_fullscreen) xdpy_set_fullscreen(true);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetForegroundWindow(window);
    display->depth = 24;
    display->width = width;
    display->height = height;
    paint_whole = true;
}

// Shows one frame of the record's size in the window.
void xdpy_show(XDPY* display, IMG* frame)
{
    if (!display || !frame || !frame->pixels || !window) { xdpy_fail(); return; }
    if (frame->width != display->width || frame->height != display->height) { xdpy_fail(); return; }
    if (!xdpy_keep(&last_frame, frame)) { xdpy_fail(); return; }
    if (IsIconic(window)) return;
    HDC dc = GetDC(window);
    if (!dc) return;
    xdpy_paint(dc, paint_whole);
    ReleaseDC(window, dc);
    paint_whole = false;
}

// Window handles keep their meaning in 32 bits, also in 64-bit Windows.
uint32_t xdpy_window(void) { return uint32_t(reinterpret_cast<uintptr_t>(window)); }

const char* xdpy_problem(void) { return problem; }

void xdpy_toggle_fullscreen(void)
{
    if (window) xdpy_set_fullscreen(!fullscreen);
}

// This build has no recorder (lib/xrec/xrec_none.cpp): no mark to draw, and
// no frame handed to one.
void xdpy_mark(bool) {}
const IMG* xdpy_shown(int32_t*) { return nullptr; }

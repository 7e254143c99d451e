// XDPY on Xlib: what the display module shares with the other Xlib sources.
//
// XKBD drains the connection's event queue: it keeps the key presses and hands
// every other event here, where the window's own events are acted on.
#pragma once

struct _XDisplay;
union _XEvent;

// The display connection, or null while there is none.
struct _XDisplay* xdpy_connection(void);
// Acts on one event that is not a key press: repaints an uncovered window,
// follows its size, ends the program with one line when another program
// destroys it, and drops the rest. Answers true for the window manager's
// request to close the window.
bool xdpy_handle_event(union _XEvent* event);

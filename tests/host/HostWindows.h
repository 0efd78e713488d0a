#pragma once

#include <sys/types.h>

// The windows of a host program as an outside observer sees them on the X server: its
// top-level window, how much of it the plug-in's dark editor covers, and a polite request
// to close it, as a window manager sends when a person clicks the close button.
// Xlib stays out of this header: its macros (None, Bool) clash with the test framework's names.
class HostWindows
{
public:
    using WindowId = unsigned long; // an X window
    HostWindows();
    ~HostWindows();

    bool isOpen() const { return display != nullptr; }

    // The largest viewable top-level window whose _NET_WM_PID is the program's; 0 if none.
    WindowId findTopLevel (pid_t program);
    // Share of the window's pixels below its top rows (the host's menu) that are dark.
    double darkShare (WindowId window, int skipTopRows);
    // Sends WM_DELETE_WINDOW.
    void askToClose (WindowId window);

private:
    struct _XDisplay* display = nullptr;

    HostWindows (const HostWindows&) = delete;
    HostWindows& operator= (const HostWindows&) = delete;
};

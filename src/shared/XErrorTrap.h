#pragma once

#include <mutex>

struct _XDisplay;

// Keeps the X errors of one connection from the process's error handler while it lives, so
// that a request about a window another client may have destroyed meanwhile (a host's
// window, a window manager's frame) fails quietly. Xlib's own handler ends the process on
// any error, and a plug-in host's may too; the framework installs one of its own only in
// the standalone program. Errors of other connections still reach the handler that was
// there before. One trap at a time in the process: the handler is the process's. Made and
// ended on one thread, with the display's lock held; for files that have X's declarations.
class XErrorTrap
{
public:
    explicit XErrorTrap (_XDisplay* display);
    ~XErrorTrap();

    // Whether a request made since the trap was set has failed, once the server has
    // answered every one of them.
    bool anyErrorSoFar();

    XErrorTrap (const XErrorTrap&) = delete;
    XErrorTrap& operator= (const XErrorTrap&) = delete;

private:
    _XDisplay* const display;
    const std::scoped_lock<std::mutex> onlyTrap;
};

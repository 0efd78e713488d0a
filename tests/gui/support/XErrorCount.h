#pragma once

// Counts the X errors that reach the process's error handler while it lives, in place of
// Xlib's own handler, which would end the test program at the first one. Made and ended on
// the message thread. Xlib stays out of this header: its macros clash with the test
// framework's names.
class XErrorCount
{
public:
    XErrorCount();
    ~XErrorCount();

    // The errors so far, once the X server has answered every request the framework sent.
    int count() const;

    XErrorCount (const XErrorCount&) = delete;
    XErrorCount& operator= (const XErrorCount&) = delete;
};

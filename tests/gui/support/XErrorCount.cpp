#include "support/XErrorCount.h"

#include "shared/XServerSync.h"

#include <X11/Xlib.h>

namespace
{
int errorsSeen = 0;
XErrorHandler handlerBefore = nullptr;

int countError (Display*, XErrorEvent*)
{
    ++errorsSeen;
    return 0;
}
} // namespace

XErrorCount::XErrorCount()
{
    XServerSync::waitForServer();
    errorsSeen = 0;
    handlerBefore = XSetErrorHandler (countError);
}

XErrorCount::~XErrorCount()
{
    // Errors still on their way come in first, not after the program's handler is back.
    XServerSync::waitForServer();
    XSetErrorHandler (handlerBefore);
}

int XErrorCount::count() const
{
    XServerSync::waitForServer();
    return errorsSeen;
}

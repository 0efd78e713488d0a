/*
 * Installs an Xlib error handler that writes each error's text, request code and resource id to
 * standard error and returns 0, so the process keeps running.
 */
#include "support/HostErrorHandler.h"

#include <X11/Xlib.h>

#include <iostream>

namespace
{
constexpr int errorTextSize = 128;

int writeOff (Display* display, XErrorEvent* error)
{
    char text[errorTextSize] {};
    XGetErrorText (display, error->error_code, text, sizeof (text));
    std::cerr << "X error, gone past as hosts do: " << text << " (request " << (int) error->request_code
              << ", resource 0x" << std::hex << error->resourceid << std::dec << ")" << std::endl;
    return 0;
}
} // namespace

void HostErrorHandler::install()
{
    XSetErrorHandler (writeOff);
}

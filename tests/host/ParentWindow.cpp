#include "ParentWindow.h"

#include <X11/Xlib.h>

namespace
{
// A host's toolkit handles the X errors of the whole process (Xlib's handler is one for all its
// connections): without a window manager, the framework sets properties of atoms that do not
// exist, and Xlib's default handler would end the process.
int ignoreErrors (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

ParentWindow::ParentWindow (int width, int height) : display (XOpenDisplay (nullptr))
{
    if (display == nullptr)
        return;
    XSetErrorHandler (ignoreErrors);
    const int screen = DefaultScreen (display);
    window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, (unsigned) width, (unsigned) height, 0,
                                  BlackPixel (display, screen), BlackPixel (display, screen));
    XMapWindow (display, window);
    XSync (display, False);
}

ParentWindow::~ParentWindow()
{
    if (display == nullptr)
        return;
    if (window != 0)
        XDestroyWindow (display, window);
    XCloseDisplay (display);
}

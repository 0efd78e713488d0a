/*
 * Observes another program's windows from a connection of its own. findTopLevel picks that
 * program's main window by _NET_WM_PID and size, darkShare reads that window's area from the root
 * window's pixels and measures how dark it is, and askToClose sends it the delete message a window
 * manager would. All three use the display opened by the constructor, so callers check isOpen
 * first.
 */
#include "HostWindows.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace
{
// A window that goes while it is looked at must not end the test program.
int ignoreErrors (Display*, XErrorEvent*)
{
    // Returning 0 lets Xlib go on, and the failed request reports failure through its own return
    // value, which the checks below test.
    return 0;
}

bool belongsTo (Display* display, Window window, pid_t program)
{
    const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Reads one 32-bit CARDINAL, which Xlib hands back as a long; a missing property, another type
    // or another pid gives false.
    const bool found = XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                           &remaining, &data)
                           == Success
                       && data != nullptr && format == 32 && count == 1
                       && (pid_t) * reinterpret_cast<unsigned long*> (data) == program;
    if (data != nullptr)
        XFree (data);
    return found;
}
} // namespace

HostWindows::HostWindows() : display (XOpenDisplay (nullptr))
{
    XSetErrorHandler (ignoreErrors);
}

HostWindows::~HostWindows()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

HostWindows::WindowId HostWindows::findTopLevel (pid_t program)
{
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (! XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count))
        return 0;
    int largest = 0;
    // Only direct children of the root are looked at. Among the program's viewable ones the
    // largest area wins, and the strict comparison keeps the first of equal ones.
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, children[i], &attributes) && attributes.map_state == IsViewable
            && attributes.width * attributes.height > largest && belongsTo (display, children[i], program))
        {
            largest = attributes.width * attributes.height;
            found = children[i];
        }
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

double HostWindows::darkShare (WindowId window, int skipTopRows)
{
    XWindowAttributes attributes {};
    if (! XGetWindowAttributes (display, window, &attributes) || attributes.map_state != IsViewable
        || attributes.height <= skipTopRows)
        return 0.0;
    // The screen's own pixels, so that the children of other programs (the plug-in's editor)
    // are seen as they are shown.
    int x = 0, y = 0;
    Window child = 0;
    // The window's point (0, skipTopRows) in root coordinates, where the grab starts.
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, skipTopRows, &x, &y, &child);
    const int width = attributes.width, height = attributes.height - skipTopRows;
    XImage* image = XGetImage (display, DefaultRootWindow (display), x, y, (unsigned) width, (unsigned) height,
                               AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0.0;
    long dark = 0, total = 0;
    // Every second row and column, a quarter of the pixels: a 100x40 area samples 50x20 = 1000.
    for (int row = 0; row < height; row += 2)
        for (int column = 0; column < width; column += 2)
        {
            const unsigned long pixel = XGetPixel (image, column, row);
            const auto red = (pixel & image->red_mask) * 255.0 / (double) image->red_mask;
            const auto green = (pixel & image->green_mask) * 255.0 / (double) image->green_mask;
            const auto blue = (pixel & image->blue_mask) * 255.0 / (double) image->blue_mask;
            // A pixel is dark when its luminance with the 0.299/0.587/0.114 weights falls below 64
            // of 255.
            dark += 0.299 * red + 0.587 * green + 0.114 * blue < 64.0 ? 1 : 0;
            ++total;
        }
    XDestroyImage (image);
    return total > 0 ? (double) dark / (double) total : 0.0;
}

void HostWindows::askToClose (WindowId window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the message goes to the window's creating client; XFlush sends it without
    // waiting for a reply.
    XSendEvent (display, window, False, NoEventMask, &event);
    XFlush (display);
}

#include "support/WindowManager.h"

#include "support/GuiSupport.h"

#include "HangLimit.h"

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
constexpr int startTimeoutMs = 15000;
// How long a window waits for the manager to take it before it is mapped again.
constexpr juce::uint32 remapAfterMs = 1000;
constexpr int pollMs = 5;

Atom atom (Display* display, const char* name)
{
    return XInternAtom (display, name, False);
}

// The windows a property of type WINDOW holds, none if it is not there.
std::vector<Window> windowsIn (Display* display, Window window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<Window> windows;
    if (XGetWindowProperty (display, window, property, 0, 4096, False, XA_WINDOW, &type, &format, &count, &remaining,
                            &data)
            == Success
        && data != nullptr && format == 32)
    {
        const auto* ids = reinterpret_cast<const unsigned long*> (data);
        windows.assign (ids, ids + count);
    }
    if (data != nullptr)
        XFree (data);
    return windows;
}

bool managerRuns (Display* display)
{
    const auto check = windowsIn (display, DefaultRootWindow (display), atom (display, "_NET_SUPPORTING_WM_CHECK"));
    return ! check.empty() && check.front() != 0;
}

bool isManaged (Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty (display, window, atom (display, "WM_STATE"), 0, 1, False, AnyPropertyType, &type, &format,
                        &count, &remaining, &data);
    if (data != nullptr)
        XFree (data);
    return type != 0;
}

// Openbox marks the screen as its own before it takes every window mapped then: one mapped
// in that moment stays unmanaged. Mapped again until the manager takes it.
bool mapUntilManaged (Display* display, Window window)
{
    const auto now = [] { return juce::Time::getMillisecondCounter(); };
    const auto giveUpAt = now() + (juce::uint32) hangLimit.count();
    while (! isManaged (display, window) && now() < giveUpAt)
    {
        XUnmapWindow (display, window);
        XMapWindow (display, window);
        XSync (display, False);
        for (const auto remapAt = now() + remapAfterMs; ! isManaged (display, window) && now() < remapAt;)
            pumpMessages (pollMs);
    }
    return isManaged (display, window);
}

// Whether the manager takes the windows mapped from now on: a window of its own is.
bool managerTakesWindows (Display* display)
{
    const auto probe = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0,
                                            BlackPixel (display, DefaultScreen (display)));
    const bool taken = mapUntilManaged (display, probe);
    XDestroyWindow (display, probe);
    XSync (display, False);
    return taken;
}
} // namespace

WindowManager::WindowManager() : display (XOpenDisplay (nullptr))
{
    if (display == nullptr || ! process.start (juce::StringArray { "openbox", "--sm-disable" }, 0))
        return;
    running = waitUntil ([this] { return managerRuns (display); }, startTimeoutMs) && managerTakesWindows (display);
}

WindowManager::~WindowManager()
{
    if (process.isRunning())
    {
        process.kill();
        process.waitForProcessToFinish (startTimeoutMs);
    }
    if (display == nullptr)
        return;
    // The manager's mark stays on the root when it is killed: a manager started later in this
    // server must not be taken for running before it does.
    XDeleteProperty (display, DefaultRootWindow (display), atom (display, "_NET_SUPPORTING_WM_CHECK"));
    XCloseDisplay (display);
}

WindowManager::WindowId WindowManager::createHostWindow (juce::Rectangle<int> bounds, const juce::String& title)
{
    if (display == nullptr)
        return 0;
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), bounds.getX(), bounds.getY(),
                                             (unsigned int) bounds.getWidth(), (unsigned int) bounds.getHeight(), 0, 0,
                                             BlackPixel (display, DefaultScreen (display)));
    XStoreName (display, window, title.toRawUTF8());
    XSizeHints hints {};
    hints.flags = USPosition | USSize;
    hints.x = bounds.getX();
    hints.y = bounds.getY();
    hints.width = bounds.getWidth();
    hints.height = bounds.getHeight();
    XSetWMNormalHints (display, window, &hints);
    return mapUntilManaged (display, window) ? window : 0;
}

void WindowManager::destroyHostWindow (WindowId window)
{
    if (display == nullptr || window == 0)
        return;
    XDestroyWindow (display, window);
    XSync (display, False);
}

WindowManager::WindowId WindowManager::transientFor (WindowId window)
{
    Window owner = 0;
    if (display == nullptr || XGetTransientForHint (display, window, &owner) == 0)
        return 0;
    return owner;
}

std::vector<WindowManager::WindowId> WindowManager::stacking()
{
    if (display == nullptr)
        return {};
    const auto windows = windowsIn (display, DefaultRootWindow (display), atom (display, "_NET_CLIENT_LIST_STACKING"));
    return { windows.begin(), windows.end() };
}

bool WindowManager::activate (WindowId window)
{
    if (display == nullptr)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom (display, "_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager or task bar, which the window manager obeys
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync (display, False);
    return waitUntil ([&] {
        const auto order = stacking();
        const auto at = std::find (order.begin(), order.end(), window);
        return at != order.end()
               && std::all_of (at + 1, order.end(), [&] (WindowId above) { return transientFor (above) == window; });
    });
}

bool WindowManager::minimise (WindowId window)
{
    if (display == nullptr)
        return false;
    XIconifyWindow (display, window, DefaultScreen (display));
    XSync (display, False);
    return waitUntil ([&] {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state != IsViewable;
    });
}

void WindowManager::move (WindowId window, juce::Point<int> topLeft)
{
    if (display == nullptr)
        return;
    XMoveWindow (display, window, topLeft.x, topLeft.y);
    XSync (display, False);
    // The manager moves it when it gets to the request: waited for here, without running the
    // test's message loop, so that nothing of the program's moves the window meanwhile.
    const auto isThere = [&] {
        int x = 0, y = 0;
        Window child = 0;
        return XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) != 0
               && juce::Point<int> (x, y) == topLeft;
    };
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) hangLimit.count();
    while (! isThere() && juce::Time::getMillisecondCounter() < giveUpAt)
        juce::Thread::sleep (pollMs);
}

WindowManager::WindowId WindowManager::windowOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr ? (WindowId) peer->getNativeHandle() : 0;
}

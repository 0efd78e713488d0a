// The framework's X11 declarations are needed here only; X11's macros stay out of every
// other file. Defined before anything includes the framework's module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "shared/BoxOwnerWindow.h"

#include "shared/FrameworkDisplay.h"
#include "shared/XErrorTrap.h"
#include "shared/XEventBacklog.h"

namespace
{
// Windows nest only a few levels deep, even in a host that embeds the editor in frames of
// its own; a tree that would not end is not walked for ever.
constexpr int maxAncestors = 64;
// The state change a client asks of the window manager (EWMH's _NET_WM_STATE message).
constexpr long addState = 1;
constexpr long fromApplication = 1;

struct Connection
{
    ::Display* display = nullptr;
    juce::X11Symbols* x11 = nullptr;
};

Connection connection()
{
    auto* display = FrameworkDisplay::ifOpen();
    return { display, display != nullptr ? juce::X11Symbols::getInstance() : nullptr };
}

::Window windowOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr ? (::Window) peer->getNativeHandle() : 0;
}

bool hasProperty (const Connection& x, ::Window window, ::Atom property)
{
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const auto status = x.x11->xGetWindowProperty (x.display, window, property, 0, 0, False, AnyPropertyType, &type,
                                                   &format, &count, &remaining, &data);
    if (data != nullptr)
        x.x11->xFree (data);
    return status == Success && type != 0;
}

// The window manager marks each top-level window it manages with WM_STATE; with no window
// manager, the top-level window is the one right below the root.
::Window topLevelAbove (const Connection& x, ::Window window)
{
    const auto managed = x.x11->xInternAtom (x.display, "WM_STATE", True);
    for (int level = 0; level < maxAncestors; ++level)
    {
        if (managed != 0 && hasProperty (x, window, managed))
            return window;
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int childCount = 0;
        if (x.x11->xQueryTree (x.display, window, &root, &parent, &children, &childCount) == 0)
            return 0;
        if (children != nullptr)
            x.x11->xFree (children);
        if (parent == 0 || parent == root)
            return window;
        window = parent;
    }
    return 0;
}

// The top-level window that holds the component's window, 0 where there is none.
::Window topLevelHolding (const Connection& x, juce::Component& component)
{
    const auto window = windowOf (component);
    if (window == 0)
        return 0;

    ::Window topLevel = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        // A host may destroy its windows, and the editor's with them, while they are walked.
        XErrorTrap trap (x.display);
        topLevel = topLevelAbove (x, window);
        if (trap.anyErrorSoFar())
            topLevel = 0;
    }
    // The replies may have brought events along into Xlib's queue, where the framework's loop
    // would leave them: handed on from the loop, not from inside the caller.
    juce::MessageManager::callAsync ([] { XEventBacklog::dispatch(); });
    return topLevel;
}
} // namespace

void BoxOwnerWindow::tie (juce::Component& box, juce::Component& owner)
{
    const auto x = connection();
    const auto boxWindow = windowOf (box);
    if (x.display == nullptr || boxWindow == 0)
        return;
    const auto ownerWindow = topLevelHolding (x, owner);
    if (ownerWindow == 0 || ownerWindow == boxWindow)
        return;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    x.x11->xChangeProperty (x.display, boxWindow, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*> (&ownerWindow), 1);

    // Modal to that window: a window manager raises the window with the box and gives the
    // box the keyboard when the window is clicked, as the framework blocks the editor.
    const auto state = x.x11->xInternAtom (x.display, "_NET_WM_STATE", False);
    const auto modal = x.x11->xInternAtom (x.display, "_NET_WM_STATE_MODAL", False);
    if (! box.isVisible())
    {
        // Read by the window manager when the box is shown.
        x.x11->xChangeProperty (x.display, boxWindow, state, XA_ATOM, 32, PropModeAppend,
                                reinterpret_cast<const unsigned char*> (&modal), 1);
    }
    else
    {
        // Shown already: the window manager owns the property and is asked instead.
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = boxWindow;
        event.xclient.message_type = state;
        event.xclient.format = 32;
        event.xclient.data.l[0] = addState;
        event.xclient.data.l[1] = (long) modal;
        event.xclient.data.l[3] = fromApplication;
        x.x11->xSendEvent (x.display, x.x11->xDefaultRootWindow (x.display), False,
                           SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    x.x11->xFlush (x.display);
}

/*
 * Reaches into the framework's own X connection to put an expose event back on Xlib's queue and to
 * count queued events, both under the framework's X lock.
 */
#include "support/XlibQueue.h"

// The framework's X11 declarations (its display and its run-time loaded Xlib) are needed
// here only.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

namespace
{
::Display* frameworkDisplay()
{
    // Null until the framework has made its window system, so no connection is opened just to ask.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace

namespace XlibQueue
{
bool putBackExpose (juce::Component& component)
{
    auto* display = frameworkDisplay();
    auto* peer = component.getPeer();
    if (display == nullptr || peer == nullptr)
        return false;

    XEvent event {};
    event.xexpose.type = Expose;
    event.xexpose.display = display;
    // The expose covers the whole window from (0, 0); its window is the peer's native X window.
    event.xexpose.window = (::Window) peer->getNativeHandle();
    event.xexpose.width = peer->getBounds().getWidth();
    event.xexpose.height = peer->getBounds().getHeight();
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    XPutBackEvent (display, &event);
    return true;
}

int waitingEvents()
{
    auto* display = frameworkDisplay();
    if (display == nullptr)
        return 0;
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    return XEventsQueued (display, QueuedAlready);
}
} // namespace XlibQueue

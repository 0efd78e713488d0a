// The framework's X11 declarations are needed here only; X11's macros stay out of every
// other file. Defined before anything includes the framework's module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "shared/WindowOnScreen.h"

#include "shared/FrameworkDisplay.h"
#include "shared/XErrorTrap.h"
#include "shared/XEventBacklog.h"

juce::Rectangle<int> WindowOnScreen::boundsOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* display = FrameworkDisplay::ifOpen();
    if (peer == nullptr || display == nullptr)
        return component.getScreenBounds();

    auto* x11 = juce::X11Symbols::getInstance();
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    bool known = false;
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        // An editor's window goes with the host's window that holds it, whenever the host
        // destroys that.
        XErrorTrap trap (display);
        known = x11->xTranslateCoordinates (display, (::Window) peer->getNativeHandle(),
                                            x11->xDefaultRootWindow (display), 0, 0, &rootX, &rootY, &child)
                != 0;
    }
    // The reply may have brought events along into Xlib's queue, where the framework's loop
    // would leave them: handed on from the loop, not from inside the caller.
    juce::MessageManager::callAsync ([] { XEventBacklog::dispatch(); });
    if (! known)
        return component.getScreenBounds();

    const auto origin = juce::Desktop::getInstance().getDisplays().physicalToLogical (juce::Point<int> (rootX, rootY));
    return peer->getComponent().getLocalArea (&component, component.getLocalBounds()) + origin;
}

void WindowOnScreen::moveTo (juce::Component& component, juce::Rectangle<int> bounds)
{
    auto* peer = component.getPeer();
    auto* display = FrameworkDisplay::ifOpen();
    if (peer == nullptr || display == nullptr || &peer->getComponent() != &component)
        return;

    const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical (bounds);
    // As the framework moves a window: a frame of the window manager's own lies around it.
    juce::BorderSize<int> frame;
    if (const auto& frameSize = peer->getFrameSizeIfPresent())
        frame = frameSize->multipliedBy (peer->getPlatformScaleFactor());

    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    x11->xMoveResizeWindow (display, (::Window) peer->getNativeHandle(), physical.getX() - frame.getLeft(),
                            physical.getY() - frame.getTop(), (unsigned int) juce::jmax (1, physical.getWidth()),
                            (unsigned int) juce::jmax (1, physical.getHeight()));
    x11->xFlush (display);
}

#include "shared/XEventBacklog.h"

// The framework's X11 declarations are needed here only; X11's macros stay out of every
// other file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "shared/FrameworkDisplay.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

void XEventBacklog::dispatch()
{
    auto* display = FrameworkDisplay::ifOpen();
    if (display == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    int waiting = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        waiting = x11->xEventsQueued (display, QueuedAlready);
    }
    if (waiting <= 0)
        return;

    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x11->xConnectionNumber (display));
}

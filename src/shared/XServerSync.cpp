#include "shared/XServerSync.h"

// The framework's X11 declarations are needed here only; X11's macros stay out of every
// other file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "shared/FrameworkDisplay.h"

void XServerSync::waitForServer()
{
    auto* display = FrameworkDisplay::ifOpen();
    if (display == nullptr)
        return;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    juce::X11Symbols::getInstance()->xSync (display, False);
}

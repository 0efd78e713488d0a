#include "shared/FrameworkDisplay.h"

// The framework's X11 declarations are needed here only; X11's macros stay out of every
// other file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

::Display* FrameworkDisplay::ifOpen()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

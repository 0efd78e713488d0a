// The framework's X11 declarations are needed here only; X11's macros stay out of every
// other file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "shared/XErrorTrap.h"

namespace
{
std::mutex trapInUse;

// Read by the handler, which Xlib calls from inside a request on the trapping thread.
::Display* trappedDisplay = nullptr;
bool trappedAnError = false;
XErrorHandler handlerBefore = nullptr;

int holdOrPassOn (::Display* display, XErrorEvent* error)
{
    if (display == trappedDisplay)
    {
        trappedAnError = true;
        return 0;
    }
    return handlerBefore != nullptr ? handlerBefore (display, error) : 0;
}
} // namespace

XErrorTrap::XErrorTrap (::Display* displayToTrap) : display (displayToTrap), onlyTrap (trapInUse)
{
    auto* x11 = juce::X11Symbols::getInstance();
    // Errors of requests made before the trap are not its own.
    x11->xSync (display, False);
    trappedDisplay = display;
    trappedAnError = false;
    handlerBefore = x11->xSetErrorHandler (holdOrPassOn);
}

XErrorTrap::~XErrorTrap()
{
    auto* x11 = juce::X11Symbols::getInstance();
    x11->xSync (display, False);
    x11->xSetErrorHandler (handlerBefore);
    trappedDisplay = nullptr;
    handlerBefore = nullptr;
}

bool XErrorTrap::anyErrorSoFar()
{
    juce::X11Symbols::getInstance()->xSync (display, False);
    return trappedAnError;
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where a component's window is on screen now. The framework learns where an embedded window
// (an editor inside a plug-in host's window) lies only from events that come to it: after
// the host moved its window, it keeps the old place until the next mouse event over it, and
// all embedded windows of the process share what it learnt last. Message thread.
namespace WindowOnScreen
{
// The component's bounds on screen, in logical pixels, from where the X server has its
// window; the framework's own idea where the X server cannot say.
juce::Rectangle<int> boundsOf (juce::Component& component);

// Asks the X server (and through it the window manager) to put the component's own window
// at these screen bounds, in logical pixels, even where the framework believes it lies there
// already: a window manager may have put it elsewhere without the framework learning of it.
// Nothing happens to a component without a window of its own on an X display.
void moveTo (juce::Component& component, juce::Rectangle<int> bounds);
} // namespace WindowOnScreen

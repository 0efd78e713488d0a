#pragma once

#include <juce_graphics/juce_graphics.h>

// The X server the GUI tests run in (see scripts/in-xvfb.sh).
namespace XScreen
{
// Creates the window-manager atoms that JUCE only looks up: without a window manager they
// do not exist, and a window that sets one of its properties dies with BadAtom (JUCE
// installs its X error handler only in applications). The server keeps them (-noreset).
bool internWindowManagerAtoms();

// Moves the real pointer to the screen's bottom-right corner, away from the test windows:
// a window that appears under the pointer gets an enter event, which would move JUCE's
// mouse to wherever the pointer is, behind a test's back.
void parkPointer();

// The X screen's own pixels in the given screen area (the whole screen when it is empty),
// OpenGL content and pop-up windows included. An invalid image when there is no display.
juce::Image capture (juce::Rectangle<int> area = {});

// The screen's size in pixels, empty when there is no display.
juce::Rectangle<int> bounds();
} // namespace XScreen

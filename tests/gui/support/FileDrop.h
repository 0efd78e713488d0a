#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

// Drops files on a window as a file manager does, through the X server's drag-and-drop
// protocol (XDND): a source window of the test's own offers a "text/uri-list", and the
// framework's own X11 drop code takes it. Xlib stays out of this header (its macros clash
// with the test framework's names).
namespace FileDrop
{
// Drops the URI list (lines of "file:///..." with their escapes, as a file manager sends
// them) on the window that shows target, at the given point of the screen; true once the
// window said the drop was finished.
bool dropUriList (juce::Component& target, juce::Point<int> screenPosition, const std::string& uriList);
} // namespace FileDrop

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Ties a box window (a question, the save box, a file box) to the window of the editor that
// opened it, so that the window manager keeps the box over that window and never behind it:
// raised, the window brings the box along, and the box comes up only with its own window,
// never over another editor's. In a plug-in host the editor's window is a child of the host's
// window, reparented into it: the box belongs to the host's top-level window that holds the
// editor. Message thread.
namespace BoxOwnerWindow
{
// Marks box's window transient for, and modal to, the top-level window that holds owner.
// Nothing happens while either has no window of its own on an X display.
void tie (juce::Component& box, juce::Component& owner);
} // namespace BoxOwnerWindow

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pop-up list a selector opens: a window of its own on the desktop.
namespace PopupList
{
// The open list, or null.
juce::Component* open();

// Waits until a list is open (or none is) and returns the open one.
juce::Component* waitFor (bool shouldBeOpen);

// The list's rows, top to bottom.
juce::Array<juce::Component*> rows (juce::Component& list);

// Opens the box's list with a click through its window and chooses row index as a person
// does (the list takes no choice in its first quarter second). False when no list opened
// or it has no such row.
bool choose (juce::ComboBox& box, int index);
} // namespace PopupList

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pop-up list of a combo box, which opens as a window of its own.
namespace PopupList
{
// The open list, or null.
juce::Component* open();

// Waits until a list is open (or none is, when open is false); returns the open list.
juce::Component* waitFor (bool open);

// The list's rows, top to bottom.
juce::Array<juce::Component*> rows (juce::Component& list);

// Opens the box's list with a click through its window, waits out the quarter second in
// which the list takes no choice, and clicks the row that shows text. False when the list
// did not open or holds no such row.
bool choose (juce::ComboBox& box, const juce::String& text);
} // namespace PopupList

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Asks for one file to open through the framework's chooser: in the desktop's dialog where a
// dialog program answers, else in the framework's own box (the program's checked copy of it
// opens what its field names). That box opens over the owner's window, within the display
// that shows it, and stays with that window (BoxOwnerWindow). Message thread.
namespace OpenFileBox
{
// As chooser.launchAsync for one file to open; owner may be null (the box then opens in the
// middle of the screen, tied to nothing).
void launch (juce::FileChooser& chooser, juce::Component* owner,
             std::function<void (const juce::FileChooser&)> onFinished);
} // namespace OpenFileBox

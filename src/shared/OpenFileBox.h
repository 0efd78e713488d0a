#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Opens the framework's chooser for one file, to open or to save, in the framework's own box,
// never a desktop dialog program's (the build turns those off): the program's checked copy of
// the box takes what its field names, checks every folder it enters, and asks before a file is
// overwritten as the program's questions ask. That box opens over the owner's window, within
// the display that shows it, and stays with that window (BoxPlacement). The chooser's first
// file or folder is the caller's to check (FirstFolder). Message thread.
namespace OpenFileBox
{
// As chooser.launchAsync (flags, onFinished); owner may be null (the box then opens in the
// middle of the screen, tied to nothing).
void launch (juce::FileChooser& chooser, int flags, juce::Component* owner,
             std::function<void (const juce::FileChooser&)> onFinished);
} // namespace OpenFileBox

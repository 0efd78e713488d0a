#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The folder a file box's browser shows, checked wherever it changes: the path typed into the
// box's path field ("~" too), a folder double-clicked, the parent button, the places list. The
// framework's string code cuts a path that is not strict UTF-8 in the wrong place, so that the
// box listed and handed on files beside the folder meant (a home folder "k.wav\xF0" showed the
// file "k.wav" beside it). Such a folder is not entered; the browser keeps why with it, and the
// box around it says so under its title. Message thread.
namespace BoxFolder
{
// Why the browser may not show folder: its path is not strict UTF-8. Empty when it may.
juce::String whyNotShown (const juce::File& folder);

// A path typed into the path field: a full path, or one that begins with "~" (the home folder,
// "~name" another user's), which is read from the bytes of that folder's path, never from a
// string of the framework's. Invalid, with the reason, where that path is not strict UTF-8 or
// the user is unknown.
struct Typed
{
    juce::File path;
    juce::String whyNot;
};
Typed fromTyped (const juce::String& text);

// Why the browser last refused a folder (empty: it entered the last one it was asked to show),
// kept with it for the box around it to show.
void keepRefusal (juce::FileBrowserComponent& browser, const juce::String& why);
juce::String refusalOf (const juce::FileBrowserComponent& browser);
} // namespace BoxFolder

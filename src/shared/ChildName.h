#pragma once

#include <juce_core/juce_core.h>

// A name the user types or a file carries, taken as the name of one file or folder inside a
// folder. juce::File::getChildFile reads a path instead: a leading "~" there is a home folder,
// "." and ".." are steps and "/" leads into a sub-folder or to the file system's root, so that
// "~Lead" would leave the folder it was typed in.
namespace ChildName
{
// The most bytes of UTF-8 in the name of one file or folder.
constexpr int maxBytes = 255;

// The child of folder that bears exactly this name, whatever its first character; an invalid
// file (juce::File()) for what is no single name: empty, "." or "..", or holding a "/".
juce::File join (const juce::File& folder, const juce::String& name);

// Why the name would not be kept as it stands, as one name that lists show and loads and
// deletes find again (it holds a separator, a control character, only spaces, is "." or "..",
// or exceeds maxNameBytes of UTF-8); empty when it would. The reason is a sentence about
// subject ("A preset name").
juce::String whyRefused (const juce::String& name, const juce::String& subject, int maxNameBytes);
} // namespace ChildName

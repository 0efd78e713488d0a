/*
 * Validates single file or folder names. join returns an invalid file for anything that is not one
 * name, and otherwise appends the name to the folder's own path. whyRefused tests a fixed sequence
 * of rules and returns a sentence about the first rule the name breaks, or an empty string when it
 * breaks none.
 */
#include "shared/ChildName.h"

namespace
{
bool hasControlCharacter (const juce::String& text)
{
    // Counts characters below space, and DEL (0x7f), as control characters.
    for (auto c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

bool isDotStep (const juce::String& name)
{
    return name == "." || name == "..";
}
} // namespace

juce::File ChildName::join (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || name.isEmpty() || isDotStep (name)
        || name.containsChar (juce::File::getSeparatorChar()))
        return {};

    // The folder's own path with the name after it: nothing in the name is read as a path.
    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
}

juce::String ChildName::whyRefused (const juce::String& name, const juce::String& subject, int maxNameBytes)
{
    // Only spaces, such as "   ", is refused. A name like " a " passes this check.
    if (name.trim().isEmpty())
        return subject + " needs at least one character other than spaces.";
    if (isDotStep (name))
        return subject + " cannot be \".\" or \"..\": they stand for the folder itself and the one above it.";
    if (name.containsChar ('/'))
        return subject + " cannot contain \"/\", which separates folders.";
    // Other systems separate folders with it: the program never takes it as part of a name.
    if (name.containsChar ('\\'))
        return subject + " cannot contain \"\\\", which separates folders on other systems: " + name.quoted()
               + " would be one that can't be loaded.";
    if (hasControlCharacter (name))
        return subject + " cannot contain control characters (tabs, line breaks).";

    // Counts UTF-8 bytes, not characters. With a limit of 255, 128 copies of "é" (two bytes each)
    // give 256 bytes and are refused.
    const auto bytes = (int) name.getNumBytesAsUTF8();
    if (bytes > maxNameBytes)
        return "The name is too long for a file name: " + subject.substring (0, 1).toLowerCase() + subject.substring (1)
               + " can have at most " + juce::String (maxNameBytes) + " bytes (this one has " + juce::String (bytes)
               + "; a letter outside plain ASCII takes two to four).";
    return {};
}

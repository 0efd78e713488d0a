#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The user's home folder, where presets and the standalone program's settings are kept, checked
// as bytes before any path is made of it. The framework reads it from HOME (else the password
// entry) straight into a string; a name that is not strict UTF-8 (a Latin-1 "Caf\xE9") is then
// cut in the wrong place, so that folders and files would be made, and settings written, at a
// path that is not the user's.
namespace HomeFolder
{
// True when the home folder's path is strict UTF-8, so that paths made of it are the ones meant.
bool isUsable();

// The bytes of the home folder's path as the framework finds it (HOME, else the password
// entry); empty when there is none. Never a string of the framework's unchecked.
std::string pathBytes();

// The home folder's path for the user to read, every byte that is not UTF-8 shown as U+FFFD.
juce::String shownPath();

// What the user is told at start while the home folder is not usable: a title and a message,
// the same wherever it is said, so that it shows once. Empty when it is usable.
juce::String whyNothingKept();
extern const juce::String nothingKeptTitle;
} // namespace HomeFolder

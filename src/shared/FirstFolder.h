#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Where a file box opens. The framework's file box hands what is chosen on through a URL, and
// its string code cuts a path that is not strict UTF-8 in the wrong place: a box opened in such
// a folder (a home folder named in Latin-1, a folder below it) showed rows of other files and
// wrote or read files elsewhere than the one named. Every folder a box opens at is checked as
// bytes first: one that is not strict UTF-8, or is not there, gives way to the nearest folder
// above it that is, or to the root.
namespace FirstFolder
{
// The folder at pathBytes, or the nearest folder above it whose path is strict UTF-8.
juce::File nearest (const std::string& pathBytes);

// A box that opens on a file: the file itself when its path is strict UTF-8 and its folder is
// there, else the nearest folder above it that is.
juce::File forFile (const juce::File& file);

// The home folder, and the user's documents folder, or the nearest folders above them that
// will do.
juce::File home();
juce::File documents();
} // namespace FirstFolder

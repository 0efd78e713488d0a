#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Reads a file from outside (a preset, the factory marker, a settings file) in bounded time
// and memory: only a regular file of at most maxBytes, opened without blocking, so that a
// pipe, a device or a folder put in its place can neither hold the caller nor fill memory.
namespace RegularFile
{
// The file's bytes into out. A refusal says why, as a sentence part for the user ("it is
// not a regular file"), and leaves out untouched.
juce::Result read (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& out);

// "it is larger than 1 MiB": the refusal of a file past maxBytes.
juce::String tooLarge (std::size_t maxBytes);
} // namespace RegularFile

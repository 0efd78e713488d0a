#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// The framework's memory-block text form of binary payloads, as stored in presets and
// plug-in states: the decimal byte count, a ".", then one character per 6 bits of the
// data read as one little-endian bit string, from the alphabet
// ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+".
namespace MemoryBase64
{
juce::String encode (const void* data, std::size_t numBytes);

// Number of characters after the "." for a payload of numBytes bytes.
constexpr std::size_t encodedLength (std::size_t numBytes)
{
    return (8 * numBytes + 5) / 6;
}

// Decodes a payload of exactly numBytes bytes into dest. The text is checked in full
// before anything is written: the declared count must equal numBytes, exactly
// encodedLength (numBytes) characters must follow the "." and every one of them must
// belong to the alphabet. On any mismatch returns false and leaves dest untouched, so
// outside input can neither make us allocate nor pass for a valid payload.
bool decodeExact (const juce::String& text, void* dest, std::size_t numBytes);

// Decodes a text from outside (a host's state string, a stored setting) of at most maxBytes
// bytes into out. Unlike the framework's decoder, which allocates whatever count the text
// declares, the declared count is checked against maxBytes and against the number of
// characters that follow before anything is allocated, and every character is checked.
// A refusal says why and leaves out untouched.
juce::Result decode (const char* text, std::size_t length, std::size_t maxBytes, juce::MemoryBlock& out);
} // namespace MemoryBase64

#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The framework's binary wrapper around a state's text, as hosts store it: a magic number,
// the text's length, the text and a closing NUL.
inline juce::MemoryBlock wrappedState (const std::string& text)
{
    constexpr int magicNumber = 0x21324356;
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (magicNumber);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.flush();
    return block;
}

#pragma once

#include <juce_core/juce_core.h>

// The framework's binary wrapper around a state's text, as hosts store it: a magic number,
// the text's length, the text and a closing NUL.
inline juce::MemoryBlock wrappedState (const juce::String& text)
{
    constexpr int magicNumber = 0x21324356;
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (magicNumber);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    out.flush();
    return block;
}

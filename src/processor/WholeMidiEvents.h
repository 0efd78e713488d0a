#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The host's MIDI as the engine may read it. The framework's messages keep a few bytes
// inline and leave those an event does not have unset, and its readers (note number,
// velocity, bend, controller value) take them on trust: an event cut short by a faulty
// controller or a host that forwards what it gets would play whatever those bytes held.
// Only whole events pass: a status byte followed by every data byte it needs (bytes after
// those are never read and do no harm), or a system-exclusive message from its start to its
// end. Bytes without a status of their own (running status) are dropped, not guessed at.
// Audio thread: the copy is made in one pass into a buffer reserved once, and never grows:
// a whole event that no longer fits in it is dropped (and later ones that still fit kept),
// for growing it would allocate.
class WholeMidiEvents
{
public:
    // As much MIDI as a host's event port of 64 KiB can bring in one block (an event takes
    // more room there than here), eight times what the LV2 wrapper reserves for its own buffer.
    static constexpr int reservedBytes = 64 * 1024;

    WholeMidiEvents();

    // `midi` itself when every event in it is whole, else a copy of it without the others.
    const juce::MidiBuffer& of (const juce::MidiBuffer& midi);

    static bool isWhole (const juce::uint8* data, int numBytes) noexcept;

private:
    // Adds a whole event after the others, if it fits in what is reserved.
    void append (const juce::MidiMessageMetadata& event) noexcept;

    juce::MidiBuffer kept;
};

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The host's MIDI as the engine may read it. The framework's messages keep a few bytes
// inline and leave those an event does not have unset, and its readers (note number,
// velocity, bend, controller value) take them on trust: an event cut short by a faulty
// controller or a host that forwards what it gets would play whatever those bytes held.
// Only whole events pass: a status byte followed by every data byte it needs (bytes after
// those are never read and do no harm), or a system-exclusive message from its start to its
// end. Bytes without a status of their own (running status) are dropped, not guessed at.
// Audio thread: nothing is allocated while a block's whole events fit in what is reserved.
class WholeMidiEvents
{
public:
    WholeMidiEvents();

    // `midi` itself when every event in it is whole, else a copy of it without the others.
    const juce::MidiBuffer& of (const juce::MidiBuffer& midi);

    static bool isWhole (const juce::uint8* data, int numBytes) noexcept;

private:
    juce::MidiBuffer kept;
};

#include "processor/WholeMidiEvents.h"

#include <algorithm>

namespace
{
constexpr juce::uint8 firstStatusByte = 0x80;
constexpr juce::uint8 sysExStart = 0xf0;
constexpr juce::uint8 sysExEnd = 0xf7;

// What the buffer stores before each event's bytes: its sample position and its size.
constexpr int eventHeaderBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16));

bool isDataByte (juce::uint8 byte) noexcept
{
    return byte < firstStatusByte;
}
} // namespace

WholeMidiEvents::WholeMidiEvents()
{
    kept.ensureSize ((std::size_t) reservedBytes);
}

bool WholeMidiEvents::isWhole (const juce::uint8* data, int numBytes) noexcept
{
    if (data == nullptr || numBytes < 1 || isDataByte (data[0]))
        return false;

    // The bytes after the status that must all be data bytes: a status byte among them means
    // the event was cut short there.
    int dataEnd = 0;
    if (data[0] == sysExStart)
    {
        if (numBytes < 2 || data[numBytes - 1] != sysExEnd)
            return false;
        dataEnd = numBytes - 1;
    }
    else if (data[0] == sysExEnd)
    {
        return false; // the end of a message whose start is not here
    }
    else
    {
        dataEnd = juce::MidiMessage::getMessageLengthFromFirstByte (data[0]);
        if (numBytes < dataEnd)
            return false;
    }
    return std::all_of (data + 1, data + dataEnd, isDataByte);
}

const juce::MidiBuffer& WholeMidiEvents::of (const juce::MidiBuffer& midi)
{
    const auto cut = [] (const juce::MidiMessageMetadata& event) { return ! isWhole (event.data, event.numBytes); };
    if (std::none_of (midi.begin(), midi.end(), cut))
        return midi;

    kept.clear();
    for (const auto event : midi)
        if (! cut (event))
            append (event);
    return kept;
}

void WholeMidiEvents::append (const juce::MidiMessageMetadata& event) noexcept
{
    // The framework's own adding looks for the place from the start each time; the events
    // come in order, so each belongs at the end, where its stored form is copied as it is.
    const int bytes = eventHeaderBytes + event.numBytes;
    if (kept.data.size() + bytes > reservedBytes)
        return;
    kept.data.addArray (event.data - eventHeaderBytes, bytes);
}

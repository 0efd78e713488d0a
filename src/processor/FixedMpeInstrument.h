#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

// JUCE's MPE instrument with its playing notes kept in storage fixed at construction.
//
// juce::MPEInstrument keeps them in a juce::Array that mallocs on a note-on and reallocs or
// frees on every note-off, pedal release and releaseAllNotes: heap traffic on the audio
// thread for every note. This class takes over all of the note handling (every virtual
// operation) and keeps one slot for each MIDI channel and key, so it can hold every note
// that MIDI can have sounding at once and never needs more room. The zone layout, the
// legacy mode and the 14-bit pressure and timbre registers stay in the base class, which
// still parses the MIDI and calls the operations below.
//
// The base class's own note list stays empty, and the framework's synthesiser hears of
// notes through the one listener given with setListener. The framework paths that still
// end in the base class's releaseAllNotes are followed: a change of the zone layout or the
// legacy settings releases the notes held here (setting the layout it already has releases
// nothing, where JUCE's instrument would release every note), and for the synthesiser's
// turnOffAllVoices and sample-rate change the owner calls releaseAllNotes of this class.
//
// The note-reading operations below hide the base class's ones of the same name, which
// would read its empty list: call them through this type.
class FixedMpeInstrument : public juce::MPEInstrument
{
public:
    static constexpr int numChannels = 16;
    static constexpr int numKeys = 128;
    static constexpr int capacity = numChannels * numKeys;

    FixedMpeInstrument();
    ~FixedMpeInstrument() override;

    // The one listener that hears of note changes (the synthesiser). Set before the first
    // MIDI arrives; not owned.
    void setListener (Listener* newListener) noexcept { listener = newListener; }

    void processNextMidiEvent (const juce::MidiMessage& message) override;
    void noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOnVelocity) override;
    void noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOffVelocity) override;
    void pitchbend (int midiChannel, juce::MPEValue value) override;
    void pressure (int midiChannel, juce::MPEValue value) override;
    void timbre (int midiChannel, juce::MPEValue value) override;
    void polyAftertouch (int midiChannel, int midiNoteNumber, juce::MPEValue value) override;
    void sustainPedal (int midiChannel, bool isDown) override;
    void sostenutoPedal (int midiChannel, bool isDown) override;

    // Newest first, each note is released and reported, then forgotten.
    void releaseAllNotes();

    void setPressureTrackingMode (TrackingMode modeToUse);
    void setPitchbendTrackingMode (TrackingMode modeToUse);
    void setTimbreTrackingMode (TrackingMode modeToUse);

    int getNumPlayingNotes() const noexcept;
    // By index, oldest first, as the base class orders them.
    juce::MPENote getNote (int index) const noexcept;
    juce::MPENote getNote (int midiChannel, int midiNoteNumber) const noexcept;
    juce::MPENote getNoteWithID (juce::uint16 noteID) const noexcept;
    juce::MPENote getMostRecentNote (int midiChannel) const noexcept;
    juce::MPENote getMostRecentNoteOtherThan (juce::MPENote otherThanThisNote) const noexcept;

private:
    struct Dimension
    {
        TrackingMode trackingMode = lastNotePlayedOnChannel;
        std::array<juce::MPEValue, numChannels> lastValueReceivedOnChannel {};
        juce::MPEValue juce::MPENote::*value = nullptr;
        void (Listener::*changed) (juce::MPENote) = nullptr;
    };

    // Releases the notes held here whenever the base class changes its zone layout or
    // legacy settings (it released its own, empty, list just before).
    struct LayoutWatcher : Listener
    {
        explicit LayoutWatcher (FixedMpeInstrument& owner) : instrument (owner) {}
        void zoneLayoutChanged() override { instrument.releaseAllNotes(); }
        FixedMpeInstrument& instrument;
    };

    static int slotOf (int midiChannel, int midiNoteNumber) noexcept;
    juce::MPENote* find (int midiChannel, int midiNoteNumber) noexcept;
    const juce::MPENote* find (int midiChannel, int midiNoteNumber) const noexcept;
    juce::MPENote& playing (int index) noexcept { return notes[order[(size_t) index]]; }
    const juce::MPENote& playing (int index) const noexcept { return notes[order[(size_t) index]]; }
    void add (const juce::MPENote& note) noexcept;
    void remove (const juce::MPENote& note) noexcept;
    // Reports the note released and forgets it.
    void release (juce::MPENote& note);

    const juce::MPENote* lastNotePlayed (int midiChannel) const noexcept;
    const juce::MPENote* lowestOrHighestNote (int midiChannel, bool highest) const noexcept;
    juce::MPENote* trackedNote (int midiChannel, TrackingMode mode) noexcept;
    juce::MPEValue initialValueForNewNote (int midiChannel, const Dimension& dimension) const noexcept;
    void resetChannelValues (int midiChannel) noexcept;

    void updateDimension (int midiChannel, Dimension& dimension, juce::MPEValue value);
    void updateDimensionMaster (bool isLowerZone, Dimension& dimension, juce::MPEValue value);
    void updateDimensionForNote (juce::MPENote& note, Dimension& dimension, juce::MPEValue value);
    void updateNoteTotalPitchbend (juce::MPENote& note) const noexcept;
    void handleSustainOrSostenuto (int midiChannel, bool isDown, bool isSostenuto);
    void releaseNotesOfChannelOrZone (int midiChannel);
    void tell (void (Listener::*callback) (juce::MPENote), const juce::MPENote& note);

    // One slot per channel and key (an invalid note when that key does not play), and the
    // slots in use in the order their notes started, newest last.
    std::array<juce::MPENote, capacity> notes {};
    std::array<std::uint16_t, capacity> order {};
    int numPlaying = 0;

    Dimension pitchbendDimension, pressureDimension, timbreDimension;
    std::array<bool, numChannels> isMemberChannelSustained {};

    Listener* listener = nullptr;
    LayoutWatcher layoutWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FixedMpeInstrument)
};

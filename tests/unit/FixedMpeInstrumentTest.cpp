#include "AllocationCounter.h"

#include "processor/FixedMpeInstrument.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

// The fixed-storage instrument must do exactly what JUCE's own does with the same MIDI:
// the same callbacks with the same notes, in the same order, and the same notes held.
namespace
{
// The framework's instrument leaves a note's total bend unset when the note starts outside
// every zone (ours starts it unbent); such notes are noted by their id as they are added, and
// their totals are not compared.
using UnsetTotals = std::set<int>;

std::string describe (const juce::MPENote& n, const UnsetTotals& unsetTotals)
{
    if (! n.isValid())
        return "none"; // its total bend is left uninitialised
    const auto total = unsetTotals.count (n.noteID) > 0 ? juce::String ("unset")
                                                         : juce::String::formatted ("%.4f", n.totalPitchbendInSemitones);
    return (juce::String::formatted ("ch%d key%d id%d state%d on%d off%d bend%d press%d timbre%d total",
                                     (int) n.midiChannel, (int) n.initialNote, (int) n.noteID, (int) n.keyState,
                                     n.noteOnVelocity.as14BitInt(), n.noteOffVelocity.as14BitInt(),
                                     n.pitchbend.as14BitInt(), n.pressure.as14BitInt(), n.timbre.as14BitInt())
            + total)
        .toStdString();
}

bool liesInAZone (const juce::MPEInstrument& instrument, const juce::MPENote& n)
{
    if (instrument.isLegacyModeEnabled())
        return true;
    const auto layout = instrument.getZoneLayout();
    const auto uses = [&] (const juce::MPEZoneLayout::Zone& zone) { return zone.isActive() && zone.isUsing (n.midiChannel); };
    return uses (layout.getLowerZone()) || uses (layout.getUpperZone());
}

// Whether each note added starts with its total unset, as the framework's recorder, which hears
// each note first, finds it; the other recorder takes the findings in the same order.
using StartsUnset = std::deque<bool>;

struct Recorder : juce::MPEInstrument::Listener
{
    explicit Recorder (StartsUnset& findings) : startsUnset (findings) {}

    void noteAdded (juce::MPENote n) override
    {
        bool unset = false;
        if (framework != nullptr)
        {
            unset = ! liesInAZone (*framework, n);
            startsUnset.push_back (unset);
        }
        else if (! startsUnset.empty())
        {
            unset = startsUnset.front();
            startsUnset.pop_front();
        }
        if (unset)
            unsetTotals.insert (n.noteID);
        else
            unsetTotals.erase (n.noteID);
        log.push_back ("added " + describe (n, unsetTotals));
    }
    void notePressureChanged (juce::MPENote n) override { log.push_back ("pressure " + describe (n, unsetTotals)); }
    void notePitchbendChanged (juce::MPENote n) override { log.push_back ("bend " + describe (n, unsetTotals)); }
    void noteTimbreChanged (juce::MPENote n) override { log.push_back ("timbre " + describe (n, unsetTotals)); }
    void noteKeyStateChanged (juce::MPENote n) override { log.push_back ("keystate " + describe (n, unsetTotals)); }
    void noteReleased (juce::MPENote n) override { log.push_back ("released " + describe (n, unsetTotals)); }

    StartsUnset& startsUnset;
    const juce::MPEInstrument* framework = nullptr; // set on the framework's recorder
    UnsetTotals unsetTotals;
    std::vector<std::string> log;
};

template <typename Instrument>
std::vector<std::string> heldNotes (const Instrument& instrument, const UnsetTotals& unsetTotals)
{
    std::vector<std::string> held;
    for (int i = 0; i < instrument.getNumPlayingNotes(); ++i)
        held.push_back (describe (instrument.getNote (i), unsetTotals));
    return held;
}

juce::MidiMessage cc (int channel, int controller, int value)
{
    return juce::MidiMessage::controllerEvent (channel, controller, value);
}

// Random MIDI over every kind of message the instrument reacts to, on few keys so that
// keys collide, pedals hold notes and notes are retriggered; with zone layout messages
// (RPN 6 on channels 1 and 16) and bend ranges (RPN 0) that change the layout under
// playing notes.
std::vector<juce::MidiMessage> randomMidi (juce::Random& random, int count)
{
    std::vector<juce::MidiMessage> midi;
    while ((int) midi.size() < count)
    {
        const int ch = 1 + random.nextInt (16);
        const int key = 58 + random.nextInt (6);
        const int value = random.nextInt (128);
        switch (random.nextInt (16))
        {
            case 0:
            case 1:
            case 2: midi.push_back (juce::MidiMessage::noteOn (ch, key, (juce::uint8) value)); break;
            case 3:
            case 4: midi.push_back (juce::MidiMessage::noteOff (ch, key, (juce::uint8) value)); break;
            case 5: midi.push_back (juce::MidiMessage::pitchWheel (ch, random.nextInt (16384))); break;
            case 6: midi.push_back (juce::MidiMessage::channelPressureChange (ch, value)); break;
            case 7: midi.push_back (cc (ch, random.nextBool() ? 74 : 70, value)); break;
            case 8: midi.push_back (cc (ch, random.nextBool() ? 102 : 106, value)); break;
            case 9: midi.push_back (cc (random.nextBool() ? 1 : ch, 64, random.nextBool() ? 127 : 0)); break;
            case 10: midi.push_back (cc (random.nextBool() ? 16 : ch, 66, random.nextBool() ? 127 : 0)); break;
            case 11:
                midi.push_back (juce::MidiMessage::aftertouchChange (random.nextBool() ? 1 : ch, key, value));
                break;
            case 12:
                if (random.nextInt (4) == 0)
                    midi.push_back (cc (random.nextBool() ? 1 : ch, random.nextBool() ? 121 : 123, 0));
                break;
            case 13:
            case 14:
            {
                const bool layout = random.nextInt (3) == 0;
                const int rpnChannel = layout ? (random.nextBool() ? 1 : 16) : ch;
                for (const auto& m : { cc (rpnChannel, 101, 0), cc (rpnChannel, 100, layout ? 6 : 0),
                                       cc (rpnChannel, 6, layout ? random.nextInt (16) : random.nextInt (49)) })
                    midi.push_back (m);
                break;
            }
            default: midi.push_back (cc (ch, 7, value)); break; // ignored by both
        }
    }
    return midi;
}
} // namespace

//==============================================================================
namespace
{
enum class Layout
{
    lowerZone,
    bothZones,
    legacy
};

juce::MPEZoneLayout zones (int lowerMembers, int upperMembers)
{
    juce::MPEZoneLayout layout;
    if (lowerMembers > 0)
        layout.setLowerZone (lowerMembers, 48, 2);
    if (upperMembers > 0)
        layout.setUpperZone (upperMembers, 24, 12);
    return layout;
}

template <typename Instrument>
void prepare (Instrument& instrument, Layout layout, juce::MPEInstrument::TrackingMode mode)
{
    if (layout == Layout::legacy)
        instrument.enableLegacyMode (12, juce::Range<int> (2, 11));
    else
        instrument.setZoneLayout (layout == Layout::lowerZone ? zones (15, 0) : zones (5, 6));
    instrument.setPitchbendTrackingMode (mode);
    instrument.setPressureTrackingMode (mode);
    instrument.setTimbreTrackingMode (mode);
}
} // namespace

TEST (FixedMpeInstrument, DoesWhatJucesInstrumentDoesWithAnyMidi)
{
    using Mode = juce::MPEInstrument::TrackingMode;
    const struct
    {
        Layout layout;
        Mode mode;
    } cases[] { { Layout::lowerZone, Mode::lastNotePlayedOnChannel },
                { Layout::bothZones, Mode::lowestNoteOnChannel },
                { Layout::bothZones, Mode::highestNoteOnChannel },
                { Layout::lowerZone, Mode::allNotesOnChannel },
                { Layout::legacy, Mode::lastNotePlayedOnChannel } };

    for (size_t c = 0; c < std::size (cases); ++c)
    {
        SCOPED_TRACE (c);
        juce::MPEInstrument reference;
        FixedMpeInstrument fixed;
        StartsUnset startsUnset;
        Recorder expected (startsUnset), actual (startsUnset);
        reference.addListener (&expected);
        fixed.setListener (&actual);
        expected.framework = &reference;
        prepare (reference, cases[c].layout, cases[c].mode);
        prepare (fixed, cases[c].layout, cases[c].mode);

        juce::Random random ((juce::int64) (c + 1) * 7919);
        const auto midi = randomMidi (random, 3000);
        for (size_t i = 0; i < midi.size(); ++i)
        {
            if (i % 500 == 499)
            {
                // The framework's own ways to end every note: a new zone layout (only a
                // real change: see the instrument's header) and releaseAllNotes.
                const auto layout = zones (1 + random.nextInt (7), random.nextInt (8));
                if (reference.getZoneLayout() != layout)
                {
                    reference.setZoneLayout (layout);
                    fixed.setZoneLayout (layout);
                }
                reference.releaseAllNotes();
                fixed.releaseAllNotes();
            }
            reference.processNextMidiEvent (midi[i]);
            fixed.processNextMidiEvent (midi[i]);

            ASSERT_EQ (actual.log, expected.log) << "after " << midi[i].getDescription() << " (message " << i << ")";
            ASSERT_EQ (heldNotes (fixed, actual.unsetTotals), heldNotes (reference, expected.unsetTotals)) << "after message " << i;
            for (int ch = 1; ch <= 16; ++ch)
                ASSERT_EQ (describe (fixed.getMostRecentNote (ch), actual.unsetTotals),
                           describe (reference.getMostRecentNote (ch), expected.unsetTotals));
            expected.log.clear();
            actual.log.clear();
        }
        reference.removeListener (&expected);
    }
}

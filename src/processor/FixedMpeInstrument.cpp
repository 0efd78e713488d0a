/*
 * Keeps the MPE note state in fixed storage: one slot per channel and key, plus an array of
 * occupied slots in arrival order, so note events never allocate. The base class decodes incoming
 * MIDI and calls the overridden noteOn, noteOff, pitchbend, pressure, timbre and pedal handlers,
 * which change the slots under the lock and report each change to at most one listener through
 * tell. Each expression dimension keeps the last value received per channel and a tracking mode;
 * values from a member channel reach its notes, values from a master channel reach every note in
 * that zone. A released note is reported first and only then removed from the store.
 */
#include "processor/FixedMpeInstrument.h"

#include <algorithm>
#include <utility>

namespace
{
// The release velocity of notes that end without a note-off of their own.
const juce::MPEValue impliedNoteOffVelocity = juce::MPEValue::from7BitInt (64);

bool isValidChannel (int midiChannel) noexcept
{
    // Channels run from 1 to numChannels; the per-channel arrays are indexed by channel - 1, so 0
    // or anything above must be rejected here.
    return midiChannel >= 1 && midiChannel <= FixedMpeInstrument::numChannels;
}

bool isKeyDown (const juce::MPENote& note) noexcept
{
    // A note held only by the pedal (sustained) does not count as down, so lastNotePlayed and
    // lowestOrHighestNote skip it.
    return note.keyState == juce::MPENote::keyDown || note.keyState == juce::MPENote::keyDownAndSustained;
}
} // namespace

FixedMpeInstrument::FixedMpeInstrument()
{
    // Each dimension pairs a pointer to the MPENote member it writes with the listener callback
    // that reports it, so updateDimensionForNote and updateDimensionMaster treat pitchbend,
    // pressure and timbre the same way.
    pitchbendDimension.value = &juce::MPENote::pitchbend;
    pitchbendDimension.changed = &Listener::notePitchbendChanged;
    pressureDimension.value = &juce::MPENote::pressure;
    pressureDimension.changed = &Listener::notePressureChanged;
    timbreDimension.value = &juce::MPENote::timbre;
    timbreDimension.changed = &Listener::noteTimbreChanged;
    // Every channel starts neutral: pressure at its minimum, pitchbend and timbre at centre.
    for (int channel = 1; channel <= numChannels; ++channel)
        resetChannelValues (channel);

    // The layout watcher stays on the base class's listener list for the object's whole life and
    // is taken off again in the destructor.
    addListener (&layoutWatcher);
}

FixedMpeInstrument::~FixedMpeInstrument()
{
    removeListener (&layoutWatcher);
}

//==============================================================================
int FixedMpeInstrument::slotOf (int midiChannel, int midiNoteNumber) noexcept
{
    if (! isValidChannel (midiChannel) || ! juce::isPositiveAndBelow (midiNoteNumber, numKeys))
        return -1;
    // For example channel 2, key 60 gives slot numKeys + 60; a key outside 0..numKeys - 1 or a bad
    // channel gives -1, which every caller treats as no slot.
    return (midiChannel - 1) * numKeys + midiNoteNumber;
}

const juce::MPENote* FixedMpeInstrument::find (int midiChannel, int midiNoteNumber) const noexcept
{
    const int slot = slotOf (midiChannel, midiNoteNumber);
    // An empty slot holds a default MPENote, which is not valid, so an occupied slot is told apart
    // by isValid alone.
    return slot >= 0 && notes[(size_t) slot].isValid() ? &notes[(size_t) slot] : nullptr;
}

juce::MPENote* FixedMpeInstrument::find (int midiChannel, int midiNoteNumber) noexcept
{
    // The non-const overload reuses the const search; casting the const away is sound because this
    // object itself is not const.
    return const_cast<juce::MPENote*> (std::as_const (*this).find (midiChannel, midiNoteNumber));
}

void FixedMpeInstrument::add (const juce::MPENote& note) noexcept
{
    // The slot comes from the note's initial key, not its bent pitch, so a note keeps its slot
    // however far it bends.
    const int slot = slotOf (note.midiChannel, note.initialNote);
    // One slot per channel and key, and a key's old note leaves before its new one comes:
    // the store cannot fill up. Should it ever, the note is dropped rather than stored.
    if (slot < 0 || notes[(size_t) slot].isValid() || numPlaying >= capacity)
        return;

    notes[(size_t) slot] = note;
    // New slots go to the end, so the loops that walk down from numPlaying visit the newest note
    // first.
    order[(size_t) numPlaying++] = (std::uint16_t) slot;
}

void FixedMpeInstrument::remove (const juce::MPENote& note) noexcept
{
    const int slot = slotOf (note.midiChannel, note.initialNote);
    if (slot < 0)
        return;

    // The search starts at the newest entry; the copy shifts the later entries down by one,
    // keeping the rest in arrival order. The slot is emptied even if it was not in the order
    // array.
    for (int i = numPlaying; --i >= 0;)
    {
        if (order[(size_t) i] == slot)
        {
            std::copy (order.begin() + i + 1, order.begin() + numPlaying, order.begin() + i);
            --numPlaying;
            break;
        }
    }
    notes[(size_t) slot] = {};
}

void FixedMpeInstrument::release (juce::MPENote& note)
{
    // The listener hears the release while the note is still stored, with the key state the caller
    // has just set; only afterwards is the slot emptied, since note refers into that slot.
    tell (&Listener::noteReleased, note);
    remove (note);
}

void FixedMpeInstrument::tell (void (Listener::*callback) (juce::MPENote), const juce::MPENote& note)
{
    // With no listener set the change is still made, just not reported.
    if (listener != nullptr)
        (listener->*callback) (note);
}

//==============================================================================
void FixedMpeInstrument::processNextMidiEvent (const juce::MidiMessage& message)
{
    // The base class follows the zone layout messages and decodes the rest into the
    // operations below. Only these two it handles itself, on its own (empty) list.
    juce::MPEInstrument::processNextMidiEvent (message);

    // The channel passed on is the message's own; the checks below decide whether it stands for a
    // zone or a single channel.
    if (message.isResetAllControllers() || message.isAllNotesOff())
        releaseNotesOfChannelOrZone (message.getChannel());
}

void FixedMpeInstrument::releaseNotesOfChannelOrZone (int midiChannel)
{
    // In MPE mode these act on a whole zone and come on its master channel; in legacy mode
    // they act on their own channel.
    const juce::ScopedLock sl (lock);
    if (isLegacyModeEnabled())
    {
        if (! getLegacyModeChannelRange().contains (midiChannel))
            return;
    }
    else if (! isMasterChannel (midiChannel))
    {
        return;
    }

    const auto layout = getZoneLayout();
    // Channel 1 is the lower zone's master and any other master channel is the upper zone's; the
    // zone is only consulted in MPE mode.
    const auto zone = midiChannel == 1 ? layout.getLowerZone() : layout.getUpperZone();
    // Walking down matters: release shifts only entries above i, so the entries still to visit
    // keep their places and none is skipped.
    for (int i = numPlaying; --i >= 0;)
    {
        auto& note = playing (i);
        if (isLegacyModeEnabled() ? note.midiChannel == midiChannel : zone.isUsing (note.midiChannel))
        {
            note.keyState = juce::MPENote::off;
            note.noteOffVelocity = impliedNoteOffVelocity;
            release (note);
        }
    }
}

void FixedMpeInstrument::noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOnVelocity)
{
    // The key and channel are checked before the lock is taken, so a note that could not be stored
    // never waits for it.
    if (slotOf (midiChannel, midiNoteNumber) < 0 || ! isUsingChannel (midiChannel))
        return;

    const juce::ScopedLock sl (lock);
    // A channel whose sustain pedal is down starts its notes as keyDownAndSustained, so a later
    // key-up leaves them sounding.
    juce::MPENote newNote (
        midiChannel, midiNoteNumber, midiNoteOnVelocity, initialValueForNewNote (midiChannel, pitchbendDimension),
        initialValueForNewNote (midiChannel, pressureDimension), initialValueForNewNote (midiChannel, timbreDimension),
        isMemberChannelSustained[(size_t) midiChannel - 1] ? juce::MPENote::keyDownAndSustained
                                                           : juce::MPENote::keyDown);
    // The framework's note leaves its total unset, and a note outside every zone keeps the
    // total it starts with: it starts unbent rather than with whatever was in memory.
    newNote.totalPitchbendInSemitones = 0.0;
    // The total is filled from the legacy range or from the zone's ranges, using the initial bend
    // chosen above.
    updateNoteTotalPitchbend (newNote);

    // A second note-on for a key that still plays retriggers it.
    if (auto* alreadyPlaying = find (midiChannel, midiNoteNumber))
    {
        alreadyPlaying->keyState = juce::MPENote::off;
        alreadyPlaying->noteOffVelocity = impliedNoteOffVelocity;
        release (*alreadyPlaying);
    }

    add (newNote);
    // The listener hears of the new note only once it is stored, so lookups made from the callback
    // find it.
    tell (&Listener::noteAdded, newNote);
}

void FixedMpeInstrument::noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOffVelocity)
{
    const juce::ScopedLock sl (lock);
    if (numPlaying == 0 || ! isValidChannel (midiChannel) || ! isUsingChannel (midiChannel))
        return;

    auto* note = find (midiChannel, midiNoteNumber);
    if (note == nullptr)
        return;

    // A pedal-held key goes to sustained and stays stored until handleSustainOrSostenuto turns it
    // off on pedal release.
    note->keyState = note->keyState == juce::MPENote::keyDownAndSustained ? juce::MPENote::sustained
                                                                          : juce::MPENote::off;
    note->noteOffVelocity = midiNoteOffVelocity;

    // The channel's expression starts afresh once no key on it is down.
    if (! isLegacyModeEnabled() && lastNotePlayed (midiChannel) == nullptr)
        resetChannelValues (midiChannel);

    if (note->keyState == juce::MPENote::off)
        release (*note);
    else
        tell (&Listener::noteKeyStateChanged, *note);
}

void FixedMpeInstrument::pitchbend (int midiChannel, juce::MPEValue value)
{
    const juce::ScopedLock sl (lock);
    updateDimension (midiChannel, pitchbendDimension, value);
}

void FixedMpeInstrument::pressure (int midiChannel, juce::MPEValue value)
{
    const juce::ScopedLock sl (lock);
    updateDimension (midiChannel, pressureDimension, value);
}

void FixedMpeInstrument::timbre (int midiChannel, juce::MPEValue value)
{
    const juce::ScopedLock sl (lock);
    updateDimension (midiChannel, timbreDimension, value);
}

void FixedMpeInstrument::polyAftertouch (int midiChannel, int midiNoteNumber, juce::MPEValue value)
{
    const juce::ScopedLock sl (lock);
    // Poly aftertouch is matched on the channel and the initial key; only a changed pressure is
    // stored and reported.
    for (int i = numPlaying; --i >= 0;)
    {
        auto& note = playing (i);
        if (note.midiChannel == midiChannel && note.initialNote == midiNoteNumber && note.pressure != value)
        {
            note.pressure = value;
            tell (&Listener::notePressureChanged, note);
        }
    }
}

void FixedMpeInstrument::sustainPedal (int midiChannel, bool isDown)
{
    const juce::ScopedLock sl (lock);
    handleSustainOrSostenuto (midiChannel, isDown, false);
}

void FixedMpeInstrument::sostenutoPedal (int midiChannel, bool isDown)
{
    const juce::ScopedLock sl (lock);
    handleSustainOrSostenuto (midiChannel, isDown, true);
}

void FixedMpeInstrument::releaseAllNotes()
{
    const juce::ScopedLock sl (lock);
    // The first pass reports every note without removing any, so playing (i) stays valid
    // throughout; the second pass then empties the slots through the order array.
    for (int i = numPlaying; --i >= 0;)
    {
        auto& note = playing (i);
        note.keyState = juce::MPENote::off;
        note.noteOffVelocity = impliedNoteOffVelocity;
        tell (&Listener::noteReleased, note);
    }

    for (int i = 0; i < numPlaying; ++i)
        notes[order[(size_t) i]] = {};
    numPlaying = 0;
}

//==============================================================================
void FixedMpeInstrument::setPressureTrackingMode (TrackingMode modeToUse)
{
    // The tracking mode decides which notes on a member channel the later values of this dimension
    // reach (see updateDimension).
    pressureDimension.trackingMode = modeToUse;
}

void FixedMpeInstrument::setPitchbendTrackingMode (TrackingMode modeToUse)
{
    pitchbendDimension.trackingMode = modeToUse;
}

void FixedMpeInstrument::setTimbreTrackingMode (TrackingMode modeToUse)
{
    timbreDimension.trackingMode = modeToUse;
}

//==============================================================================
int FixedMpeInstrument::getNumPlayingNotes() const noexcept
{
    return numPlaying;
}

juce::MPENote FixedMpeInstrument::getNote (int index) const noexcept
{
    // An index outside 0..numPlaying - 1 gives a default, invalid note rather than failing.
    return juce::isPositiveAndBelow (index, numPlaying) ? playing (index) : juce::MPENote();
}

juce::MPENote FixedMpeInstrument::getNote (int midiChannel, int midiNoteNumber) const noexcept
{
    const auto* note = find (midiChannel, midiNoteNumber);
    return note != nullptr ? *note : juce::MPENote();
}

juce::MPENote FixedMpeInstrument::getNoteWithID (juce::uint16 noteID) const noexcept
{
    // The search runs oldest first; a default note means no playing note has that ID.
    for (int i = 0; i < numPlaying; ++i)
        if (playing (i).noteID == noteID)
            return playing (i);
    return {};
}

juce::MPENote FixedMpeInstrument::getMostRecentNote (int midiChannel) const noexcept
{
    const juce::ScopedLock sl (lock);
    const auto* note = lastNotePlayed (midiChannel);
    return note != nullptr ? *note : juce::MPENote();
}

juce::MPENote FixedMpeInstrument::getMostRecentNoteOtherThan (juce::MPENote otherThanThisNote) const noexcept
{
    // The walk runs newest first, so the most recent note that differs from the one given is
    // returned.
    for (int i = numPlaying; --i >= 0;)
        if (playing (i) != otherThanThisNote)
            return playing (i);
    return {};
}

//==============================================================================
const juce::MPENote* FixedMpeInstrument::lastNotePlayed (int midiChannel) const noexcept
{
    // Newest first, so the last note struck whose key is still down wins; null when none is down.
    for (int i = numPlaying; --i >= 0;)
        if (playing (i).midiChannel == midiChannel && isKeyDown (playing (i)))
            return &playing (i);
    return nullptr;
}

const juce::MPENote* FixedMpeInstrument::lowestOrHighestNote (int midiChannel, bool highest) const noexcept
{
    const juce::MPENote* result = nullptr;
    for (int i = numPlaying; --i >= 0;)
    {
        const auto& note = playing (i);
        if (note.midiChannel == midiChannel && isKeyDown (note)
            && (result == nullptr
                || (highest ? note.initialNote > result->initialNote : note.initialNote < result->initialNote)))
            result = &note;
    }
    return result;
}

juce::MPENote* FixedMpeInstrument::trackedNote (int midiChannel, TrackingMode mode) noexcept
{
    const juce::MPENote* note = nullptr;
    // Modes other than these three, such as allNotesOnChannel, give null; updateDimension handles
    // that mode itself.
    if (mode == lastNotePlayedOnChannel)
        note = lastNotePlayed (midiChannel);
    else if (mode == lowestNoteOnChannel || mode == highestNoteOnChannel)
        note = lowestOrHighestNote (midiChannel, mode == highestNoteOnChannel);
    return const_cast<juce::MPENote*> (note);
}

juce::MPEValue FixedMpeInstrument::initialValueForNewNote (int midiChannel, const Dimension& dimension) const noexcept
{
    // A channel that already has a key down gives a new note neutral expression: the last
    // values received there belong to that other note.
    if (! isLegacyModeEnabled() && lastNotePlayed (midiChannel) != nullptr)
        return &dimension == &pressureDimension ? juce::MPEValue::minValue() : juce::MPEValue::centreValue();
    // Otherwise a value sent before the note-on, for example a bend on an empty channel, carries
    // into the new note.
    return dimension.lastValueReceivedOnChannel[(size_t) midiChannel - 1];
}

void FixedMpeInstrument::resetChannelValues (int midiChannel) noexcept
{
    const auto c = (size_t) midiChannel - 1;
    pressureDimension.lastValueReceivedOnChannel[c] = juce::MPEValue::minValue();
    pitchbendDimension.lastValueReceivedOnChannel[c] = juce::MPEValue::centreValue();
    timbreDimension.lastValueReceivedOnChannel[c] = juce::MPEValue::centreValue();
}

//==============================================================================
void FixedMpeInstrument::updateDimension (int midiChannel, Dimension& dimension, juce::MPEValue value)
{
    if (! isValidChannel (midiChannel))
        return;

    // The value is stored even with nothing playing, so the next note on this channel starts from
    // it through initialValueForNewNote.
    dimension.lastValueReceivedOnChannel[(size_t) midiChannel - 1] = value;
    if (numPlaying == 0)
        return;

    if (isMemberChannel (midiChannel))
    {
        if (dimension.trackingMode == allNotesOnChannel)
        {
            for (int i = numPlaying; --i >= 0;)
                if (playing (i).midiChannel == midiChannel)
                    updateDimensionForNote (playing (i), dimension, value);
        }
        else if (auto* note = trackedNote (midiChannel, dimension.trackingMode))
        {
            updateDimensionForNote (*note, dimension, value);
        }
    }
    else if (isMasterChannel (midiChannel))
    {
        // Channel 1 is the lower zone's master; any other master channel belongs to the upper
        // zone.
        updateDimensionMaster (midiChannel == 1, dimension, value);
    }
}

void FixedMpeInstrument::updateDimensionMaster (bool isLowerZone, Dimension& dimension, juce::MPEValue value)
{
    const auto layout = getZoneLayout();
    const auto zone = isLowerZone ? layout.getLowerZone() : layout.getUpperZone();
    // A master message for an inactive zone changes no note, though its value was already stored
    // by updateDimension.
    if (! zone.isActive())
        return;

    for (int i = numPlaying; --i >= 0;)
    {
        auto& note = playing (i);
        if (! zone.isUsing (note.midiChannel))
            continue;

        if (&dimension == &pitchbendDimension)
        {
            // The master wheel leaves the note's own bend alone and changes its total.
            updateNoteTotalPitchbend (note);
            tell (&Listener::notePitchbendChanged, note);
        }
        else if (note.*(dimension.value) != value)
        {
            // For pressure and timbre a master value overwrites each zone note's own value.
            note.*(dimension.value) = value;
            tell (dimension.changed, note);
        }
    }
}

void FixedMpeInstrument::updateDimensionForNote (juce::MPENote& note, Dimension& dimension, juce::MPEValue value)
{
    // An unchanged value is neither stored nor reported, and the total bend is not recomputed.
    if (note.*(dimension.value) == value)
        return;

    note.*(dimension.value) = value;
    if (&dimension == &pitchbendDimension)
        updateNoteTotalPitchbend (note);
    tell (dimension.changed, note);
}

void FixedMpeInstrument::updateNoteTotalPitchbend (juce::MPENote& note) const noexcept
{
    if (isLegacyModeEnabled())
    {
        // In legacy mode the bend scales by the legacy range alone: a signed bend of 0.5 with a
        // range of 2 gives 1 semitone.
        note.totalPitchbendInSemitones = note.pitchbend.asSignedFloat() * (float) getLegacyModePitchbendRange();
        return;
    }

    const auto layout = getZoneLayout();
    auto zone = layout.getLowerZone();
    // The lower zone is tried first, then the upper one.
    if (! zone.isActive() || ! zone.isUsing (note.midiChannel))
    {
        zone = layout.getUpperZone();
        // A note left outside every zone by a layout message keeps its total.
        if (! zone.isActive() || ! zone.isUsing (note.midiChannel))
            return;
    }

    // A note on the master channel itself gets no per-note bend, only the master's. With a
    // per-note range of 48 and a signed bend of 0.5 the note part is 24; a master bend of 0.25
    // over a range of 2 adds 0.5, for a total of 24.5 semitones.
    const float noteBend = zone.isUsingChannelAsMemberChannel (note.midiChannel)
                               ? note.pitchbend.asSignedFloat() * (float) zone.perNotePitchbendRange
                               : 0.0f;
    const float masterBend = pitchbendDimension.lastValueReceivedOnChannel[(size_t) zone.getMasterChannel() - 1]
                                 .asSignedFloat()
                             * (float) zone.masterPitchbendRange;
    note.totalPitchbendInSemitones = noteBend + masterBend;
}

void FixedMpeInstrument::handleSustainOrSostenuto (int midiChannel, bool isDown, bool isSostenuto)
{
    // In MPE mode the pedals act on a whole zone and come on its master channel; in legacy
    // mode they act on their own channel.
    const bool legacy = isLegacyModeEnabled();
    if (! isValidChannel (midiChannel)
        || (legacy ? ! getLegacyModeChannelRange().contains (midiChannel) : ! isMasterChannel (midiChannel)))
        return;

    const auto layout = getZoneLayout();
    const auto zone = midiChannel == 1 ? layout.getLowerZone() : layout.getUpperZone();

    for (int i = numPlaying; --i >= 0;)
    {
        auto& note = playing (i);
        if (! (legacy ? note.midiChannel == midiChannel : zone.isUsing (note.midiChannel)))
            continue;

        // The key states move as follows: a held key under a pressed pedal becomes
        // keyDownAndSustained, a pedal-held note becomes off on release, and a held, sustained key
        // goes back to keyDown; other states stay. Sostenuto uses the same transitions.
        if (note.keyState == juce::MPENote::keyDown && isDown)
            note.keyState = juce::MPENote::keyDownAndSustained;
        else if (note.keyState == juce::MPENote::sustained && ! isDown)
            note.keyState = juce::MPENote::off;
        else if (note.keyState == juce::MPENote::keyDownAndSustained && ! isDown)
            note.keyState = juce::MPENote::keyDown;

        // The listener hears about every matching note, even those whose state did not change.
        if (note.keyState == juce::MPENote::off)
            release (note);
        else
            tell (&Listener::noteKeyStateChanged, note);
    }

    // Only the sustain pedal marks channels for notes that come later.
    if (isSostenuto)
        return;

    // Notes that start while the sustain pedal is down are sustained from the start.
    isMemberChannelSustained[(size_t) midiChannel - 1] = isDown;
    if (legacy)
        return;

    // Every member channel of the zone is marked; the loop goes from the lower of the two bounds
    // to the higher, since the first member channel may lie above the last.
    const int first = zone.getFirstMemberChannel();
    const int last = zone.getLastMemberChannel();
    for (int channel = std::min (first, last); channel <= std::max (first, last); ++channel)
        isMemberChannelSustained[(size_t) channel - 1] = isDown;
}

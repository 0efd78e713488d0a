/*
 * Turns incoming MIDI into voice activity on a fixed pool of voices, in front of JUCE's MPE layer.
 * handleMidiEvent and handleController first update this class's own state (mono note stack,
 * per-channel poly key bits, sustain pedal, RPN registers, master bend, pressure and mod wheel),
 * then either pass the message on to the framework or hold it back. The framework's note callbacks
 * and its free-voice and steal queries are overridden so that only voices below the cap are used,
 * and no voice is handed out twice in one block. Voice-count changes wait in an atomic until
 * beginBlock applies them. The voice lock is never held while calling releaseAllNotes, because the
 * instrument calls back into noteReleased, which takes that lock.
 */
#include "processor/Synth.h"

#include "params/Params.h"
#include "processor/NearlyEqual.h"
#include "processor/VoiceModule.h"

#include <algorithm>
#include <cmath>

namespace
{
// Scales a 7-bit value to 0..1; for example, 127 maps to about 1.0 and 64 to about 0.504.
constexpr float inv127 = 0.007874016f;

// Channel c maps to bit c - 1, so channel 1 gives 0x0001 and channel 16 gives 0x8000. Callers pass
// only channels already limited to 1..16.
std::uint16_t channelBit (int channel) noexcept
{
    return (std::uint16_t) (1u << (channel - 1));
}

bool isValidChannel (int channel) noexcept
{
    return channel >= 1 && channel <= Synth::numChannels;
}

bool isValidNote (int note) noexcept
{
    return note >= 0 && note < Synth::numNotes;
}

int limit7Bit (int value) noexcept
{
    return juce::jlimit (0, 127, value);
}
} // namespace

// The SynthNoteStore base is built before the framework base, so the framework is handed an
// instrument that already exists. setListener then routes that instrument's note events to this
// synthesiser.
Synth::Synth (Params& hub) : juce::MPESynthesiser (noteStore), params (hub)
{
    noteStore.setListener (this);

    // Reserving here means the later push_backs on the audio thread never allocate.
    // activeVoiceOrder is kept at no more than numVoices entries, and monoNoteStack holds each of
    // the 128 notes at most once.
    activeVoiceOrder.reserve ((size_t) numVoices);
    monoNoteStack.reserve ((size_t) numNotes);
    voiceModules.reserve ((size_t) numVoices);

    setVoiceStealingEnabled (true);
    // Registered before any voice exists, which works because the callbacks look the voices up
    // only when they run.
    registerParameterCallbacks();

    for (int j = 0; j < numVoices; ++j)
    {
        // addVoice hands ownership to the framework base, and voiceModules keeps a plain pointer
        // to the same voice. voiceIndex must equal the voice's position in voiceModules, because
        // findFreeVoice, stealing and the activity hook all use it as an index.
        auto* voice = new VoiceModule (params, lastTriggeredNote);
        addVoice (voice);
        voice->voiceIndex = j;
        voice->sourceI.shareScratch (*sourceScratch);
        voice->sourceII.shareScratch (*sourceScratch);
        voice->sourceI.sharePhaseTables (*phaseTables);
        voice->sourceII.sharePhaseTables (*phaseTables);
        voice->synth = this;
        voice->onVoiceActivity = [this] (int index, bool active) { onVoiceActivity (index, active); };
        voiceModules.push_back (voice);
    }
}

Synth::~Synth()
{
    // The parameters outlive this synthesiser: leave nothing behind that points here.
    takeBackParameterCallbacks();
}

//==============================================================================
void Synth::prepareToPlay (double newSampleRate, int samplesPerBlock, int numOutputChannels)
{
    for (auto* voice : voiceModules)
        voice->prepareToPlay (newSampleRate, samplesPerBlock, numOutputChannels);

    sampleRate = newSampleRate;
    masterChain.prepare (newSampleRate, numOutputChannels);

    // A layout that is already active is left alone. With none active, the default is a lower zone
    // of 15 member channels, a per-note bend range of 48 semitones and a master range of 2.
    const auto layout = noteStore.getZoneLayout();
    if (! layout.getLowerZone().isActive() && ! layout.getUpperZone().isActive())
    {
        juce::MPEZoneLayout defaultLayout;
        defaultLayout.setLowerZone (15, 48, 2);
        setZoneLayout (defaultLayout);
    }

    // These calls reach Synth's own setters, which set the modes on noteStore rather than on the
    // framework's base instrument.
    setPitchbendTrackingMode (juce::MPEInstrument::lastNotePlayedOnChannel);
    setPressureTrackingMode (juce::MPEInstrument::lastNotePlayedOnChannel);
    setTimbreTrackingMode (juce::MPEInstrument::lastNotePlayedOnChannel);

    // MIDI events split rendering into sub-blocks of at least 64 samples, and being strict applies
    // that limit to the first sub-block too.
    setMinimumRenderingSubdivisionSize (64, true);
}

void Synth::setCurrentPlaybackSampleRate (double newRate)
{
    // The framework's version releases the instrument's notes under the voice lock, while
    // its render path takes the voice lock under the instrument's: a lock-order inversion.
    juce::MPESynthesiserBase::setCurrentPlaybackSampleRate (newRate);
    // Order matters: the voices are stopped and given the new rate under the voice lock, and the
    // instrument's notes are released only after that lock is dropped.
    stopAllVoicesWithoutTail();
    {
        const juce::ScopedLock sl (voicesLock);
        for (auto* voice : voiceModules)
            voice->setCurrentSampleRate (newRate);
    }
    noteStore.releaseAllNotes();
}

void Synth::turnOffAllVoices (bool allowTailOff)
{
    juce::MPESynthesiser::turnOffAllVoices (allowTailOff);
    // noteStore is the instrument that tracks notes, so its notes are released as well; otherwise
    // later expression would keep finding notes that no longer sound.
    noteStore.releaseAllNotes();
}

void Synth::beginBlock()
{
    // exchange takes the request exactly once. If several requests arrive between two blocks, only
    // the last one is applied.
    if (const int requested = pendingVoiceCount.exchange (-1); requested >= 0)
        applyVoiceCount (requested);

    // Claims last one block: a voice handed to one note is not offered to another, nor stolen,
    // until the next block.
    claimedThisBlock.fill (false);
}

VoiceModule* Synth::getVoiceModule (int index) const noexcept
{
    // Out-of-range indices, including the -1 used for no voice, give null.
    return juce::isPositiveAndBelow (index, (int) voiceModules.size()) ? voiceModules[(size_t) index] : nullptr;
}

//==============================================================================
void Synth::requestVoiceCount (int choiceIndex) noexcept
{
    const int last = (int) SynthParams::ActiveVoicesValuesInt.size() - 1;
    // Clamped here, so applyVoiceCount can index the table without checking.
    pendingVoiceCount.store (juce::jlimit (0, last, choiceIndex));
}

void Synth::applyVoiceCount (int choiceIndex)
{
    // For example, going from 8 to 4 fades voices 4..15 and keeps poly state. Going from 8 to 1,
    // or from 1 to 16, fades every voice, forgets mono and poly keys, and then releases the
    // instrument's notes.
    const int newCap = SynthParams::ActiveVoicesValuesInt[(size_t) choiceIndex];
    // Every state restore and preset load re-applies the count: the same count leaves the
    // sounding voices alone.
    if (newCap == voiceCap)
        return;

    // Between mono and poly every voice goes, with the note, pedal and key state of the
    // old mode; a lower poly count takes only the voices above it. Either fades.
    const bool modeChanges = (newCap == 1) != (voiceCap == 1);
    {
        const juce::ScopedLock sl (voicesLock);
        voiceCap = newCap;
        for (int j = modeChanges ? 0 : newCap; j < (int) voiceModules.size(); ++j)
            voiceModules[(size_t) j]->fadeOut();

        // Returning here also releases the lock, since the ScopedLock leaves scope.
        if (! modeChanges)
            return;

        forgetMonoNotes();
        clearPolyKeys();
    }
    // The instrument forgets the old notes too, so that no withheld note-off is owed.
    // Outside the voice lock: the instrument calls back into noteReleased, which takes the
    // voice lock under the instrument's own, and the opposite order could deadlock.
    noteStore.releaseAllNotes();
}

void Synth::stopAllVoicesWithoutTail()
{
    const juce::ScopedLock sl (voicesLock);
    // Stops without a tail, so each voice is free at once.
    for (auto* voice : voiceModules)
        if (voice->isActive())
            stopVoice (voice, voice->getCurrentlyPlayingNote(), false);
}

void Synth::clearPolyKeys() noexcept
{
    noteHeld.fill (0);
    noteSustained.fill (0);
}

void Synth::killAllVoicesAndReset()
{
    // The voices are stopped before the instrument is released, and stopAllVoicesWithoutTail has
    // already dropped the voice lock by then.
    stopAllVoicesWithoutTail();
    noteStore.releaseAllNotes();

    sustainDown = false;
    clearPolyKeys();
    forgetMonoNotes();
    claimedThisBlock.fill (false);

    // Clears the latest flag on the old voice and tells both sources that no voice is latest (-1),
    // matching an empty activeVoiceOrder.
    if (auto* voice = getVoiceModule (latestVoice))
        voice->setLatest (false);
    activeVoiceOrder.clear();
    latestVoice = -1;
    for (auto& source : params.synthParams.sources)
        source.setLatestActiveVoice (-1);
}

//==============================================================================
void Synth::checkVoiceWFDeltas() noexcept
{
    for (int s = 0; s < 2; ++s)
    {
        // Taking the edit empties that source's pending slot. The same edit is then queued on the
        // matching source of each active voice that is playing; silent voices get none.
        auto edit = params.synthParams.sources[(size_t) s].takeLiveEdit();
        if (edit == nullptr || edit->kind <= Utilities::editNone)
            continue;

        for (const int index : activeVoiceOrder)
        {
            if (auto* voice = getVoiceModule (index))
            {
                auto& source = s == 0 ? voice->sourceI : voice->sourceII;
                if (source.isPlaying())
                    source.queueLiveEdit (edit);
            }
        }
    }
}

void Synth::updateBpm (float newBpm) noexcept
{
    // Changes of 0.01 BPM or less are ignored; for example, going from 120 to 120.005 changes
    // nothing.
    if (! std::isfinite (newBpm) || newBpm <= 0.0f || std::abs (newBpm - bpm) <= 0.01f)
        return;

    bpm = newBpm;
    // Silent voices are updated too, so a note that starts later already runs at the host tempo.
    for (auto* voice : voiceModules)
    {
        for (int s = 0; s < 2; ++s)
        {
            auto& source = s == 0 ? voice->sourceI : voice->sourceII;
            source.setBpm (newBpm);
            voice->modulation.lfos[s].setBpm (newBpm);
        }
    }
}

//==============================================================================
bool Synth::isExpressionChannel (int channel) const noexcept
{
    // Master channels and channels outside every zone carry expression for the whole
    // instrument; member channels carry it for their own notes.
    return ! noteStore.isMemberChannel (channel);
}

float Synth::perNoteBendSemitones (const juce::MPENote& note) const noexcept
{
    const auto layout = noteStore.getZoneLayout();
    for (const auto& zone : { layout.getLowerZone(), layout.getUpperZone() })
    {
        if (zone.isActive() && zone.isUsingChannelAsMemberChannel (note.midiChannel))
        {
            // asSignedFloat lies in -1..1. With the default per-note range of 48, a half bend up
            // gives 24 semitones. The result is clamped to ±96, a non-finite result gives 0, and a
            // channel outside every active zone gives 0 as well.
            const float bend = note.pitchbend.asSignedFloat() * (float) zone.perNotePitchbendRange;
            return std::isfinite (bend) ? juce::jlimit (-maxBendSemitones, maxBendSemitones, bend) : 0.0f;
        }
    }
    return 0.0f;
}

void Synth::setMasterBend (float semitones)
{
    // A non-finite bend becomes 0. Values nearly equal to the last one applied are skipped, so
    // repeated wheel messages don't touch all 16 voices.
    if (! std::isfinite (semitones))
        semitones = 0.0f;
    semitones = juce::jlimit (-maxBendSemitones, maxBendSemitones, semitones);
    if (Utilities::nearlyEqual (semitones, lastBend))
        return;

    lastBend = semitones;
    for (auto* voice : voiceModules)
    {
        voice->sourceI.setMasterBend (semitones);
        voice->sourceII.setMasterBend (semitones);
    }
}

void Synth::handleMidiEvent (const juce::MidiMessage& m)
{
    const int ch = m.getChannel();
    // Messages without a channel 1..16 go straight to the framework, with no local state updated.
    if (! isValidChannel (ch))
    {
        juce::MPESynthesiser::handleMidiEvent (m);
        return;
    }

    // Mono: expression from any member channel acts on the note that voice 0 sounds.
    if (voiceCap == 1 && monoCurrentNote >= 0 && noteStore.isMemberChannel (ch))
    {
        // For example, if the sounding note came in on channel 2 and a pitch wheel arrives on
        // channel 3, it is re-sent as channel 2. This way the instrument applies it to the note
        // voice 0 plays. A recorded channel of 0 means none is known.
        const int noteChannel = monoChannel[(size_t) monoCurrentNote];
        const bool isExpression = m.isPitchWheel() || m.isChannelPressure()
                                  || (m.isController() && m.getControllerNumber() == ccSlide);
        if (noteChannel != 0 && noteChannel != ch && isExpression)
        {
            auto redirected = m;
            redirected.setChannel (noteChannel);
            juce::MPESynthesiser::handleMidiEvent (redirected);
            return;
        }
    }

    if (m.isPitchWheel() && isExpressionChannel (ch))
    {
        const float range = bendRange > 0.0f ? bendRange : 2.0f;
        // The wheel runs 0..16383 with its centre at 8192. With a 2-semitone range, 12288 gives +1
        // semitone. The message also falls through to the framework at the end of this method.
        setMasterBend ((float) (m.getPitchWheelValue() - 8192) / 8192.0f * range);
    }
    else if (m.isChannelPressure() && isExpressionChannel (ch))
    {
        // For example, a pressure of 64 gives about 0.504, and that value is written into every
        // voice's modulation.
        const float pressure = (float) limit7Bit (m.getChannelPressureValue()) * inv127;
        if (! Utilities::nearlyEqual (pressure, lastPressure))
        {
            lastPressure = pressure;
            for (auto* voice : voiceModules)
                voice->modulation.channelPressure = pressure;
        }
    }
    else if (m.isNoteOn())
    {
        const int note = m.getNoteNumber();
        if (! isValidNote (note))
            return;

        // The framework sees the note first, so the instrument stores it and monoNoteOn can look
        // it up. noteAdded ignores it in mono mode, so only voice 0 sounds it.
        if (voiceCap == 1)
        {
            juce::MPESynthesiser::handleMidiEvent (m);
            monoNoteOn (note, m.getVelocity(), ch);
            return;
        }

        // The held bit is set for this channel, and the note-on then falls through to the
        // framework.
        noteHeld[(size_t) note] |= channelBit (ch);
        // A key pressed again under the pedal restarts its note: nothing is owed for it any more.
        noteSustained[(size_t) note] &= (std::uint16_t) ~channelBit (ch);
    }
    else if (m.isNoteOff())
    {
        const int note = m.getNoteNumber();
        if (! isValidNote (note))
            return;

        if (voiceCap == 1)
        {
            juce::MPESynthesiser::handleMidiEvent (m);
            monoNoteOff (note, ch);
            return;
        }

        // With the pedal down, the note-off is recorded as owed and held back from the framework.
        // polySustainUpCleanup sends it when the pedal is lifted.
        noteHeld[(size_t) note] &= (std::uint16_t) ~channelBit (ch);
        if (sustainDown)
        {
            noteSustained[(size_t) note] |= channelBit (ch);
            return;
        }
    }

    juce::MPESynthesiser::handleMidiEvent (m);
}

void Synth::handleController (int ch, int controller, int rawValue)
{
    if (! isValidChannel (ch))
        return;

    // Raw values are clamped to 0..127 before they are stored in any register.
    const int value = limit7Bit (rawValue);
    const auto c = (size_t) ch;

    switch (controller)
    {
        case ccModWheel:
            // The mod wheel counts only on expression channels, and its value is written into
            // every voice.
            if (isExpressionChannel (ch))
            {
                const float wheel = (float) value * inv127;
                if (! Utilities::nearlyEqual (wheel, lastModWheel))
                {
                    lastModWheel = wheel;
                    for (auto* voice : voiceModules)
                        voice->modulation.modWheel = wheel;
                }
            }
            break;
        // Coarse and fine data entry combine into the bend range when RPN 0/0 is selected: a
        // coarse 12 followed by a fine 50 gives 12.5 semitones.
        case ccDataEntry:
            dataEntryMsb[c] = value;
            // A new coarse value starts without a fine part until the fine controller brings one.
            dataEntryLsb[c] = 0;
            break;
        case ccDataEntryFine: dataEntryLsb[c] = value; break;
        case ccNrpnLsb:
        // Selecting either NRPN byte sends later data entry away from the bend range. Selecting
        // either RPN byte sends it back.
        case ccNrpnMsb: nrpnSelected[c] = true; break;
        case ccRpnLsb:
            rpnLsb[c] = value;
            nrpnSelected[c] = false;
            break;
        case ccRpnMsb:
            rpnMsb[c] = value;
            nrpnSelected[c] = false;
            break;
        case ccSustain:
        {
            // Only changes of pedal state act, and only on release do the withheld note-offs go
            // out. The pedal state is shared by all channels.
            const bool down = value >= 64;
            if (down != sustainDown)
            {
                sustainDown = down;
                if (! down)
                {
                    if (voiceCap == 1)
                        monoSustainUpCleanup (ch);
                    else
                        polySustainUpCleanup (ch);
                }
            }
            break;
        }
        case ccResetAllControllers:
        case ccAllNotesOff:
            // In poly mode the instrument releases the notes of the zone; mono mode ignores
            // its releases and so stops voice 0 here.
            if (voiceCap == 1 && isExpressionChannel (ch))
                monoReleaseAll();
            break;
        default: break;
    }

    // RPN 0/0 is the pitch bend range, in semitones and cents.
    if ((controller == ccDataEntry || controller == ccDataEntryFine) && ! nrpnSelected[c] && rpnMsb[c] == 0
        && rpnLsb[c] == 0 && isExpressionChannel (ch))
        bendRange = (float) dataEntryLsb[c] * 0.01f + (float) dataEntryMsb[c];
}

//==============================================================================
void Synth::noteAdded (juce::MPENote newNote)
{
    // In mono mode the instrument still records the note, for expression and lookup, but no voice
    // is started through the framework.
    if (voiceCap != 1)
        juce::MPESynthesiser::noteAdded (newNote);
}

void Synth::noteReleased (juce::MPENote finishedNote)
{
    if (voiceCap != 1)
        juce::MPESynthesiser::noteReleased (finishedNote);
}

juce::MPESynthesiserVoice* Synth::findFreeVoice (juce::MPENote note, bool stealIfNoneAvailable) const
{
    // Only the first cap voices are searched, lowest index first. A found voice is marked claimed,
    // which the const method can do because claimedThisBlock is mutable.
    const int cap = juce::jlimit (1, (int) voiceModules.size(), voiceCap);
    for (int j = 0; j < cap; ++j)
    {
        auto* voice = voiceModules[(size_t) j];
        if (! voice->isActive() && ! claimedThisBlock[(size_t) j])
        {
            claimedThisBlock[(size_t) j] = true;
            return voice;
        }
    }

    return stealIfNoneAvailable ? findVoiceToStealWithinCap (note, cap) : nullptr;
}

juce::MPESynthesiserVoice* Synth::findVoiceToSteal (juce::MPENote note) const
{
    return findVoiceToStealWithinCap (note, voiceCap);
}

// The search runs in three passes: first the oldest releasing voice, then the oldest active voice,
// then the lowest-index active voice. Every pass is limited to unclaimed, active voices below the
// cap. For example, with cap 4 and activity order 2, 0, 3, where only 3 is releasing, voice 3 is
// taken; if none were releasing, voice 2 would be.
juce::MPESynthesiserVoice* Synth::findVoiceToStealWithinCap (juce::MPENote, int cap) const
{
    cap = juce::jlimit (0, (int) voiceModules.size(), cap);
    const auto claim = [this] (int index) -> juce::MPESynthesiserVoice* {
        claimedThisBlock[(size_t) index] = true;
        return voiceModules[(size_t) index];
    };
    const auto usable = [this, cap] (int index) {
        return index >= 0 && index < cap && ! claimedThisBlock[(size_t) index]
               && voiceModules[(size_t) index]->isActive();
    };

    for (const int index : activeVoiceOrder)
        if (usable (index) && voiceModules[(size_t) index]->isReleasing())
            return claim (index);

    for (const int index : activeVoiceOrder)
        if (usable (index))
            return claim (index);

    for (int index = 0; index < cap; ++index)
        if (usable (index))
            return claim (index);

    return nullptr;
}

//==============================================================================
void Synth::onVoiceActivity (int voiceIndex, bool active)
{
    // Each index appears at most once. An active voice moves to the end, and an inactive one is
    // only removed, so the newest activity is always last.
    activeVoiceOrder.erase (std::remove (activeVoiceOrder.begin(), activeVoiceOrder.end(), voiceIndex),
                            activeVoiceOrder.end());
    if (active && activeVoiceOrder.size() < (size_t) numVoices)
        activeVoiceOrder.push_back (voiceIndex);

    const int newest = activeVoiceOrder.empty() ? -1 : activeVoiceOrder.back();
    if (newest != latestVoice)
    {
        if (auto* old = getVoiceModule (latestVoice))
            old->setLatest (false);
        if (auto* now = getVoiceModule (newest))
            now->setLatest (true);
        latestVoice = newest;
    }

    for (auto& source : params.synthParams.sources)
        source.setLatestActiveVoice (latestVoice);
}

//==============================================================================
void Synth::monoNoteOn (int note, int velocity, int channel)
{
    if (! isValidNote (note))
        return;

    // The note becomes the newest entry on the stack. Erasing before pushing keeps each note in
    // the stack once.
    channel = juce::jlimit (1, numChannels, channel);
    velocity = limit7Bit (velocity);
    monoHeld[(size_t) note] = true;
    monoVelocity[(size_t) note] = (std::uint8_t) velocity;
    monoChannel[(size_t) note] = (std::uint8_t) channel;

    monoNoteStack.erase (std::remove (monoNoteStack.begin(), monoNoteStack.end(), (std::uint8_t) note),
                         monoNoteStack.end());
    monoNoteStack.push_back ((std::uint8_t) note);

    auto* voice = getVoiceModule (0);
    const auto mpeNote = noteStore.getNote (channel, note);
    // The key is recorded even when the instrument holds no note for it. In that case voice 0 is
    // left as it is.
    if (voice == nullptr || ! mpeNote.isValid())
        return;

    const juce::ScopedLock sl (voicesLock);
    monoCurrentNote = note;
    // A voice on its way out takes the note as a stolen one: after its fade.
    if (voice->isActive() && ! voice->isFadingOut())
    {
        // Legato: a sounding voice that is not fading out is pointed at the new note and
        // retriggered, rather than started again.
        voice->setCurrentMpeNote (mpeNote);
        voice->triggerNote (note, velocity, false);
    }
    else
    {
        startVoice (voice, mpeNote);
    }
}

void Synth::monoNoteOff (int note, int)
{
    if (! isValidNote (note))
        return;

    monoHeld[(size_t) note] = false;
    // With the pedal down, the note stays on the stack and keeps sounding. monoSustainUpCleanup
    // deals with it once the pedal is lifted.
    if (sustainDown)
        return;

    monoNoteStack.erase (std::remove (monoNoteStack.begin(), monoNoteStack.end(), (std::uint8_t) note),
                         monoNoteStack.end());
    if (note == monoCurrentNote)
        monoFollowStack();
}

void Synth::monoFollowStack()
{
    // Keys released under the pedal can sit on top of the stack, and they are dropped here until a
    // held key is on top.
    while (! monoNoteStack.empty() && ! monoHeld[monoNoteStack.back()])
        monoNoteStack.pop_back();

    auto* voice = getVoiceModule (0);
    const juce::ScopedLock sl (voicesLock);

    if (! monoNoteStack.empty())
    {
        const int top = monoNoteStack.back();
        if (voice != nullptr && voice->isActive())
        {
            const auto mpeNote = noteStore.getNote (monoChannel[(size_t) top], top);
            if (mpeNote.isValid())
                voice->setCurrentMpeNote (mpeNote);
            // A voice on its way out starts the note it holds once its fade ends.
            const int velocity = monoVelocity[(size_t) top] > 0 ? monoVelocity[(size_t) top] : 100;
            if (! voice->isFadingOut())
                voice->triggerNote (top, velocity, false);
        }
        monoCurrentNote = top;
        return;
    }

    // With no held key left, voice 0 is released with its tail.
    if (voice != nullptr && voice->isActive() && monoCurrentNote >= 0)
        voice->noteStopped (true);
    monoCurrentNote = -1;
}

void Synth::monoSustainUpCleanup (int)
{
    // Keys no longer held leave the stack. Voice 0 moves only when its current note is no longer
    // held.
    monoNoteStack.erase (
        std::remove_if (monoNoteStack.begin(), monoNoteStack.end(), [this] (std::uint8_t n) { return ! monoHeld[n]; }),
        monoNoteStack.end());

    if (monoCurrentNote < 0 || monoHeld[(size_t) monoCurrentNote])
        return;

    monoFollowStack();
}

void Synth::monoReleaseAll()
{
    monoNoteStack.clear();
    monoHeld.fill (false);
    // The stack is empty at this point, so monoFollowStack releases voice 0 and sets
    // monoCurrentNote to -1.
    monoFollowStack();
}

void Synth::monoClearAll()
{
    stopAllVoicesWithoutTail();
    forgetMonoNotes();
}

void Synth::forgetMonoNotes()
{
    // Only the note state is cleared here; the voices are left untouched.
    monoNoteStack.clear();
    monoVelocity.fill (0);
    monoHeld.fill (false);
    monoChannel.fill (0);
    monoCurrentNote = -1;
}

void Synth::polySustainUpCleanup (int)
{
    for (int note = 0; note < numNotes; ++note)
    {
        // For example, sustained bits 0b0110 (channels 2 and 3) with held bits 0b0100 give owed
        // bits 0b0010, so a note-off goes out on channel 2 only. The note-offs go straight to the
        // framework, which keeps them from being recorded as withheld again.
        const auto owed = (std::uint16_t) (noteSustained[(size_t) note] & ~noteHeld[(size_t) note]);
        if (owed == 0)
            continue;

        noteSustained[(size_t) note] &= (std::uint16_t) ~owed;
        for (int ch = 1; ch <= numChannels; ++ch)
            if ((owed & channelBit (ch)) != 0)
                juce::MPESynthesiser::handleMidiEvent (juce::MidiMessage::noteOff (ch, note, (juce::uint8) 0));
    }
}

/*
 * Renders one voice: two sources write into a four-channel send buffer, two filters process it in
 * series or in parallel, and a voice-wide amplitude envelope, plus a short linear fade while a
 * stolen voice is cleared, scales the result into the voice's mix. Notes arrive through
 * noteStarted and noteStopped. startNote and triggerNote set up glide, modulation, sources and
 * envelope. renderNextBlock cuts each block into chunks so that modulation is re-evaluated every
 * controlInterval samples and a fade ends exactly at a chunk boundary. renderDSPBlock renders one
 * chunk, couples the sources when the coupling settings ask for it, and ends, or hands over, the
 * note. prepareToPlay must run before any audio, since a prepared block size of zero makes
 * renderNextBlock do nothing. voiceEnvPending is the only flag another thread sets.
 */
#include "processor/VoiceModule.h"

#include "params/Params.h"
#include "processor/NearlyEqual.h"
#include "processor/Synth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
// Coupling inputs that move by less than this count as unchanged, so the cube, trig and
// classification are not redone for tiny jitter.
constexpr float couplingThreshold = 1e-4f;

// Signed cube of a 0..1 strength around its middle; the middle itself is exactly zero.
float signedStrength (float v) noexcept
{
    // u maps 0..1 onto -1..1; for example v = 0.75 gives u = 0.5 and a strength of 0.125, and v =
    // 0.25 gives -0.125.
    const float u = 2.0f * v - 1.0f;
    return std::abs (u) < 1e-6f ? 0.0f : u * u * u;
}

} // namespace

// lastTriggeredNote is held by reference, so the note written in triggerNote is seen by every
// voice built with the same int, and glide starts from whichever voice triggered last.
VoiceModule::VoiceModule (Params& params, int& sharedLastTriggeredNote)
    : synthParams (&params.synthParams),
      sourceI (params.synthParams.sources[0], 0),
      sourceII (params.synthParams.sources[1], 1),
      modulatorParams (&params.modulatorParams),
      lastTriggeredNote (sharedLastTriggeredNote)
{
    // NaN fails the isfinite test in applyCouplingInputs, so the first call always counts as a
    // change and computes the cross phases.
    crossInputs.fill (std::numeric_limits<float>::quiet_NaN());
    // A working rate until prepareToPlay supplies the real one.
    voiceEnv.setSampleRate (44100.0);
}

VoiceModule::~VoiceModule()
{
    onVoiceActivity = nullptr;
}

//==============================================================================
void VoiceModule::prepareToPlay (double sampleRate, int blockSize, int numChannels)
{
    setCurrentSampleRate (sampleRate);
    sourceI.prepareToPlay (sampleRate);
    filterA.prepareToPlay (sampleRate);
    sourceII.prepareToPlay (sampleRate);
    filterB.prepareToPlay (sampleRate);
    modulation.prepareToPlay (sampleRate, controlInterval);

    // At least one sample, so fadeStep never divides by zero; for example, 0.005 seconds at 48000
    // Hz gives 240 samples.
    fadeLength = std::max (1, (int) std::lround (sampleRate * fadeSeconds));
    // A prepared size of zero keeps renderNextBlock and renderDSPBlock silent.
    preparedBlockSize = std::max (0, blockSize);
    mixBuffer.setSize (std::max (1, numChannels), preparedBlockSize, false, false, true);
    // Channels 0 and 1 are the stereo send to filter A, channels 2 and 3 the send to filter B.
    sendBuffer.setSize (4, preparedBlockSize, false, false, true);

    // A non-positive rate leaves the envelope at its previous rate.
    if (sampleRate > 0.0)
        voiceEnv.setSampleRate (sampleRate);
    // The envelope's rates belong to the new rate at once, not at the next settings change.
    voiceEnvPending.store (true, std::memory_order_release);
    applyVoiceEnvelopeSettings();
}

void VoiceModule::setAmpADSRValues() noexcept
{
    // This only marks the settings as due, so a parameter callback can call it from any thread;
    // applyVoiceEnvelopeSettings does the work on the audio thread.
    voiceEnvPending.store (true, std::memory_order_release);
}

void VoiceModule::applyVoiceEnvelopeSettings() noexcept
{
    // exchange tests and clears in one step, so a mark made after it stays set and is applied on
    // the next call instead of being lost.
    if (! voiceEnvPending.exchange (false, std::memory_order_acquire))
        return;
    const auto a = sourceI.getAmpEnvelope();
    const auto b = sourceII.getAmpEnvelope();
    const bool enabledI = sourceI.isEnabled();
    const bool enabledII = sourceII.isEnabled();
    // Decay stays 0 and sustain 1: the voice envelope shapes only the onset and the tail.
    juce::ADSR::Parameters p { 0.0f, 0.0f, 1.0f, 0.0f };
    if (enabledI && enabledII)
    {
        // For example, attacks of 0.01 and 0.2 seconds with releases of 0.5 and 1.0 seconds give a
        // voice attack of 0.01 and a release of 1.0.
        p.attack = std::min (a.attack, b.attack);
        p.release = std::max (a.release, b.release);
    }
    else if (enabledI)
    {
        p.attack = a.attack;
        p.release = a.release;
    }
    else
    {
        // Source II's times are also used when neither source is enabled.
        p.attack = b.attack;
        p.release = b.release;
    }
    voiceEnv.setParameters (p);
}

//==============================================================================
void VoiceModule::noteStarted()
{
    // The framework starts a stolen voice without stopping its old note: the old sound
    // fades out first, and the new note (already the framework's current one) follows.
    if (sounding)
    {
        fadeOut();
        startAfterFade = true;
        // Clears any release left over from an earlier steal; noteStopped sets it again if the new
        // note ends during this fade.
        releaseAfterStart = false;
        return;
    }

    startNote();
}

void VoiceModule::startNote()
{
    const int note = currentlyPlayingNote.initialNote;
    const int velocity = currentlyPlayingNote.noteOnVelocity.as7BitInt();

    modulation.slide = 0.0f;
    inactiveReported = false;
    releasing = false;

    // Source 0 reporting no newest voice (-1) makes this note start from its initial state:
    // triggerNote then skips glide, and both sources are told so.
    const bool fromInitial = synthParams->sources[0].getNewestVoice() == -1;
    if (onVoiceActivity)
        onVoiceActivity (voiceIndex, true);

    triggerNote (note, velocity, fromInitial);
    sounding = true;
}

void VoiceModule::triggerNote (int note, int velocity, bool fromInitial)
{
    releasing = false;

    const float glide = glideTime.load (std::memory_order_relaxed);
    const float rate = sourceI.getSampleRate();
    // Glide needs a previous note, a non-zero time and a known rate. glideInc is progress per
    // control interval: with an interval of 32 samples, 48000 Hz and 0.1 s it is 32 / 4800, so 150
    // intervals reach 1, and 60 to 67 gives a distance of 7.
    if (! fromInitial && std::abs (glide) >= 1e-9f && rate > 0.0f)
    {
        glideStartNote = (float) lastTriggeredNote;
        glideDistance = (float) note - glideStartNote;
        glideInc = (float) controlInterval / (rate * glide);
        glideProgress = 0.0f;
    }
    else
    {
        // Progress 1 means renderDSPBlock leaves the note number alone.
        glideProgress = 1.0f;
    }
    // Written after it was read, so the next note glides from this one.
    lastTriggeredNote = note;

    modulation.noteOn (note, velocity, modValues.data());
    // Modulation is applied with force set before the sources start, so their first samples
    // already use modulated values; the countdown then restarts a full interval.
    applyMods (true);
    modCountdown = controlInterval;

    filterA.reset (sounding);
    sourceI.setStartFromInitial (fromInitial);
    sourceI.noteOn (note);
    filterB.reset (sounding);
    sourceII.setStartFromInitial (fromInitial);
    sourceII.noteOn (note);

    // Pending envelope times are applied before noteOn, so this attack uses the current settings.
    applyVoiceEnvelopeSettings();
    voiceEnv.noteOn();

    coupledThisCycle = false;
    // Couples once at note start; clearing coupledThisCycle lets the per-step coupling in
    // renderDSPBlock run again.
    zavrinSources();
}

void VoiceModule::noteStopped (bool allowTailOff)
{
    // During a steal's fade the new note has not started yet, so its release is kept and
    // finishFade applies it right after startNote.
    if (startAfterFade && allowTailOff)
    {
        releaseAfterStart = true;
        return;
    }
    // Already on its way out.
    if (isFadingOut() && allowTailOff)
        return;

    // With tail-off the voice keeps sounding through the releases until the voice envelope ends
    // and renderDSPBlock frees it; without it the note stops at once.
    if (allowTailOff)
    {
        modulation.noteOff();
        sourceI.noteOff (true);
        sourceII.noteOff (true);
        releasing = true;
        voiceEnv.noteOff();
        return;
    }
    stopAtOnce();
    clearCurrentNote();
}

void VoiceModule::fadeOut() noexcept
{
    // A note that waited for an earlier fade (a steal) is taken away with the voice.
    startAfterFade = false;
    releaseAfterStart = false;
    // A silent or already fading voice keeps its current fade instead of restarting it.
    if (! sounding || isFadingOut())
        return;

    // A linear ramp from 1 to 0 over fadeLength samples, for example 1/240 per sample for 240
    // samples.
    fadeRemaining = fadeLength;
    fadeGain = 1.0f;
    fadeStep = 1.0f / (float) fadeLength;
}

void VoiceModule::finishFade()
{
    // Copied first because stopAtOnce clears both flags.
    const bool startNext = startAfterFade;
    const bool releaseNext = releaseAfterStart;
    stopAtOnce();
    if (! startNext)
    {
        clearCurrentNote();
        return;
    }

    startNote();
    // A release that came in during the fade reaches the new note as soon as it has started.
    if (releaseNext)
        noteStopped (true);
}

void VoiceModule::stopAtOnce()
{
    fadeRemaining = 0;
    fadeGain = 1.0f;
    startAfterFade = false;
    releaseAfterStart = false;
    modulation.noteOff();
    sourceI.noteOff (false);
    sourceII.noteOff (false);
    releasing = false;
    voiceEnv.reset();
    reportEnd();
    sounding = false;
}

void VoiceModule::reportEnd()
{
    // startNote clears the flag, so each started note reports its end once, whether it ends by
    // stop, fade or envelope.
    if (inactiveReported)
        return;
    inactiveReported = true;
    if (onVoiceActivity)
        onVoiceActivity (voiceIndex, false);
}

void VoiceModule::noteTimbreChanged()
{
    // The slide modulation follows the note's MPE timbre as 0..1.
    modulation.slide = currentlyPlayingNote.timbre.asUnsignedFloat();
}

void VoiceModule::setCurrentMpeNote (const juce::MPENote& note)
{
    currentlyPlayingNote = note;
}

void VoiceModule::setLatest (bool latest) noexcept
{
    isLatest = latest;
    sourceI.setLatest (latest);
    sourceII.setLatest (latest);
}

//==============================================================================
void VoiceModule::applyMods (bool force)
{
    // The note's total bend includes the master wheel, which the sources already hold as
    // their master bend: take only the note's own part.
    const float bend = synth != nullptr ? synth->perNoteBendSemitones (currentlyPlayingNote)
                                        : (float) currentlyPlayingNote.totalPitchbendInSemitones;
    // The bend reaches the sources only when it is finite and differs from what either one holds,
    // so steady bends cost nothing per update.
    if (std::isfinite (bend)
        && (! Utilities::nearlyEqual (bend, sourceI.getNoteBend())
            || ! Utilities::nearlyEqual (bend, sourceII.getNoteBend())))
    {
        sourceI.setNoteBend (bend);
        sourceII.setNoteBend (bend);
    }

    const float pressure = currentlyPlayingNote.pressure.asUnsignedFloat();
    if (! Utilities::nearlyEqual (pressure, modulation.notePressure))
        modulation.notePressure = pressure;

    // processMods fills modValues before any route reads them.
    modulation.processMods (modValues.data());

    // The routes view is taken once per update and reused for every destination.
    const auto view = modulatorParams->getRoutesView();
    auto modulate = [this, &view] (int destination, float base) {
        return modulatorParams->modulateParamWithRoutes (view, (DestinationType) destination, base, modValues.data());
    };

    applyModsWith (modulate, force);
}

void VoiceModule::applyCouplingInputs (float angle, float ab, float ba) noexcept
{
    // The cubes bend the 0..1 angle into a turn that is flat near the ends: 0.75 gives 0.421875 /
    // 0.4375 ≈ 0.964 of a turn, about 6.06 rad; 0 gives identity and 0.5 half a turn.
    if (std::abs (angle - angleIn) > couplingThreshold)
    {
        angleIn = angle;
        const float a = angle * angle * angle;
        const float b = (1.0f - angle) * (1.0f - angle) * (1.0f - angle);
        const float theta = a + b > 0.0f ? twoPi * a / (a + b) : 0.0f;
        beamCos = std::cos (theta);
        beamSin = std::sin (theta);
        beamKind = classifyBeam (beamCos, beamSin);
    }
    if (std::abs (ab - abIn) > couplingThreshold)
    {
        abIn = ab;
        strengthAB = signedStrength (ab);
    }
    if (std::abs (ba - baIn) > couplingThreshold)
    {
        baIn = ba;
        strengthBA = signedStrength (ba);
    }

    // The time steps are included so that the cross phases follow step changes as well as strength
    // changes.
    const float inputs[4] { strengthAB, strengthBA, sourceI.getTimeStep(), sourceII.getTimeStep() };
    bool changed = false;
    for (size_t k = 0; k < 4; ++k)
        changed = changed || ! std::isfinite (crossInputs[k]) || std::abs (inputs[k] - crossInputs[k]) > 1e-7f;
    if (! changed)
        return;
    std::copy (std::begin (inputs), std::end (inputs), crossInputs.begin());
    // Each source's per-step phase is its time step times the strength of the coupling into it.
    crossPhaseI = sourceI.getTimeStep() * strengthAB;
    crossPhaseII = sourceII.getTimeStep() * strengthBA;
    // A non-finite product becomes 0, which makes that direction inactive below.
    if (! std::isfinite (crossPhaseI))
        crossPhaseI = 0.0f;
    if (! std::isfinite (crossPhaseII))
        crossPhaseII = 0.0f;
    // Directions with a negligible phase are flagged off so crossCouple can skip them.
    crossActiveI = std::abs (crossPhaseI) > 1e-12f;
    crossActiveII = std::abs (crossPhaseII) > 1e-12f;
}

std::uint8_t VoiceModule::classifyBeam (float c, float s) noexcept
{
    // Near-identity and exact quarter-turn rotations get their own kinds; an angle of 1 gives a
    // full turn whose tiny sine still counts as identity.
    if (std::abs (s) < 1e-6f && c > 0.99999899f)
        return BeamIdentity;
    if (std::abs (c) < 1e-6f && s > 0.0f)
        return BeamQuarterPositive;
    if (std::abs (c) < 1e-6f && s < 0.0f)
        return BeamQuarterNegative;
    return BeamGeneral;
}

//==============================================================================
void VoiceModule::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    // An idle or unprepared voice adds nothing.
    if (! isActive() || preparedBlockSize <= 0 || numSamples <= 0)
        return;
    // Envelope settings changed since the last block are applied before any sample.
    applyVoiceEnvelopeSettings();

    const int outChannels = std::min (outputBuffer.getNumChannels(), mixBuffer.getNumChannels());
    // A host may send more than it prepared for: render such a block in prepared-size pieces.
    for (int done = 0; done < numSamples && isActive(); done += preparedBlockSize)
    {
        const int pieceLength = std::min (preparedBlockSize, numSamples - done);
        mixBuffer.clear (0, pieceLength);
        juce::dsp::AudioBlock<float> mixBlock (mixBuffer);

        int pos = 0;
        // The countdown carries across blocks: with an interval of 32 and 10 samples left, a
        // 100-sample piece splits into 10, 32, 32 and 26, leaving 6.
        int countdown = modCountdown;
        while (pos < pieceLength && isActive())
        {
            // A fade ends at a chunk's end, so that a note waiting for it starts right there.
            const int n = std::min ({ pieceLength - pos, countdown, isFadingOut() ? fadeRemaining : pieceLength });
            auto chunk = mixBlock.getSubBlock ((size_t) pos, (size_t) n);
            pos += n;
            countdown -= n;
            if (countdown == 0)
            {
                // Modulation is applied before rendering the chunk that completes the interval.
                applyMods (false);
                countdown = controlInterval;
            }
            renderDSPBlock (chunk, n);
        }
        modCountdown = countdown;

        // Only channels that both buffers have are added.
        for (int ch = 0; ch < outChannels; ++ch)
            outputBuffer.addFrom (ch, startSample + done, mixBuffer, ch, 0, pieceLength);
    }
}

void VoiceModule::renderDSPBlock (juce::dsp::AudioBlock<float>& voiceBlock, int numSamples)
{
    numSamples = std::min ({ numSamples, (int) voiceBlock.getNumSamples(), preparedBlockSize });
    if (numSamples <= 0)
        return;

    juce::dsp::AudioBlock<float> sends = juce::dsp::AudioBlock<float> (sendBuffer).getSubBlock (0, (size_t) numSamples);
    sends.clear();

    if (glideTime.load (std::memory_order_relaxed) > 0.0f && glideProgress < 1.0f)
    {
        // Progress advances in proportion to the chunk's share of a control interval.
        glideProgress += glideInc * (float) numSamples / (float) controlInterval;
        // The negated test also catches NaN and clamps it to 1.
        if (! (glideProgress < 1.0f))
            glideProgress = 1.0f;
        const float note = glideStartNote + glideProgress * glideDistance;
        sourceI.setNoteNumber (note);
        sourceII.setNoteNumber (note);
    }

    sourceI.renderDSPBlock (sends, numSamples);
    sourceII.renderDSPBlock (sends, numSamples);

    if (zavrinContinuous.load (std::memory_order_relaxed)
        || zavrinMode.load (std::memory_order_relaxed) == Constants::zavrinCross)
    {
        // Once per step of both sources, after both have mapped their waves into values.
        if (sourceI.getTickIndex() > SourceModule::valueMappingTick
            && sourceII.getTickIndex() > SourceModule::valueMappingTick)
        {
            if (! coupledThisCycle)
            {
                coupledThisCycle = true;
                zavrinSources();
            }
        }
        else
        {
            coupledThisCycle = false;
        }
    }

    // In series both filters process blockA; in parallel each processes its own send pair.
    auto blockA = sends.getSubsetChannelBlock (0, 2);
    auto blockB = sends.getSubsetChannelBlock (2, 2);
    const bool series = filterRoute.load (std::memory_order_relaxed) == Constants::routeSeries;
    filterA.renderDSPBlock (blockA, numSamples);
    if (series)
        filterB.renderDSPBlock (blockA, numSamples);
    else
        filterB.renderDSPBlock (blockB, numSamples);

    // The filters' outputs go into the voice and the envelope (with the fade, while fading)
    // multiplies them in one pass over each channel, a run of 64 samples at a time: the same
    // operations in the same order as adding each block and multiplying afterwards, one pass
    // instead of three.
    const bool fading = isFadingOut();
    const size_t numChannels = voiceBlock.getNumChannels();
    // Only the first two voice channels receive filter output; any others are only scaled.
    const size_t outChannels = std::min<size_t> (numChannels, 2);
    constexpr int envelopeRun = 64;
    float gains[envelopeRun];
    for (int runStart = 0; runStart < numSamples; runStart += envelopeRun)
    {
        const int count = std::min (envelopeRun, numSamples - runStart);
        if (fading)
        {
            for (int j = 0; j < count; ++j)
            {
                // The fade gain is clamped at 0 so its last steps never turn negative.
                gains[j] = voiceEnv.getNextSample() * std::max (0.0f, fadeGain);
                fadeGain -= fadeStep;
            }
        }
        else
        {
            for (int j = 0; j < count; ++j)
                gains[j] = voiceEnv.getNextSample();
        }
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            float* out = voiceBlock.getChannelPointer (ch) + runStart;
            if (ch >= outChannels)
            {
                juce::FloatVectorOperations::multiply (out, gains, count);
                continue;
            }
            const float* a = blockA.getChannelPointer (ch) + runStart;
            if (series)
            {
                for (int j = 0; j < count; ++j)
                    out[j] = (out[j] + a[j]) * gains[j];
            }
            else
            {
                const float* b = blockB.getChannelPointer (ch) + runStart;
                for (int j = 0; j < count; ++j)
                    out[j] = (out[j] + a[j] + b[j]) * gains[j];
            }
        }
    }

    bool fadeEnded = false;
    if (fading)
    {
        // The chunk ends with the fade at the latest (see renderNextBlock).
        fadeRemaining -= numSamples;
        fadeEnded = fadeRemaining <= 0;
    }

    // A steal also hands over when the old note's envelope ended before the fade did.
    if (fadeEnded || (startAfterFade && ! voiceEnv.isActive()))
    {
        finishFade();
    }
    else if (! voiceEnv.isActive())
    {
        reportEnd();
        sounding = false;
        releasing = false;
        clearCurrentNote();
    }
}

//==============================================================================
void VoiceModule::zavrinSources() noexcept
{
    // Coupling needs both sources to be playing.
    if (! sourceI.isPlaying() || ! sourceII.isPlaying())
        return;

    const int mode = zavrinMode.load (std::memory_order_relaxed);
    if (mode == Constants::zavrinBeam)
        SourceModule::beamCouple (sourceI, sourceII, (SourceModule::BeamKind) beamKind, beamCos, beamSin);
    else if (mode == Constants::zavrinCross)
        SourceModule::crossCouple (sourceI, sourceII, crossPhaseI, crossPhaseII, crossActiveI, crossActiveII,
                                   crossScratch);
}

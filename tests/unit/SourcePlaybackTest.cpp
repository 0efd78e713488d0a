/*
 * Tests that a source module plays what its settings say, through a `PlaybackRig` that owns the
 * source and a `SourceModuleProbe` that reads and sets its internal state. The checks cover pitch
 * across notes, rates, tunings and bends, and band-limiting. They also cover when the read
 * position wraps and when the wave tables swap, which happens only at a wrap with a new table
 * ready. Other checks cover simulation ticks and envelopes that do not depend on block size,
 * re-preparation at a new sample rate, destination curves and coverage, the stereo switch, the
 * auto re-init clock, bad host tempos, and an audio path with no heap allocation.
 * `renderSampleBySample` renders single samples and hands each callback the state from before that
 * sample, so tests can compare before with after.
 */
#include "AllocationCounter.h"
#include "PlaybackRig.h"
#include "SourceModuleProbe.h"
#include "shared/ValueLists.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Used to check that extreme pitch increments never produce NaN or infinity in the output.
bool allFinite (const std::vector<float>& v)
{
    return std::all_of (v.begin(), v.end(), [] (float x) { return std::isfinite (x); });
}

// Share of the spectrum's energy that lies away from the harmonics of f.
double inharmonicShare (const std::vector<float>& signal, double sampleRate, double f, int order = 15)
{
    const auto spectrum = magnitudeSpectrum (signal, order);
    // Width of one spectrum bin: at 44100 Hz with order 15 it is 44100 / 32768, about 1.35 Hz.
    const double binHz = sampleRate / (double) (1 << order);
    double total = 0.0, outside = 0.0;
    // Starts at bin 2, so DC and the lowest bin never count toward either sum.
    for (size_t k = 2; k < spectrum.size(); ++k)
    {
        const double e = (double) spectrum[k] * spectrum[k];
        // Bin frequency expressed in multiples of f, so a whole number means the bin sits on a
        // harmonic.
        const double harmonic = (double) k * binHz / f;
        total += e;
        // A bin counts as inharmonic when it lies more than four bins (about 5.4 Hz at 44.1 kHz)
        // from the nearest harmonic in Hz.
        if (std::abs (harmonic - std::round (harmonic)) * f > 4.0 * binHz)
            outside += e;
    }
    return outside / total;
}

// Renders one sample at a time and calls observe (sampleIndex, readPosBefore, frontBefore).
template <typename Observe>
void renderSampleBySample (SourceModule& s, int numSamples, Observe&& observe)
{
    SourceModuleProbe probe (s);
    // Four channels of one sample each, reused for every step; `renderDSPBlock` is asked for
    // exactly one sample.
    juce::AudioBuffer<float> buffer (4, 1);
    for (int i = 0; i < numSamples; ++i)
    {
        // State is taken before rendering, so the callback can tell whether this very sample
        // wrapped or swapped tables.
        const float posBefore = probe.readPos();
        const float* frontBefore = probe.frontLeft();
        const bool readyBefore = probe.newTableReady();
        juce::dsp::AudioBlock<float> block (buffer);
        s.renderDSPBlock (block, 1);
        observe (i, posBefore, frontBefore, readyBefore);
    }
}
} // namespace

TEST (SourcePlayback, PlayedPitchIsTheNoteFrequencyAcrossTheKeyboard)
{
    struct Case
    {
        int note;
        double sampleRate;
        int rateChoice;
    };
    for (const auto c : { Case { 21, 44100.0, 1 }, Case { 45, 44100.0, 2 }, Case { 69, 44100.0, 1 },
                          Case { 93, 96000.0, 0 }, Case { 108, 44100.0, 1 }, Case { 120, 48000.0, 1 } })
    {
        // The first argument picks the source index (0 here), the last picks the simulation rate
        // choice.
        PlaybackRig rig (0, c.sampleRate, c.rateChoice);
        // Freezing keeps the wave from evolving, so the spectrum peak shows only the playback
        // pitch.
        rig.freeze();
        rig.source.noteOn (c.note);
        const auto out = renderSends (rig.source, 1 << 15);
        const double expected = noteFrequency (c.note);
        // Tolerance is 0.2 % plus 0.2 Hz: an expected 440 Hz allows 1.08 Hz either way.
        EXPECT_NEAR (peakFrequency (out, c.sampleRate), expected, 0.002 * expected + 0.2)
            << "note " << c.note << " at " << c.sampleRate;
    }
}

TEST (SourcePlayback, PitchFollowsTuningBendsAndThePitchDestination)
{
    PlaybackRig rig;
    rig.freeze();
    rig.source.fineTune = 0.5f;
    rig.probe().masterBend() = -2.0f;
    rig.probe().noteBend() = 1.0f;
    rig.source.noteOn (60);
    // The pitch destination spans 96 semitones over 0..1 with 0.5 as no change, so adding 12/96
    // raises an octave.
    rig.source.applyDestination (destPitch, 0.5f + 12.0f / 96.0f); // one octave up
    const auto out = renderSends (rig.source, 1 << 15);
    // Traced: 60 + 0.5 fine tune − 2 master bend + 1 note bend + 12 from the destination = 71.5.
    EXPECT_NEAR (peakFrequency (out, 44100.0), noteFrequency (71.5), 0.002 * noteFrequency (71.5));
}

TEST (SourcePlayback, HighNotesAreBandLimited)
{
    for (const bool limited : { true, false })
    {
        // The fourth argument is passed through unchanged between the limited and unlimited runs.
        PlaybackRig rig (0, 44100.0, 1, 6.0f);
        rig.source.bandlimit = limited;
        rig.freeze();
        rig.source.noteOn (108);
        const auto out = renderSends (rig.source, 1 << 15);
        const double share = inharmonicShare (out, 44100.0, noteFrequency (108));
        // The unlimited run must show aliasing, proving that a tiny share in the limited run is
        // not just a blind measure.
        if (limited)
            EXPECT_LT (share, 1e-4);
        else
            EXPECT_GT (share, 1e-3); // shows that the measure sees aliasing
    }
}

TEST (SourcePlayback, ReadPositionStaysInOnePeriodAboveTheSampleRate)
{
    PlaybackRig rig;
    rig.source.noteOn (127);
    rig.source.applyDestination (destPitch, 1.0f); // +48 semitones
    // An increment above 512 skips more than one whole table period per sample, the case a single
    // wrap would miss.
    ASSERT_GT (rig.probe().phaseInc(), 512.0f);
    const auto out = renderSends (rig.source, 20000);
    EXPECT_TRUE (allFinite (out));
    EXPECT_GE (rig.probe().readPos(), 0.0f);
    // The position may overshoot 512 by less than one increment before it wraps, never more.
    EXPECT_LT (rig.probe().readPos(), 512.0f + rig.probe().phaseInc());
}

TEST (SourcePlayback, FirstSampleOfANoteComesFromItsFirstTable)
{
    PlaybackRig rig;
    rig.freeze();
    rig.source.noteOn (57);
    // `noteOn` leaves the note's first table waiting in the back buffer rather than playing it at
    // once.
    ASSERT_TRUE (rig.probe().newTableReady());
    const float expected = rig.probe().backLeft()[0];
    renderSampleBySample (rig.source, 1, [&] (int, float posBefore, const float*, bool) {
        // A new note starts at or past 512, so the first sample wraps and the waiting table
        // becomes the front one.
        EXPECT_GE (posBefore, 512.0f);
        EXPECT_EQ (rig.probe().frontLeft()[0], expected);
        EXPECT_FALSE (rig.probe().newTableReady());
    });
}

TEST (SourcePlayback, TablesSwitchOnlyWhenTheReadPositionWraps)
{
    // A low note: several tables finish within one cycle, all in mid-cycle.
    PlaybackRig rig;
    rig.source.noteOn (30);
    int swaps = 0, waitedForWrap = 0;
    // The note is not frozen, so new tables keep arriving while playback runs.
    renderSampleBySample (rig.source, 20000, [&] (int, float posBefore, const float* frontBefore, bool readyBefore) {
        const bool swapped = rig.probe().frontLeft() != frontBefore;
        const bool wrapped = posBefore >= 512.0f;
        // A swap happens exactly when the position wraps and a table was already waiting; neither
        // alone is enough.
        EXPECT_EQ (swapped, wrapped && readyBefore);
        swaps += swapped ? 1 : 0;
        waitedForWrap += readyBefore && ! wrapped ? 1 : 0;
    });
    EXPECT_GT (swaps, 10);
    // Many samples with a table ready but no wrap show that finished tables really wait for the
    // cycle to end.
    EXPECT_GT (waitedForWrap, 1000);
}

TEST (SourcePlayback, RetriggerKeepsTheOldWaveUntilTheNextWrap)
{
    PlaybackRig rig;
    rig.freeze();
    rig.source.noteOn (40);
    renderSends (rig.source, 3000);

    // A different initial wave for the retrigger to start from.
    rig.shared.setInitialWave (
        SourceRig::makeTables ([] (int j) { return j < 256 ? 0.5f : -0.2f; }, [] (int) { return 0.1f; }));
    // The next `noteOn` then restarts from the initial wave just set instead of continuing the
    // current one.
    rig.probe().startFromInitial() = true;
    rig.source.noteOn (40);
    // Retriggering a sounding note only marks the restart; the wave still holds the old packet, as
    // the next line shows.
    EXPECT_TRUE (rig.probe().retriggerPending());
    EXPECT_NEAR (rig.probe().psiRe()[100], gaussianPart (256.0f, 40.0f, 0.0f, false) (100), 1e-6f);

    bool reinitialised = false;
    renderSampleBySample (rig.source, 2000, [&] (int, float posBefore, const float* frontBefore, bool readyBefore) {
        if (reinitialised)
            return;
        // Checks stop after the first re-init, since later samples no longer test the deferred
        // switch.
        reinitialised = ! rig.probe().retriggerPending();
        // The pending retrigger resolves only on a sample that wraps with a table ready.
        EXPECT_EQ (reinitialised, posBefore >= 512.0f && readyBefore);
        if (reinitialised)
        {
            EXPECT_NE (rig.probe().frontLeft(), frontBefore);
        }
    });
    ASSERT_TRUE (reinitialised);
    EXPECT_FLOAT_EQ (rig.probe().psiRe()[100], 0.5f); // a frozen wave: the new initial wave itself
    EXPECT_FLOAT_EQ (rig.probe().psiRe()[300], -0.2f);
}

TEST (SourcePlayback, TicksFollowTheSimulationRateWithSourceTwoHalfATickBehind)
{
    struct Case
    {
        double sampleRate;
        int rateChoice;
        int samplesPerTick;
    };
    // Samples per tick are the sample rate over the simulation rate, truncated: 44100 / 4500 = 9.8
    // gives 9, and 96000 / 4500 gives 21.
    for (const auto c : { Case { 44100.0, 1, 9 }, Case { 44100.0, 0, 3 }, Case { 44100.0, 2, 29 },
                          Case { 96000.0, 1, 21 }, Case { 8000.0, 0, 1 } })
    {
        PlaybackRig one (0, c.sampleRate, c.rateChoice), two (1, c.sampleRate, c.rateChoice);
        one.source.noteOn (60);
        two.source.noteOn (60);
        ASSERT_EQ (one.probe().samplesPerTick(), c.samplesPerTick);

        std::vector<int> ticksOne, ticksTwo;
        for (auto* rig : { &one, &two })
        {
            auto& ticks = rig == &one ? ticksOne : ticksTwo;
            int lastTick = rig->probe().tickIndex();
            renderSampleBySample (rig->source, 200, [&] (int i, float, const float*, bool) {
                if (rig->probe().tickIndex() != lastTick)
                    ticks.push_back (i + 1); // the tick ran after sample i
                lastTick = rig->probe().tickIndex();
            });
        }
        ASSERT_GE (ticksOne.size(), 3u);
        EXPECT_EQ (ticksOne[0], c.samplesPerTick);
        // Source index 1 ticks first at half a tick, at least one sample: 9 gives 4, and 1 gives
        // max(1, 0) = 1.
        EXPECT_EQ (ticksTwo[0], std::max (1, c.samplesPerTick / 2));
        for (size_t k = 1; k < ticksOne.size(); ++k)
            EXPECT_EQ (ticksOne[k] - ticksOne[k - 1], c.samplesPerTick);
    }
}

TEST (SourcePlayback, TicksDoNotDependOnBlockBoundaries)
{
    PlaybackRig whole, pieces;
    whole.source.noteOn (50);
    pieces.source.noteOn (50);
    const auto reference = renderSends (whole.source, 4000, 4000);
    std::vector<float> out;
    // The pieces add up to 4000 samples (1+7+64+3+500+9+1000+2416), matching the single reference
    // block.
    for (int n : { 1, 7, 64, 3, 500, 9, 1000, 2416 })
    {
        auto part = renderSends (pieces.source, n, n);
        out.insert (out.end(), part.begin(), part.end());
    }
    EXPECT_EQ (pieces.probe().tickIndex(), whole.probe().tickIndex());
    EXPECT_EQ (pieces.probe().tickCountdown(), whole.probe().tickCountdown());
    // Exact equality: any drift in tick timing at a block edge would change the samples
    // themselves.
    EXPECT_EQ (out, reference);
}

// Runs of samples take the envelope's values as stepping it sample by sample gives them,
// through each of its stages and their ends (a sustain at full level ends the decay at once,
// no attack starts at the decay, a sustain of 0 falls silent) and the release.
TEST (SourcePlayback, EnvelopeStagesDoNotDependOnBlockBoundaries)
{
    // Each row is attack, decay, sustain, release, in the order `ampParams` takes them.
    const std::array<float, 4> settings[] { { 0.01f, 0.02f, 0.5f, 0.03f },
                                            { 0.0f, 0.01f, 1.0f, 0.02f },
                                            { 0.005f, 0.0f, 0.3f, 0.0f },
                                            { 0.01f, 0.01f, 0.0f, 0.01f } };
    for (const auto& adsr : settings)
    {
        PlaybackRig whole, bySample;
        std::vector<float> reference, out;
        for (auto* rig : { &whole, &bySample })
        {
            rig->source.ampParams = { adsr[0], adsr[1], adsr[2], adsr[3] };
            rig->source.setAmpADSRValues();
            rig->source.noteOn (50);
        }
        for (const bool held : { true, false })
        {
            // The second pass of 3000 samples runs after a note-off with tail, so the release is
            // compared too.
            if (! held)
                for (auto* rig : { &whole, &bySample })
                    rig->source.noteOff (true);
            const auto part = renderSends (whole.source, 3000, 512);
            // Block size 1 against 512 in the line above: same samples, different boundaries.
            const auto parts = renderSends (bySample.source, 3000, 1);
            reference.insert (reference.end(), part.begin(), part.end());
            out.insert (out.end(), parts.begin(), parts.end());
        }
        EXPECT_EQ (out, reference) << "attack " << adsr[0] << ", decay " << adsr[1] << ", sustain " << adsr[2];
    }
}

TEST (SourcePlayback, PreparationRederivesEverySampleRateDependentSetting)
{
    // Settings applied before the first preparation, then a device that moves from 48 to 96 kHz.
    PlaybackRig rig (0, 48000.0);
    rig.freeze();
    rig.source.ampParams = { 0.1f, 0.2f, 1.0f, 0.25f };
    rig.source.setAmpADSRValues();
    rig.source.setSimRateHz (SourceModule::simRateForChoice (1));
    for (const double rate : { 44100.0, 96000.0 })
    {
        rig.source.prepareToPlay (rate);
        // Re-preparing re-derives the tick length from the new rate: (int)(44100 / 4500) = 9,
        // (int)(96000 / 4500) = 21.
        EXPECT_EQ (rig.probe().samplesPerTick(), (int) (rate / 4500.0));

        rig.source.noteOn (60);
        // A copy of the envelope is stepped, so measuring the attack leaves the real one where
        // `noteOn` put it.
        juce::ADSR probe = rig.probe().ampEnv();
        int attackSamples = 0;
        // The million-sample cap stops the loop if the envelope never reaches full level.
        while (probe.getNextSample() < 0.9999f && attackSamples < 1000000)
            ++attackSamples;
        // A 0.1 s attack set before any preparation must take 4410 samples at 44.1 kHz and 9600 at
        // 96 kHz.
        EXPECT_NEAR (attackSamples, 0.1 * rate, 2.0);

        const auto out = renderSends (rig.source, 1 << 15);
        EXPECT_NEAR (peakFrequency (out, rate), noteFrequency (60), 0.002 * noteFrequency (60));

        rig.source.noteOff (true);
        int releaseSamples = 0;
        while (rig.probe().playing() && releaseSamples < 1000000)
        {
            // One sample at a time, so the count lands on the exact sample where playing stops.
            renderSends (rig.source, 1, 1);
            ++releaseSamples;
        }
        // The 0.25 s release: 11025 samples at 44.1 kHz, 24000 at 96 kHz.
        EXPECT_NEAR (releaseSamples, 0.25 * rate, 2.0);
    }
}

TEST (SourcePlayback, NoteOffWithoutTailSilencesAtOnceButStaysPlaying)
{
    PlaybackRig rig;
    rig.source.noteOn (60);
    renderSends (rig.source, 512);
    rig.source.noteOff (false);
    // Without a tail the source still reports playing until the next render, which then outputs
    // silence and stops.
    EXPECT_TRUE (rig.probe().playing());
    const auto out = renderSends (rig.source, 64);
    EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_FALSE (rig.probe().playing());
}

TEST (SourcePlayback, DestinationTransferCurves)
{
    struct Case
    {
        int k;
        float v;
        // Pointer to a probe member returning a reference to the value that destination sets.
        float& (SourceModuleProbe::*value)() const;
        float expected;
    };
    // Gain covers 10^−3.5 to 10^0.5 over 0..1, that is −70 dB to +10 dB in amplitude.
    const Case cases[] {
        { destGain, 0.0f, &SourceModuleProbe::gainValue, std::pow (10.0f, -3.5f) },
        { destGain, 1.0f, &SourceModuleProbe::gainValue, std::pow (10.0f, 0.5f) },
        { destPitch, 0.0f, &SourceModuleProbe::pitchSemis, -48.0f },
        { destSpeed, 0.5f, &SourceModuleProbe::speedValue, 40.0f * std::pow (0.5f, 2.2f) },
        { destPreGain, 0.7f, &SourceModuleProbe::preGainValue, 1.0f },
        { destFmDepth, 0.5f, &SourceModuleProbe::fmDepthValue, 25.0f },
        { destFmRatio, 1.0f, &SourceModuleProbe::fmRatioValue, 8.0f },
        { destStretch, 1.0f, &SourceModuleProbe::stretchValue, 0.98f },
        { destWarp, 0.5f, &SourceModuleProbe::warpValue, 0.0f },
        { destWidth, 0.0f, &SourceModuleProbe::widthValue, 64.0f },
    };
    for (const auto& c : cases)
    {
        PlaybackRig rig;
        rig.source.applyDestination (c.k, c.v);
        // The tolerance is relative for values above 1 and an absolute 1e-4 below.
        EXPECT_NEAR ((rig.probe().*c.value)(), c.expected, 1e-4f * std::max (1.0f, std::abs (c.expected)))
            << "destination " << c.k;
    }

    // Steps round halfway cases to the even neighbour: 24 v = 12.5 gives 12, 13.5 gives 14.
    PlaybackRig rig;
    rig.source.applyDestination (destSteps, 12.5f / 24.0f);
    // The two halfway inputs one step apart land two apart: 12.5/24 gives 13 and 13.5/24 gives 15.
    EXPECT_EQ (rig.probe().stepsValue(), 13);
    rig.source.applyDestination (destSteps, 13.5f / 24.0f);
    EXPECT_EQ (rig.probe().stepsValue(), 15);
}

// The engine walks its source's table of destinations (sourceDestinations); each row needs a
// case in SourceModule::destinationBase (the parameter value its routes add to) and one in
// SourceModule::applyDestination (what the modulated value does), which keeps the value it
// took as the row's modulated input.
TEST (SourcePlayback, EveryDestinationOfTheSourceTableHasItsEngineCases)
{
    for (int slot = 0; slot < numSourceDestinations; ++slot)
    {
        const auto d = sourceDestinations[(size_t) slot].destination;
        PlaybackRig rig;
        const auto name = Constants::DestinationTypeValues[d];
        const float base = rig.source.destinationBase (d);
        // A base outside 0..1 is taken as the sign of a missing case for that destination.
        EXPECT_TRUE (base >= 0.0f && base <= 1.0f)
            << name << " has no case in SourceModule::destinationBase (processor/SourceModulePlayback.cpp)";
        rig.source.applyDestination (d, 0.5f);
        // The modulated input stored per table row must equal the 0.5 just applied.
        EXPECT_NEAR (rig.probe().modIn()[(size_t) slot], 0.5f, 1e-4f)
            << name << " has no case in SourceModule::applyDestination (processor/SourceModulePlayback.cpp)";
    }
    PlaybackRig rig;
    const auto before = rig.probe().modIn();
    rig.source.applyDestination (destFilterCutA, 0.5f);
    // A destination outside the source table leaves every stored input unchanged.
    EXPECT_EQ (rig.probe().modIn(), before) << "a voice-wide destination is none of a source's";
}

TEST (SourcePlayback, ModulationThresholdsDeadBandAndSilentSources)
{
    PlaybackRig rig;
    const float gainBefore = rig.probe().gainValue();
    const auto gainRow = (size_t) sourceDestinationIndex (destGain);
    // A move of 5e-5 from the stored input falls inside the threshold, so gain is not recomputed.
    rig.source.applyDestination (destGain, rig.probe().modIn()[gainRow] + 5e-5f);
    EXPECT_EQ (rig.probe().gainValue(), gainBefore); // moves of 1e-4 or less are ignored

    // Reverse: below 0.49 backwards, above 0.51 forwards, in between the direction holds.
    for (const auto& [v, sign] : { std::pair { 0.3f, -1 }, { 0.5f, -1 }, { 0.52f, 1 }, { 0.495f, 1 } })
    {
        rig.source.applyDestination (destReverse, v);
        EXPECT_EQ (rig.probe().dtSign(), sign) << v;
        EXPECT_EQ (rig.probe().dt() > 0.0f, sign > 0);
    }

    // A silent source ignores an unforced update; the modulation reaches destination 16 x index + k.
    PlaybackRig two (1);
    int lowest = 1000;
    // Records the lowest destination asked for and returns 0 for every one.
    auto everything = [&] (int destination, float) {
        lowest = std::min (lowest, destination);
        return 0.0f;
    };
    // Without force, a source that is not playing asks for no modulation at all.
    two.source.applyMods (everything, false);
    EXPECT_EQ (lowest, 1000);
    two.source.applyMods (everything, true);
    // Source index 1 asks from 16 upward: 16 × 1 + k with k starting at 0.
    EXPECT_EQ (lowest, 16);
    // With every modulation at 0, pitch sits at the bottom of its range, −48 semitones.
    EXPECT_FLOAT_EQ (two.probe().pitchSemis(), -48.0f);
}

TEST (SourcePlayback, StereoSwitchCopiesTheLeftTablesOnTheAudioThread)
{
    PlaybackRig rig;
    rig.source.valueMode = Constants::valueSingle;
    rig.source.calcIsPolarValues();
    rig.applyBases();
    rig.source.noteOn (48);
    renderSends (rig.source, 1000);
    ASSERT_FALSE (rig.probe().stereoPlayback());

    rig.source.stereoPlanes = true;
    rig.source.calcStereoPlayback();
    // `calcStereoPlayback` only marks the change; `applyPendingSettings` performs it where audio
    // runs.
    EXPECT_FALSE (rig.probe().stereoPlayback()); // only marked: the tables are not touched here
    rig.source.applyPendingSettings();
    EXPECT_TRUE (rig.probe().stereoPlayback());
    // Switching on copies the first 512 left samples into the right table, so both start the same.
    EXPECT_TRUE (std::equal (rig.probe().frontLeft(), rig.probe().frontLeft() + 512, rig.probe().frontRight()));
    EXPECT_FALSE (rig.probe().newTableReady());

    // Real part left, imaginary part right: a moving packet makes them differ.
    std::vector<float> right;
    const auto left = renderSends (rig.source, 4000, 256, &right);
    double difference = 0.0;
    // The first 2000 samples are skipped, giving the packet time to move before left and right are
    // compared.
    for (size_t i = 2000; i < left.size(); ++i)
        difference += std::abs (left[i] - right[i]);
    EXPECT_GT (difference, 1.0);
}

TEST (SourcePlayback, AutoReinitClockPeriods)
{
    struct Case
    {
        bool sync;
        float v;
        float bpm;
        double periodSeconds;
    };
    // The unsynced periods fit 20 ms + 19980 ms × (1 − v)³: v = 0.5 gives 2517.5 ms. Synced at 120
    // BPM, 12/23 gives 0.5 s and 1 gives 1/64 s.
    for (const auto c :
         { Case { false, 1.0f, 120.0f, 0.02 }, Case { false, 0.5f, 120.0f, (19980.0 * 0.125 + 20.0) / 1000.0 },
           Case { true, 12.0f / 23.0f, 120.0f, 0.5 }, Case { true, 1.0f, 120.0f, 0.03125 * 0.5 } })
    {
        PlaybackRig rig;
        rig.freeze();
        rig.source.autoReinit = true;
        rig.source.autoReinitSync = c.sync;
        rig.probe().bpm() = c.bpm;
        rig.source.calcAutoReinitRate();
        rig.source.noteOn (60);
        rig.source.applyDestination (destAutoRate, c.v);

        // Clear the wave after every re-initialisation and note when it comes back.
        std::vector<int> reinits;
        // The wave is zeroed so any non-zero value at index 256 marks a re-init on that sample.
        rig.probe().psiRe().fill (0.0f);
        // Two and a half periods plus 400 samples leave room to see two re-inits.
        const int length = (int) (2.5 * c.periodSeconds * 44100.0) + 400;
        renderSampleBySample (rig.source, length, [&] (int i, float, const float*, bool) {
            if (rig.probe().psiRe()[256] != 0.0f)
            {
                reinits.push_back (i);
                rig.probe().psiRe().fill (0.0f);
            }
        });
        ASSERT_GE (reinits.size(), 2u) << c.periodSeconds;
        // Period in samples: 0.02 s is 882 samples at 44.1 kHz.
        const double period = c.periodSeconds * 44100.0;
        // The last tick of a step consumes the clock, so an event lands within one step of it.
        EXPECT_NEAR (reinits[0], period, 180.0);
        EXPECT_NEAR (reinits[1] - reinits[0], period, 180.0);
    }
}

TEST (SourcePlayback, UnusableHostTempoIsIgnored)
{
    PlaybackRig rig;
    rig.source.linkSpeed = true;
    rig.probe().bpm() = 240.0f;
    rig.source.calcDt();
    rig.source.applyPendingSettings();
    const float dtAt240 = rig.probe().dt();
    // With speed linked, 240 BPM gives a step of twice the speed value.
    EXPECT_NEAR (dtAt240, 2.0f * rig.probe().speedValue(), 1e-6f);
    for (const float bad :
         { 0.0f, -30.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        // Each bad tempo must leave `dt` at its 240 BPM value and keep the auto re-init increment
        // finite.
        rig.probe().bpm() = bad;
        rig.source.calcDt();
        rig.source.calcAutoReinitRate();
        rig.source.applyPendingSettings();
        EXPECT_EQ (rig.probe().dt(), dtAt240);
        EXPECT_TRUE (std::isfinite (rig.probe().autoReinitInc()));
    }
}

TEST (SourcePlayback, AudioPathAllocatesNothing)
{
    PlaybackRig rig;
    // Stereo, auto re-init and a queued live edit are all enabled, so those paths run inside the
    // counted scope.
    rig.source.valueMode = Constants::valueSingle;
    rig.source.stereoPlanes = true;
    rig.source.autoReinit = true;
    rig.probe().isLatest() = true;
    rig.source.calcStereoPlayback();
    rig.source.queueLiveEdit (SourceRig::makeEdit (
        Utilities::editAdd, [] (int) { return 0.01f; }, [] (int) { return 0.0f; }));
    juce::AudioBuffer<float> buffer (4, 512);
    juce::dsp::AudioBlock<float> block (buffer);

    // Allocations are counted only from here, after the set-up above.
    AllocationCounter::Scope allocations;
    rig.source.noteOn (60);
    for (int i = 0; i < 40; ++i)
    {
        rig.applyBases (false);
        rig.source.applyDestination (destPitch, 0.4f + 0.01f * (float) i);
        rig.source.renderDSPBlock (block, 512);
        // A second note mid-run drives the retrigger path through the same counted renders.
        if (i == 20)
            rig.source.noteOn (62);
    }
    rig.source.noteOff (true);
    rig.source.renderDSPBlock (block, 512);
    EXPECT_EQ (allocations.count(), 0);
}

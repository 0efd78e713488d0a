/*
 * Drives one VoiceModule at a time through VoiceRig, which builds it on a real processor's
 * parameter hub, starts notes the way the framework does and renders them in any block size into
 * one contiguous buffer. SourceModuleProbe reads and overwrites the sources' waves, note numbers
 * and bends, so the coupling, glide and MPE checks compare internal state with values computed in
 * the test. Other checks compare rendered audio with a hand-wired source and filter chain, across
 * block sizes, or between two settings, and record the voice's start and end reports to check
 * their order and count. The last test counts heap allocations across a whole note's life on the
 * audio path.
 */
#include "AllocationCounter.h"
#include "PlaybackRig.h"
#include "SourceModuleProbe.h"

#include "processor/PluginProcessor.h"
#include "processor/VoiceModule.h"
#include "shared/ValueLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Velocity comes in as a 7-bit value. Bend and timbre start at centre and pressure at its minimum,
// which the bend-and-pressure test later raises to its maximum.
juce::MPENote mpeNote (int note, int velocity = 100)
{
    juce::MPENote n (2, note, juce::MPEValue::from7BitInt (velocity), juce::MPEValue::centreValue(),
                     juce::MPEValue::minValue(), juce::MPEValue::centreValue());
    n.totalPitchbendInSemitones = 0.0; // the framework's instrument sets it; the constructor does not
    return n;
}

// A voice on a real parameter hub, with both sources at the parameters' defaults, Gaussian
// initial waves, and its activity reports recorded.
struct VoiceRig
{
    QuorvaneAudioProcessor processor { QuorvaneAudioProcessor::InitialState::layoutDefaults };
    // Handed to every voice that makeVoice builds; the rig itself never writes it.
    int lastTriggeredNote = 0;
    // Each onVoiceActivity report in order, as (voice index, active); tests compare the whole
    // list, for example {3, true} then {3, false} for one note.
    std::vector<std::pair<int, bool>> activity;
    std::unique_ptr<VoiceModule> voice;

    explicit VoiceRig (int blockSize = 512, double sampleRate = 44100.0, bool sourceTwo = true)
    {
        for (auto& shared : processor.params.synthParams.sources)
            shared.setInitialWave (gaussianWave (40.0f));
        voice = makeVoice();
        useParameterDefaults (voice->sourceI);
        useParameterDefaults (voice->sourceII);
        voice->sourceII.enabled = sourceTwo;
        voice->prepareToPlay (sampleRate, blockSize, 2);
    }

    std::unique_ptr<VoiceModule> makeVoice()
    {
        auto v = std::make_unique<VoiceModule> (processor.params, lastTriggeredNote);
        // Any fixed index would do. Every expected activity pair below carries 3, and
        // setLatestVoice (3) marks this very voice as the newest.
        v->voiceIndex = 3;
        // The steal test replaces this callback with one that also moves the newest voice.
        v->onVoiceActivity = [this] (int index, bool active) { activity.emplace_back (index, active); };
        return v;
    }

    // What the framework's startVoice does: set the note, then tell the voice.
    void start (int note, int velocity = 100)
    {
        voice->setCurrentMpeNote (mpeNote (note, velocity));
        voice->noteStarted();
    }

    // Renders numSamples into a fresh stereo buffer in blocks of blockSize (any size).
    juce::AudioBuffer<float> render (int numSamples, int blockSize)
    {
        juce::AudioBuffer<float> out (2, numSamples);
        out.clear();
        // Each block lands at offset done in the same buffer, so the output is continuous whatever
        // blockSize is: 3000 samples in blocks of 256 are eleven full blocks and one of 184.
        for (int done = 0; done < numSamples; done += blockSize)
            voice->renderNextBlock (out, done, std::min (blockSize, numSamples - done));
        return out;
    }

    // Tells every shared source which voice is the newest: 5 is some other voice, so a new note
    // glides; 3 is this voice; the steal test passes -1 when a note ends.
    void setLatestVoice (int index)
    {
        for (auto& shared : processor.params.synthParams.sources)
            shared.setLatestActiveVoice (index);
    }
};

// Only the base cutoff and Q are set; the hand-wired reference applies these same bases as its
// modulated values.
void setFilter (FilterModule& f, int type, float cutoff, float q)
{
    f.enabled = true;
    f.type = type;
    f.cutoffBase = cutoff;
    f.qBase = q;
}

std::vector<float> channel (const juce::AudioBuffer<float>& b, int ch)
{
    return { b.getReadPointer (ch), b.getReadPointer (ch) + b.getNumSamples() };
}

// Sum of squares from index from to the end; energy (opening, 882) is the energy of the last 441
// of 1323 samples.
double energy (const std::vector<float>& v, size_t from = 0)
{
    double e = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        e += (double) v[i] * v[i];
    return e;
}
} // namespace

TEST (VoiceModule, FiltersRunInParallelOrInSeries)
{
    for (const bool series : { false, true })
    {
        // Instant envelopes, so that the voice's output is the filtered sends themselves.
        VoiceRig rig (512, 44100.0, false);
        auto& source = rig.voice->sourceI;
        source.ampParams = { 0.0f, 0.2f, 1.0f, 0.05f };
        source.setAmpADSRValues();
        source.sendB = 0.7f;
        source.parallelRouting = ! series;
        // filterRoute 1 is series and 0 parallel; the source's parallelRouting is set to agree
        // with it.
        rig.voice->filterRoute = series ? 1 : 0;
        // Rebuilt after the source's envelope changes, since the voice's envelope follows its
        // sources', as the envelope test below shows.
        rig.voice->setAmpADSRValues();
        setFilter (rig.voice->filterA, FilterModule::LP, 0.45f, 0.3f);
        setFilter (rig.voice->filterB, FilterModule::HP, 0.6f, 0.2f);
        rig.start (57);
        const auto out = rig.render (3000, 500);

        // The same source and filters wired by hand.
        PlaybackRig reference;
        reference.source.ampParams = source.ampParams;
        reference.source.setAmpADSRValues();
        reference.source.sendB = 0.7f;
        reference.source.parallelRouting = ! series;
        FilterModule a (0), b (1);
        setFilter (a, FilterModule::LP, 0.45f, 0.3f);
        setFilter (b, FilterModule::HP, 0.6f, 0.2f);
        // Prepared at the voice's rate, given the base values as unmodulated settings and reset,
        // so each reference filter starts from a prepared, reset state with its base cutoff and Q.
        for (auto* f : { &a, &b })
        {
            f->prepareToPlay (44100.0);
            f->applyModulatedValues (f->cutoffBase, f->qBase);
            f->reset (false);
        }
        reference.source.noteOn (57);

        juce::AudioBuffer<float> sends (4, 100);
        for (int start = 0; start < 3000; start += 100)
        {
            sends.clear();
            juce::dsp::AudioBlock<float> block (sends);
            reference.source.renderDSPBlock (block, 100);
            auto blockA = block.getSubsetChannelBlock (0, 2);
            auto blockB = block.getSubsetChannelBlock (2, 2);
            a.renderDSPBlock (blockA, 100);
            // In series, filter B works in place on A's output, so blockA then holds the whole
            // chain and the expected value ignores blockB.
            b.renderDSPBlock (series ? blockA : blockB, 100);
            for (int ch = 0; ch < 2; ++ch)
                for (int j = 0; j < 100; ++j)
                {
                    const float expected = blockA.getSample (ch, j) + (series ? 0.0f : blockB.getSample (ch, j));
                    ASSERT_NEAR (out.getSample (ch, start + j), expected, 1e-5f)
                        << "series " << series << " at " << start + j;
                }
        }
        // Guards against the two paths matching only because both are silent.
        EXPECT_GT (energy (channel (out, 0)), 1e-3);
    }
}

// In series, filter B only sees filter A's output, so the send to B, 0 or 1 on both sources, must
// leave channel 0 the same to the sample.
TEST (VoiceModule, SeriesRoutingIgnoresTheSendToFilterB)
{
    std::vector<float> outputs[2];
    for (const float sendB : { 0.0f, 1.0f })
    {
        VoiceRig rig;
        for (auto* s : { &rig.voice->sourceI, &rig.voice->sourceII })
        {
            s->sendB = sendB;
            s->parallelRouting = false;
        }
        rig.voice->filterRoute = 1;
        setFilter (rig.voice->filterA, FilterModule::LP, 0.5f, 0.2f);
        setFilter (rig.voice->filterB, FilterModule::LP, 0.7f, 0.2f);
        rig.start (60);
        outputs[sendB > 0.0f ? 1 : 0] = channel (rig.render (2000, 256), 0);
    }
    EXPECT_EQ (outputs[0], outputs[1]);
}

TEST (VoiceModule, BeamRotatesThePairOfWaves)
{
    struct Case
    {
        float angle;
        float c;
        float s;
    };
    // Maps the beam control v to the angle 2π·v³ / (v³ + (1 − v)³): 0 gives 0, 1 gives 2π and 0.5
    // gives π, hence the cases with cosine 1, 1 and −1 and sine 0.
    auto thetaOf = [] (float v) {
        const float a = v * v * v, b = (1 - v) * (1 - v) * (1 - v);
        return juce::MathConstants<float>::twoPi * a / (a + b);
    };
    for (const auto c : { Case { 0.0f, 1.0f, 0.0f }, Case { 1.0f, 1.0f, 0.0f }, Case { 0.5f, -1.0f, 0.0f },
                          Case { 0.3f, std::cos (thetaOf (0.3f)), std::sin (thetaOf (0.3f)) },
                          Case { 0.8f, std::cos (thetaOf (0.8f)), std::sin (thetaOf (0.8f)) } })
    {
        VoiceRig rig;
        rig.voice->zavrinMode = Constants::zavrinBeam;
        rig.start (60);
        // The probes write known patterns straight into the sources' waves after note-on, so the
        // expected rotation is computed from these values alone.
        SourceModuleProbe one (rig.voice->sourceI), two (rig.voice->sourceII);
        for (int j = 0; j < 512; ++j)
        {
            one.psiRe()[(size_t) j] = std::sin (0.05f * (float) j);
            one.psiIm()[(size_t) j] = 0.3f;
            two.psiRe()[(size_t) j] = (float) (j % 7) * 0.1f;
            two.psiIm()[(size_t) j] = std::cos (0.11f * (float) j);
        }
        const auto re1 = one.psiRe(), im1 = one.psiIm(), re2 = two.psiRe(), im2 = two.psiIm();
        // The first argument is the angle the cases vary. The other two feed the cross mode, whose
        // test shows that 0.5 turns nothing.
        rig.voice->applyCouplingInputs (c.angle, 0.5f, 0.5f);
        rig.voice->zavrinSources();
        for (size_t j = 0; j < 512; j += 37)
        {
            EXPECT_NEAR (one.psiRe()[j], c.c * re1[j] + c.s * re2[j], 1e-5f) << c.angle;
            EXPECT_NEAR (one.psiIm()[j], c.c * im1[j] + c.s * im2[j], 1e-5f) << c.angle;
            EXPECT_NEAR (two.psiRe()[j], c.c * re2[j] - c.s * re1[j], 1e-5f) << c.angle;
            EXPECT_NEAR (two.psiIm()[j], c.c * im2[j] - c.s * im1[j], 1e-5f) << c.angle;
        }
    }
}

TEST (VoiceModule, CrossTurnsEachWaveByTheOthersDensity)
{
    // Source I flat and real, source II a packet: I's phase follows II's density, and II's
    // phase moves by I's (constant) density.
    struct Case
    {
        float ab;
        float ba;
        float dtSignII;
    };
    for (const auto c : { Case { 0.9f, 0.8f, 1.0f }, Case { 0.5f, 0.8f, 1.0f }, Case { 0.9f, 0.2f, -1.0f } })
    {
        VoiceRig rig;
        rig.voice->zavrinMode = Constants::zavrinCross;
        rig.start (60);
        SourceModuleProbe one (rig.voice->sourceI), two (rig.voice->sourceII);
        if (c.dtSignII < 0.0f)
        {
            // A reverse at amount 0 makes source II's time step negative, which the assertion
            // checks before coupling.
            rig.voice->sourceII.applyDestination (destReverse, 0.0f);
            ASSERT_LT (two.dt(), 0.0f);
        }
        for (int j = 0; j < 512; ++j)
        {
            one.psiRe()[(size_t) j] = 0.5f;
            one.psiIm()[(size_t) j] = 0.0f;
            two.psiRe()[(size_t) j] = gaussianPart (200.0f, 30.0f, 0.0f, false) (j);
            two.psiIm()[(size_t) j] = 0.0f;
        }
        rig.voice->applyCouplingInputs (0.5f, c.ab, c.ba);
        rig.voice->zavrinSources();

        const float u1 = 2 * c.ab - 1, u2 = 2 * c.ba - 1;
        // Source I's phase is dt_I·u1³ times II's density at each point (the packet squared);
        // source II's is dt_II·u2³ times I's density, which is 0.5² = 0.25 everywhere.
        const float phaseI = one.dt() * u1 * u1 * u1, phaseII = two.dt() * u2 * u2 * u2;
        for (int j = 0; j < 512; j += 23)
        {
            const float packet = gaussianPart (200.0f, 30.0f, 0.0f, false) (j);
            const float phiI = phaseI * packet * packet;
            EXPECT_NEAR (one.psiRe()[(size_t) j], 0.5f * std::cos (phiI), 1e-5f);
            EXPECT_NEAR (one.psiIm()[(size_t) j], 0.5f * std::sin (phiI), 1e-5f);
            const float phiII = phaseII * 0.25f;
            EXPECT_NEAR (two.psiRe()[(size_t) j], packet * std::cos (phiII), 1e-5f);
            EXPECT_NEAR (two.psiIm()[(size_t) j], packet * std::sin (phiII), 1e-5f);
        }
        if (c.dtSignII < 0.0f)
        {
            EXPECT_LT (two.psiIm()[200] * u2, 0.0f); // a reversed source turns the other way
        }
    }
}

TEST (VoiceModule, CouplingNeedsBothSourcesPlaying)
{
    // Source II is disabled, so a beam at 0.5, which would otherwise negate source I (angle π),
    // must leave its wave exactly as it was.
    VoiceRig rig (512, 44100.0, false);
    rig.voice->zavrinMode = Constants::zavrinBeam;
    rig.start (60);
    const auto before = SourceModuleProbe (rig.voice->sourceI).psiRe();
    rig.voice->applyCouplingInputs (0.5f, 0.5f, 0.5f);
    rig.voice->zavrinSources();
    EXPECT_EQ (SourceModuleProbe (rig.voice->sourceI).psiRe(), before);
}

TEST (VoiceModule, GlideCoversItsDistanceInTheGlideTimeWhateverTheBlockSize)
{
    for (const int blockSize : { 1, 64, 441, 2048, 5000 })
    {
        VoiceRig rig (512);
        rig.voice->glideTime = 0.1f; // 4410 samples
        rig.start (60);
        EXPECT_FLOAT_EQ (SourceModuleProbe (rig.voice->sourceI).noteNumber(),
                         60.0f); // no voice was the newest: no glide
        rig.render (1000, 512);

        // Another voice is now the newest, so this note glides from 60 to 72.
        rig.setLatestVoice (5);
        rig.voice->triggerNote (72, 100, false);
        // Its samples are never read: each block renders at offset 0, and only the note numbers
        // are checked.
        juce::AudioBuffer<float> out (2, blockSize);
        int done = 0;
        struct Checkpoint
        {
            int samples;
            float note;
        };
        // The glide is linear in samples: halfway, at 2205, it is at 66; 4300 samples give 60 +
        // 12·4300/4410 ≈ 71.70; from 4410 on it holds 72.
        for (const auto c : { Checkpoint { 2205, 66.0f }, Checkpoint { 4300, 60.0f + 12.0f * 4300.0f / 4410.0f },
                              Checkpoint { 4410, 72.0f }, Checkpoint { 9000, 72.0f } })
        {
            // Blocks are cut at each checkpoint, so a 5000-sample block is split to land exactly
            // on 2205, 4300 and 4410.
            while (done < c.samples)
            {
                const int n = std::min (blockSize, c.samples - done);
                rig.voice->renderNextBlock (out, 0, n);
                done += n;
            }
            EXPECT_NEAR (SourceModuleProbe (rig.voice->sourceI).noteNumber(), c.note, 1e-3f)
                << blockSize << " after " << c.samples;
            EXPECT_EQ (SourceModuleProbe (rig.voice->sourceII).noteNumber(),
                       SourceModuleProbe (rig.voice->sourceI).noteNumber());
        }
    }
}

TEST (VoiceModule, ModulationIsRecomputedEveryHundredSamples)
{
    for (const int blockSize : { 1, 37, 100, 512, 1500 })
    {
        VoiceRig rig (512);
        auto& lfo = rig.voice->modulation.lfos[0];
        lfo.rateValue = 0.01f;
        rig.start (60);
        // Each control update advances the LFO one step.
        const float step = lfo.getFrequencyHz() / (44100.0f / 100.0f);
        const float phase0 = lfo.getPhase();
        juce::AudioBuffer<float> out (2, blockSize);
        int done = 0;
        for (const int total : { 99, 100, 250, 1999, 2000 })
        {
            while (done < total)
            {
                const int n = std::min (blockSize, total - done);
                rig.voice->renderNextBlock (out, 0, n);
                done += n;
            }
            // Updates count in whole hundreds whatever the block size: 0 after 99 samples, 1 after
            // 100, 2 after 250, 19 after 1999 and 20 after 2000.
            EXPECT_NEAR ((lfo.getPhase() - phase0) / step, (float) (total / 100), 1e-2f)
                << "block " << blockSize << " after " << total;
        }
    }
}

// Every destination of the matrix is read by the module that applies it: a control update
// asks for each one exactly once, the voice-wide ones included.
TEST (VoiceModule, AControlUpdateAsksForEveryDestinationOnce)
{
    VoiceRig rig;
    // Both filters are enabled so that their destinations are read as well.
    rig.voice->filterA.enabled = true;
    rig.voice->filterB.enabled = true;
    std::vector<int> asked (numDestinations, 0);
    // The callback leaves every base as it is and only counts; an index past the last one fails
    // the test instead of writing outside the vector.
    rig.voice->applyModsWith (
        [&asked] (int destination, float base) {
            if (isValidDestination (destination))
                ++asked[(size_t) destination];
            else
                ADD_FAILURE() << "a module asked for destination " << destination << ", past the last one";
            return base;
        },
        true);
    for (int d = 0; d < numDestinations; ++d)
        EXPECT_EQ (asked[(size_t) d], 1)
            << "destination " << d << " (\"" << Constants::DestinationTypeValues[d] << "\") was asked for "
            << asked[(size_t) d] << " times: the module that applies it reads it once in its applyMods (a per-source "
            << "one through its row of sourceDestinations, a voice-wide one in VoiceModule::applyModsWith)";
}

TEST (VoiceModule, BlocksLargerThanPreparedRenderLikeSmallOnes)
{
    // Both are prepared for 64-sample blocks. One renders 3000 samples in a single block, the
    // other in 46 blocks of 64 and one of 56, and they must agree within 1e-6.
    VoiceRig big (64), small (64);
    big.start (48);
    small.start (48);
    const auto a = big.render (3000, 3000);
    const auto b = small.render (3000, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 3000; ++i)
            ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1e-6f) << i;
    EXPECT_GT (energy (channel (a, 0)), 1.0);
}

TEST (VoiceModule, VoiceEnvelopeOpensFastestAndEndsWithTheSlowestSource)
{
    VoiceRig rig;
    rig.voice->sourceI.ampParams = { 0.5f, 0.2f, 1.0f, 0.05f };
    rig.voice->sourceII.ampParams = { 0.01f, 0.2f, 1.0f, 0.3f };
    for (auto* s : { &rig.voice->sourceI, &rig.voice->sourceII })
        s->setAmpADSRValues();
    rig.voice->setAmpADSRValues();
    rig.start (60);
    // Source I alone would still be near silent after 20 ms; source II is open, so the voice is.
    const auto opening = channel (rig.render (1323, 1323), 0);
    EXPECT_GT (energy (opening, 882), 0.1 * energy (opening, 0));

    rig.voice->noteStopped (true);
    EXPECT_TRUE (rig.voice->isReleasing());
    int samples = 0;
    // One sample at a time so that the count is exact; the cap keeps a voice that never ends from
    // hanging the test.
    while (rig.voice->isActive() && samples < 100000)
    {
        rig.render (1, 1);
        ++samples;
    }
    // 0.3 s is source II's release, the slower of the two: 13230 samples, within 2.
    EXPECT_NEAR (samples, 0.3 * 44100.0, 2.0);
    ASSERT_EQ (rig.activity.size(), 2u);
    EXPECT_EQ (rig.activity[1], std::make_pair (3, false));
    rig.render (512, 512);
    EXPECT_EQ (rig.activity.size(), 2u); // reported once
}

TEST (VoiceModule, HardStopReportsTheEndAtOnce)
{
    VoiceRig rig;
    rig.start (60);
    rig.render (300, 300);
    rig.voice->noteStopped (false);
    // Ended without rendering a sample: the end report comes from noteStopped itself.
    EXPECT_FALSE (rig.voice->isActive());
    EXPECT_EQ (rig.activity, (std::vector<std::pair<int, bool>> { { 3, true }, { 3, false } }));
}

TEST (VoiceModule, StolenVoiceFadesItsOldNoteOutBeforeTheNewOneStarts)
{
    VoiceRig rig;
    rig.start (60);
    rig.render (300, 300);
    // Marks this voice as the newest before the second note arrives on it.
    rig.setLatestVoice (3);

    // The old note's end reaches the synthesiser first, so the voice order is right and the
    // new note decides where its wave starts after that.
    std::vector<int> latestSeen;
    // Clears the newest voice to -1 on an end report and sets it again on a start report, so the
    // order of the reports decides what the new note sees.
    rig.voice->onVoiceActivity = [&] (int index, bool active) {
        rig.activity.emplace_back (index, active);
        rig.setLatestVoice (active ? index : -1);
        latestSeen.push_back (rig.processor.params.synthParams.sources[0].getNewestVoice());
    };
    rig.start (67);
    EXPECT_TRUE (rig.voice->isFadingOut());
    EXPECT_EQ (SourceModuleProbe (rig.voice->sourceI).noteNumber(), 60.0f) << "the old note fades first";
    // 300 samples are enough for the fade to end and the new note to begin.
    rig.render (300, 300);
    EXPECT_FALSE (rig.voice->isFadingOut());
    EXPECT_EQ (rig.activity, (std::vector<std::pair<int, bool>> { { 3, true }, { 3, false }, { 3, true } }));
    // The new note starts its wave from the initial wave rather than carrying the old one on.
    EXPECT_TRUE (SourceModuleProbe (rig.voice->sourceI).startFromInitial());
    EXPECT_TRUE (rig.voice->isActive());
    EXPECT_EQ (rig.voice->getCurrentlyPlayingNote().initialNote, 67);
    EXPECT_EQ (SourceModuleProbe (rig.voice->sourceI).noteNumber(), 67.0f);
}

TEST (VoiceModule, BendAndPressureActAtTheNextControlUpdate)
{
    VoiceRig rig;
    rig.start (60);
    rig.render (50, 50);
    auto note = rig.voice->getCurrentlyPlayingNote();
    note.totalPitchbendInSemitones = 2.0;
    note.pressure = juce::MPEValue::maxValue();
    rig.voice->setCurrentMpeNote (note);
    rig.voice->notePitchbendChanged();
    rig.voice->notePressureChanged();
    // Started at sample 0 and rendered for 50 samples, the next control update falls at 100: 49
    // more samples leave the bend at 0, and the 50th applies it.
    rig.render (49, 49);
    EXPECT_EQ (SourceModuleProbe (rig.voice->sourceI).noteBend(), 0.0f);
    rig.render (1, 1);
    EXPECT_EQ (SourceModuleProbe (rig.voice->sourceI).noteBend(), 2.0f);
    EXPECT_EQ (SourceModuleProbe (rig.voice->sourceII).noteBend(), 2.0f);
    // Pressure at its maximum reads as 1 in the pressure modulation value.
    EXPECT_EQ (rig.voice->modValues[ModulationModule::MPress], 1.0f);
}

TEST (VoiceModule, AudioPathAllocatesNothing)
{
    VoiceRig rig (256);
    // Routes are added and rebuilt before the counting scope opens, as is the reserve for activity
    // reports, so only the audio path's own work is counted.
    rig.processor.params.modulatorParams.tables[0].add (destPan, 0.3f);
    rig.processor.params.modulatorParams.tables[2].add (destFilterCutA, 0.2f);
    rig.processor.params.modulatorParams.rebuildRoutes();
    rig.voice->zavrinMode = Constants::zavrinCross;
    rig.voice->glideTime = 0.05f;
    setFilter (rig.voice->filterA, FilterModule::LP24, 0.5f, 0.4f);
    setFilter (rig.voice->filterB, FilterModule::BP, 0.5f, 0.4f);
    rig.voice->setLatest (true);
    juce::AudioBuffer<float> out (2, 1000);
    rig.activity.reserve (16);

    // From here every allocation counts: a start, a steal, a triggered note, a mode switch, a
    // release and a hard stop.
    AllocationCounter::Scope allocations;
    rig.start (60);
    rig.voice->renderNextBlock (out, 0, 1000);
    rig.setLatestVoice (0);
    rig.start (64); // stolen
    rig.voice->renderNextBlock (out, 0, 700);
    rig.voice->triggerNote (67, 90, false);
    rig.voice->zavrinMode = Constants::zavrinBeam;
    rig.voice->renderNextBlock (out, 0, 1000);
    rig.voice->noteStopped (true);
    rig.voice->renderNextBlock (out, 0, 1000);
    rig.voice->noteStopped (false);
    EXPECT_EQ (allocations.count(), 0);
}

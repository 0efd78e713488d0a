/*
 * Tests the per-source wave display. Parameter changes are copied into display settings in display
 * units. Frames are written into two alternating slots, with a frame counter and value and flag
 * arrays. Refreshes are throttled by an injected millisecond clock and otherwise wait for a timer
 * or tick. Voices publish their wave state for the display. Only the message thread builds frames;
 * other threads just mark a refresh pending and must not allocate. The fixture replaces each
 * source's clock with fakeClock, so only the tests move time.
 */
#include "params/SynthParams.h"
#include "MessageLoop.h"
#include "processor/PluginProcessor.h"

#include "AllocationCounter.h"
#include "SourceParamsProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// The tests advance this by hand to step in or out of the throttle window.
juce::uint32 fakeNow = 100000;
juce::uint32 fakeClock() noexcept
{
    return fakeNow;
}

// Converts decibels to a linear gain: -20 gives 0.1 and +20 gives 10.
float db (float level)
{
    return std::pow (10.0f, level / 20.0f);
}

struct DisplayFixture : ::testing::Test
{
    // The clock is swapped in before initializeParameters, so frames built during setup already
    // use fake time. Adding 1000 afterwards moves each test's first change well past any setup
    // frame.
    DisplayFixture()
    {
        synth.makeLayout (parameters);
        for (auto& s : synth.sources)
            SourceParamsProbe::display (s).setMillisecondClock (fakeClock);
        synth.initializeParameters();
        fakeNow += 1000;
    }

    static void setPlain (juce::RangedAudioParameter* parameter, float plain)
    {
        // setValueNotifyingHost runs the parameter's listeners at once on the calling thread, so
        // the display copy updates before the next line.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    // Builds a two-table, 512-point wave with table 0 as the real part and table 1 as the
    // imaginary part, and makes it the source's initial wave.
    void setWave (const std::function<float (int)>& re, const std::function<float (int)>& im)
    {
        auto wave = std::make_shared<Utilities::WFTables> (2);
        for (int j = 0; j < 512; ++j)
        {
            wave->table (0)[j] = re (j);
            wave->table (1)[j] = im (j);
        }
        source.setInitialWave (wave);
    }

    // Hard clip and no edge fade leave values within -1..1 as they are.
    void neutralShaping()
    {
        setPlain (source.ampMode_, Constants::hardClip);
        setPlain (source.edgeFade_, 0.0f);
    }

    const std::array<float, 512>& lastValues() const { return source.getFrameValues (source.getLastFrameSlot()); }
    const std::array<std::uint8_t, 512>& lastFlags() const { return source.getFrameFlags (source.getLastFrameSlot()); }

    // One display tick, as the hub runs it; true when it built a frame.
    bool tickBuildsAFrame()
    {
        // A frame was built exactly when the frame counter moved.
        const int before = source.getFrameCounter();
        source.runDisplayTick();
        return source.getFrameCounter() != before;
    }

    // A host's change: setValue alone, on the host's thread, without notifying anyone.
    static void hostSets (juce::AudioProcessorParameter* parameter, float normalised)
    {
        // Takes a normalised value and, unlike setPlain, calls no listeners.
        parameter->setValue (normalised);
    }

    void publish (float re, float im, float shaped)
    {
        // Every point gets the same value, so any index of the resulting frame shows the shaped
        // value.
        std::vector<float> a (512, re), b (512, im), c (512, shaped);
        source.publishVoiceState (a.data(), b.data(), c.data());
    }

    // Members are destroyed in reverse order, so synth goes first and unsubscribes while the
    // parameters still exist.
    ParameterList parameters; // outlives the objects that subscribe to them
    SynthParams synth;
    // Every fixture test works on the first source.
    SourceParams& source = synth.sources[0];
};
} // namespace

// Polar mapping turns 0 into 2·0-1 = -1, so a zero wave sits at the bottom with flag 1.
TEST_F (DisplayFixture, DefaultsShowAZeroWaveAtTheBottomWithFlagsOfOne)
{
    EXPECT_EQ (source.getDisplaySettings().edgeFade, 10);
    EXPECT_TRUE (source.getDisplaySettings().polarValues);

    source.forceWaveVisualUpdateNow();
    ASSERT_GE (source.getLastFrameSlot(), 0);
    for (int j = 0; j < 512; ++j)
    {
        ASSERT_EQ (lastValues()[(size_t) j], -1.0f) << j;
        ASSERT_EQ (lastFlags()[(size_t) j], 1) << j;
    }
}

// A source with no layout and no frame yet reports last slot -1, next slot 0 and counter 0.
TEST (DisplayFrames, ThereIsNoFrameBeforeTheFirst)
{
    SourceParams fresh;
    EXPECT_EQ (fresh.getLastFrameSlot(), -1);
    EXPECT_EQ (fresh.getNextFrameSlot(), 0);
    EXPECT_EQ (fresh.getFrameCounter(), 0);
}

// The slots alternate between 0 and 1, so the next slot is always 1 minus the last one.
TEST_F (DisplayFixture, SlotsAlternateAndTheLastFrameSurvivesTheNext)
{
    // Single values of the real part: each frame is recognisable by its value.
    neutralShaping();
    setPlain (source.valueMode_, Constants::valueSingle);
    setPlain (source.useImaginary_, 0.0f);
    setPlain (source.absValues_, 0.0f);
    // Builds a wave whose every real value is `value`, then forces a frame, so each frame is
    // recognisable by the value at any index.
    const auto frameOf = [this] (float value) {
        setWave ([value] (int) { return value; }, [] (int) { return 0.0f; });
        source.forceWaveVisualUpdateNow();
    };

    const int frames = source.getFrameCounter();
    frameOf (0.25f);
    const int first = source.getLastFrameSlot();
    ASSERT_GE (first, 0);
    EXPECT_EQ (source.getNextFrameSlot(), 1 - first);
    EXPECT_EQ (source.getFrameCounter(), frames + 1);

    frameOf (0.5f);
    EXPECT_EQ (source.getLastFrameSlot(), 1 - first);
    EXPECT_EQ (source.getNextFrameSlot(), first);
    EXPECT_EQ (source.getFrameCounter(), frames + 2);
    EXPECT_EQ (source.getFrameValues (1 - first)[100], 0.5f);
    EXPECT_EQ (source.getFrameValues (first)[100], 0.25f)
        << "the frame before the last is only overwritten by the next";

    // Without a wave there is no frame, and nothing moves.
    source.setInitialWave (nullptr);
    source.forceWaveVisualUpdateNow();
    EXPECT_EQ (source.getFrameCounter(), frames + 2);
    EXPECT_EQ (source.getLastFrameSlot(), 1 - first);
}

TEST_F (DisplayFixture, InitialWaveFramesFollowValueModeAndPolarMapping)
{
    // re is three cosine cycles and im five sine cycles, both of amplitude 0.3, so polar mapping
    // keeps every result inside -1..1.
    const auto re = [] (int j) { return 0.3f * std::cos (twoPi * 3.0f * (float) j / 512.0f); };
    const auto im = [] (int j) { return 0.3f * std::sin (twoPi * 5.0f * (float) j / 512.0f); };
    // Even points alternate between +(-8 dB) and -(-8 dB); odd points sit at -30 dB.
    const auto levels = [] (int j) { return j % 2 == 0 ? (j % 4 == 0 ? db (-8.0f) : -db (-8.0f)) : db (-30.0f); };
    const auto zero = [] (int) { return 0.0f; };

    struct Case
    {
        const char* name;
        int valueMode, combinedMode;
        bool useImaginary, absValues;
        int ampMode, stepSetting;
        float threshold;
        std::function<float (int)> re, im;
        std::function<float (int)> expected;
    };
    using namespace Constants;
    // Compression worked through: -8 dB is 12 dB above the -20 dB threshold, so 4:1 leaves 3 dB,
    // giving -17 dB, and +15 dB make-up gives -2 dB. At -30 dB the signal stays below the
    // threshold, so only make-up applies, giving -15 dB. The sign is kept.
    const Case cases[] = {
        { "r2 + i2 is mapped", valueCombine, SumOfSquares, false, false, hardClip, 0, 0.0f, re, im,
          [&] (int j) { return 2.0f * (re (j) * re (j) + im (j) * im (j)) - 1.0f; } },
        { "r - i is not mapped", valueCombine, Difference, false, false, hardClip, 0, 0.0f, re, im,
          [&] (int j) { return re (j) - im (j); } },
        { "Softmax is mapped", valueCombine, Softmax, false, false, hardClip, 0, 0.0f, re, im,
          [&] (int j) { return 2.0f * std::log (std::exp (re (j)) + std::exp (im (j))) - 1.0f; } },
        { "single real part", valueSingle, SumOfSquares, false, false, hardClip, 0, 0.0f, re, im, re },
        { "single imaginary part", valueSingle, SumOfSquares, true, false, hardClip, 0, 0.0f, re, im, im },
        { "absolute imaginary part is mapped", valueSingle, SumOfSquares, true, true, hardClip, 0, 0.0f, re, im,
          [&] (int j) { return 2.0f * std::abs (im (j)) - 1.0f; } },
        { "one step floors to 0 and -1", valueSingle, SumOfSquares, false, false, hardClip, 24, 0.0f, re, im,
          [&] (int j) { return re (j) >= 0.0f ? 0.0f : -1.0f; } },
        { "compressed at -20 dB, 4:1, with make-up", valueSingle, SumOfSquares, false, false, compress, 0, -20.0f,
          levels, zero, [&] (int j) { return j % 2 == 0 ? std::copysign (db (-2.0f), levels (j)) : db (-15.0f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Hard clip and no edge fade are set again each case, so only the case's own settings
        // shape the frame.
        neutralShaping();
        setPlain (source.valueMode_, (float) c.valueMode);
        setPlain (source.combinedMode_, (float) c.combinedMode);
        setPlain (source.useImaginary_, c.useImaginary ? 1.0f : 0.0f);
        setPlain (source.absValues_, c.absValues ? 1.0f : 0.0f);
        setPlain (source.ampMode_, (float) c.ampMode);
        setPlain (source.waveStep_, (float) c.stepSetting);
        setPlain (source.compressThreshold_, c.threshold);
        setWave (c.re, c.im);
        source.forceWaveVisualUpdateNow();

        for (int j = 0; j < 512; ++j)
            ASSERT_NEAR (lastValues()[(size_t) j], c.expected (j), 2e-5f) << j;
    }
}

// With cosine as the real part, a positive sine turns counter-clockwise (flag 0). A negated sine,
// or no imaginary part, gives flag 1.
TEST_F (DisplayFixture, PhaseFlagsTellTheTurningDirection)
{
    neutralShaping();
    const auto cosine = [] (int j) { return std::cos (twoPi * (float) j / 512.0f); };
    const auto sine = [] (int j) { return std::sin (twoPi * (float) j / 512.0f); };

    struct Case
    {
        const char* name;
        std::function<float (int)> im;
        std::uint8_t flag;
    };
    const Case cases[] = {
        { "counter-clockwise", sine, 0 },
        { "clockwise", [&] (int j) { return -sine (j); }, 1 },
        { "no imaginary part", [] (int) { return 0.0f; }, 1 },
    };
    for (const auto& c : cases)
    {
        setWave (cosine, c.im);
        source.forceWaveVisualUpdateNow();
        for (int j = 0; j < 512; ++j)
            ASSERT_EQ (lastFlags()[(size_t) j], c.flag) << c.name << " at " << j;
    }
}

TEST_F (DisplayFixture, ParameterChangesReachTheDisplayCopiesInDisplayUnits)
{
    struct Case
    {
        juce::RangedAudioParameter* parameter;
        float plain;
        std::function<float()> copy;
        float expected;
    };
    auto& s = source;
    // Worked values: preGain 0.9 gives 10 (+20 dB) and 0 gives -70 dB. Threshold -20 gives +15 dB
    // make-up. postGain -20 gives 0.1. peakWidth runs from 64 down to 1/64.
    const Case cases[] = {
        { s.preGain_, 0.9f, [&] { return s.getDisplaySettings().preGain; }, 10.0f }, // +20 dB
        { s.preGain_, 0.0f, [&] { return s.getDisplaySettings().preGain; }, db (-70.0f) },
        { s.compressThreshold_, -20.0f, [&] { return s.getDisplaySettings().compMakeup; }, db (15.0f) },
        { s.compressThreshold_, -20.0f, [&] { return s.getDisplaySettings().compThreshold; }, -20.0f },
        { s.postGain_, -20.0f, [&] { return s.getDisplaySettings().postGain; }, 0.1f },
        { s.waveSmooth_, 0.4f, [&] { return s.getDisplaySettings().smooth; }, 0.4f },
        { s.waveStretch_, 1.0f, [&] { return s.getDisplaySettings().stretch; }, 0.98f },
        { s.waveStretch_, 0.0f, [&] { return s.getDisplaySettings().stretch; }, -0.98f },
        { s.waveWarp_, 0.0f, [&] { return s.getDisplaySettings().warp; }, std::exp2 (3.5f) - 1.0f },
        { s.fmDepth_, 0.5f, [&] { return s.getDisplaySettings().fmDepth; }, 25.0f },
        { s.fmRatio_, 1.0f, [&] { return s.getDisplaySettings().fmRatio; }, 8.0f },
        { s.peakWidth_, 0.0f, [&] { return s.getDisplaySettings().peakWidth; }, 64.0f },
        { s.peakWidth_, 1.0f, [&] { return s.getDisplaySettings().peakWidth; }, 1.0f / 64.0f },
        { s.waveStep_, 24.0f, [&] { return (float) s.getDisplaySettings().steps; }, 1.0f },
        { s.edgeFade_, 1.0f, [&] { return (float) s.getDisplaySettings().edgeFade; }, 256.0f },
        { s.edgeFade_, 0.2f, [&] { return (float) s.getDisplaySettings().edgeFade; }, 10.0f }, // 10.24 truncated
        { s.ampMode_, (float) Constants::normalize, [&] { return (float) s.getDisplaySettings().ampMode; },
          (float) Constants::normalize },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter->getParameterID() + " = " + juce::String (c.plain));
        // Clears the flag first, so the check below sees only this change's request.
        SourceParamsProbe::display (source).setRefreshPending (false);
        const int frames = source.getFrameCounter();
        setPlain (c.parameter, c.plain);
        // The tolerance grows with the expected value's size, for values such as 25 or 256.
        EXPECT_NEAR (c.copy(), c.expected, 1e-5f * std::max (1.0f, std::abs (c.expected)));
        // Whether the change builds a frame at once or only marks a refresh depends on the
        // throttle window.
        EXPECT_TRUE (SourceParamsProbe::display (source).isRefreshPending() || source.getFrameCounter() != frames)
            << "no refresh asked for";
    }

    // Autosave is a copy only.
    SourceParamsProbe::display (source).setRefreshPending (false);
    // Turning autosave off changes a copied flag but requests no refresh or frame.
    const int frames = source.getFrameCounter();
    setPlain (source.uiParams.autoSaveEdits_, 0.0f);
    EXPECT_FALSE (source.isAutoSaveOn());
    EXPECT_FALSE (SourceParamsProbe::display (source).isRefreshPending() || source.getFrameCounter() != frames);
}

// The first change builds a frame at once. A second change 10 ms later waits. At 29 ms nothing is
// built yet; at 30 ms the timer's call builds the frame and clears the pending flag.
TEST_F (DisplayFixture, RequestsCloserThanTheThrottleWaitForTheTimer)
{
    SourceParamsProbe::display (source).setRefreshPending (false);
    const int frames = source.getFrameCounter();

    setPlain (source.waveSmooth_, 0.1f);
    EXPECT_EQ (source.getFrameCounter(), frames + 1) << "the first change builds at once";
    EXPECT_FALSE (SourceParamsProbe::display (source).isRefreshPending());

    fakeNow += 10;
    setPlain (source.waveSmooth_, 0.2f);
    EXPECT_EQ (source.getFrameCounter(), frames + 1);
    EXPECT_TRUE (SourceParamsProbe::display (source).isRefreshPending());

    fakeNow += 19; // 29 ms after the first frame
    // This stands in for the timer callback.
    source.maybeRunThrottledVisual();
    EXPECT_EQ (source.getFrameCounter(), frames + 1);
    EXPECT_TRUE (SourceParamsProbe::display (source).isRefreshPending());

    fakeNow += 1;
    source.maybeRunThrottledVisual();
    EXPECT_EQ (source.getFrameCounter(), frames + 2);
    EXPECT_FALSE (SourceParamsProbe::display (source).isRefreshPending());

    // After a forced frame the next request is not held back.
    fakeNow += 1;
    source.forceWaveVisualUpdateNow();
    EXPECT_EQ (source.getFrameCounter(), frames + 3);
    // Only 1 ms after the forced frame, this request still builds at once.
    source.updateWaveVisual();
    EXPECT_EQ (source.getFrameCounter(), frames + 4);
}

TEST_F (DisplayFixture, VoiceFramesShowThePublishedWaveAsTheVoiceShapedIt)
{
    // An active voice while rendering makes the display follow published voice state instead of
    // the initial wave.
    source.setRenderingActive (true);
    source.setLatestActiveVoice (2);
    ASSERT_FALSE (source.isShowingInitialWave());

    std::vector<float> re (512), im (512), shaped (512);
    for (int j = 0; j < 512; ++j)
    {
        re[(size_t) j] = std::cos (twoPi * (float) j / 512.0f);
        im[(size_t) j] = std::sin (twoPi * (float) j / 512.0f);
        // The shaped ramp runs from 1.5 down past -0.5, outside -1..1, which shows the shaped
        // values are neither mapped nor clipped.
        shaped[(size_t) j] = 1.5f - (float) j / 256.0f;
    }
    source.publishVoiceState (re.data(), im.data(), shaped.data());
    setPlain (source.edgeFade_, 0.0f);
    source.forceWaveVisualUpdateNow();

    for (int j = 0; j < 512; ++j)
    {
        ASSERT_EQ (lastValues()[(size_t) j], shaped[(size_t) j]) << "taken unchanged, not mapped, at " << j;
        ASSERT_EQ (lastFlags()[(size_t) j], 0) << j;
    }
}

TEST_F (DisplayFixture, TheTickFollowsPublicationsOncePerTickWhileTheSourceRenders)
{
    source.setRenderingActive (true);
    source.setLatestActiveVoice (1);
    SourceParamsProbe::display (source).setRefreshPending (false);

    // Fifty publications before one tick give a single frame holding only the latest value, 50.
    for (int k = 1; k <= 50; ++k)
        publish (0.0f, 0.0f, (float) k);
    ASSERT_TRUE (tickBuildsAFrame());
    EXPECT_EQ (lastValues()[7], 50.0f);
    EXPECT_FALSE (tickBuildsAFrame()) << "no publication, no frame";

    // Not rendered: publications build nothing.
    source.setRenderingActive (false);
    publish (0.0f, 0.0f, 51.0f);
    EXPECT_FALSE (tickBuildsAFrame());

    // The "Init" view keeps following publications while rendered, with the initial wave.
    setPlain (source.uiParams.editInitOnly_, 1.0f);
    source.setRenderingActive (true);
    SourceParamsProbe::display (source).setRefreshPending (false);
    publish (0.0f, 0.0f, 52.0f);
    ASSERT_TRUE (tickBuildsAFrame());
    EXPECT_EQ (lastValues()[256], -1.0f);

    // A tick off the message thread builds nothing, even with a publication waiting.
    publish (0.0f, 0.0f, 53.0f);
    bool builtElsewhere = true;
    // The tick on another thread returns false; the publication stays waiting for the
    // message-thread tick below.
    std::thread other ([&] { builtElsewhere = tickBuildsAFrame(); });
    other.join();
    EXPECT_FALSE (builtElsewhere);
    EXPECT_TRUE (tickBuildsAFrame());
}

TEST_F (DisplayFixture, OtherThreadsOnlyMarkARefreshThatTheMessageThreadBuilds)
{
    // A ramp of j/1024, so index 300 is expected to show 300/1024 once single-value mode and
    // neutral shaping apply.
    setWave ([] (int j) { return (float) j / 1024.0f; }, [] (int) { return 0.0f; });
    source.setRenderingActive (true);
    SourceParamsProbe::display (source).setRefreshPending (false);
    const int frames = source.getFrameCounter();

    long allocations = -1;
    std::thread other ([&] {
        // Counts allocations made while the scope lives; every call below is expected to allocate
        // nothing.
        AllocationCounter::Scope counting;
        // As a host sets parameters, and as the synthesiser reports its voices.
        hostSets (source.valueMode_, 1.0f); // "Single"
        hostSets (source.edgeFade_, 0.0f);
        hostSets (source.ampMode_, 0.0f);
        // The last voice reported is -1, and the frame built later shows the initial ramp.
        source.setLatestActiveVoice (3);
        source.setLatestActiveVoice (-1);
        source.updateWaveVisual();
        source.triggerWaveVisualUpdate();
        source.forceWaveVisualUpdateNow();
        source.maybeRunThrottledVisual();
        allocations = counting.count();
    });
    other.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (source.getFrameCounter(), frames) << "a frame was built off the message thread";
    EXPECT_TRUE (SourceParamsProbe::display (source).isRefreshPending());

    ASSERT_TRUE (tickBuildsAFrame());
    EXPECT_FALSE (SourceParamsProbe::display (source).isRefreshPending());
    EXPECT_FLOAT_EQ (lastValues()[300], 300.0f / 1024.0f) << "built with the other thread's settings";
}

// The parameters outlive the synth. Each followed parameter is flipped after reset, and the test
// passes by not crashing.
TEST (DisplayFrames, ADestroyedSourceLeavesItsParametersBehind)
{
    ParameterList parameters;
    auto synth = std::make_unique<SynthParams>();
    synth->makeLayout (parameters);
    auto& s = synth->sources[1];
    juce::RangedAudioParameter* const followed[] = {
        s.valueMode_,
        s.combinedMode_,
        s.absValues_,
        s.useImaginary_,
        s.ampMode_,
        s.compressThreshold_,
        s.preGain_,
        s.postGain_,
        s.waveSmooth_,
        s.waveStretch_,
        s.waveWarp_,
        s.fmDepth_,
        s.fmRatio_,
        s.peakWidth_,
        s.waveStep_,
        s.edgeFade_,
        s.uiParams.autoSaveEdits_,
    };
    synth.reset();

    // Every removed subscription is gone: nothing reaches the destroyed object.
    for (juce::AudioProcessorParameter* parameter : followed)
        parameter->setValue (1.0f - parameter->getValue());
    SUCCEED();
}

TEST (DisplayFrames, ASourceThatBecomesActiveShowsAFrameWithoutWaitingForTheThrottle)
{
    QuorvaneAudioProcessor processor;
    // Runs the message loop so the processor's startup message-thread work completes first.
    runMessageLoop (60);
    auto& source = processor.params.synthParams.sources[0];

    // Time stands still just after a frame, so throttled requests never come due.
    SourceParamsProbe::display (source).setMillisecondClock (fakeClock);
    SourceParamsProbe::display (source).setLastRefreshMs (fakeNow);
    const int frames = source.getFrameCounter();

    // Showing the editor turns rendering on but builds no frame at once; it only marks a refresh.
    processor.params.setEditorVisibility (this, true);
    ASSERT_TRUE (source.isRenderingActive());
    EXPECT_EQ (source.getFrameCounter(), frames);
    EXPECT_TRUE (SourceParamsProbe::display (source).isRefreshPending());

    // The pending frame is built by the message loop despite the frozen clock, which clears the
    // flag.
    runMessageLoop (60);
    EXPECT_GT (source.getFrameCounter(), frames);
    EXPECT_FALSE (SourceParamsProbe::display (source).isRefreshPending());
}

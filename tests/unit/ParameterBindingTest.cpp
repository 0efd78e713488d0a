#include "AllocationCounter.h"
#include "ExpectedParameters.h"
#include "MessageLoop.h"
#include "SourceModuleProbe.h"
#include "SourceRig.h"

#include "processor/PluginProcessor.h"
#include "processor/VoiceModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

using Settings = std::vector<std::pair<const char*, float>>; // parameter id, plain value

// Sets a parameter to a plain value as a host does.
void set (QuorvaneAudioProcessor& processor, const char* id, float plain)
{
    auto* parameter = processor.params.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// A processor with the default state applied, the given settings made, then prepared.
std::unique_ptr<QuorvaneAudioProcessor> preparedProcessor (const Settings& settings)
{
    auto processor = std::make_unique<QuorvaneAudioProcessor>();
    runMessageLoop();
    for (const auto& [id, value] : settings)
        set (*processor, id, value);
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    return processor;
}

struct Stereo
{
    std::vector<float> left, right;
};

// Note-ons and note-offs: block index, message.
using Script = std::vector<std::pair<int, juce::MidiMessage>>;

const Script oneNote { { 0, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100) } };

// Renders `blocks` blocks, keeping what follows the first `skip` blocks.
// `movingWave` gives source I a packet that travels round the loop (the default state's
// rests), so that how fast the simulation runs shows in the sound.
Stereo render (const Settings& settings, const Script& script = oneNote, int blocks = 24, int skip = 4,
               bool movingWave = false)
{
    auto processor = preparedProcessor (settings);
    if (movingWave)
    {
        const float k = juce::MathConstants<float>::twoPi * 8.0f / 512.0f;
        processor->params.synthParams.sources[0].setInitialWave (
            SourceRig::makeTables (gaussianPart (256.0f, 28.0f, k, false), gaussianPart (256.0f, 28.0f, k, true)));
    }
    Stereo out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        for (const auto& [block, message] : script)
            if (block == b)
                midi.addEvent (message, 0);
        processor->processBlock (buffer, midi);
        if (b >= skip)
        {
            out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
        }
    }
    return out;
}

double energy (const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += (double) v * v;
    return sum;
}

double rms (const std::vector<float>& x)
{
    return std::sqrt (energy (x) / (double) std::max<size_t> (1, x.size()));
}

// How far b is from a, relative to the louder of the two (both channels).
double relativeDifference (const Stereo& a, const Stereo& b)
{
    double diff = 0.0;
    for (size_t i = 0; i < a.left.size(); ++i)
        diff += std::pow ((double) a.left[i] - b.left[i], 2.0) + std::pow ((double) a.right[i] - b.right[i], 2.0);
    const double louder = std::max (energy (a.left) + energy (a.right), energy (b.left) + energy (b.right));
    return louder > 0.0 ? std::sqrt (diff / louder) : 0.0;
}

int zeroCrossings (const std::vector<float>& x)
{
    int count = 0;
    for (size_t i = 1; i < x.size(); ++i)
        count += (x[i - 1] < 0.0f) != (x[i] < 0.0f) ? 1 : 0;
    return count;
}

// The delay of the right channel behind the left, in whole samples.
int rightChannelLag (const Stereo& s, int maxLag)
{
    int best = -1;
    double bestError = 0.0;
    const size_t start = (size_t) maxLag;
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double error = 0.0;
        for (size_t i = start; i < s.right.size(); ++i)
            error += std::pow ((double) s.right[i] - s.left[i - (size_t) lag], 2.0);
        if (best < 0 || error < bestError)
        {
            best = lag;
            bestError = error;
        }
    }
    return best;
}

// Number of callbacks in the list of a multi-subscriber parameter; -1 for other parameters.
int listSize (juce::AudioProcessorParameter* p)
{
    if (auto* f = dynamic_cast<CallbackParameterFloat<true, false>*> (p))
        return f->callbacks.size();
    if (auto* f = dynamic_cast<CallbackParameterFloat<true, true>*> (p))
        return f->callbacks.size();
    if (auto* i = dynamic_cast<CallbackParameterInt<true, false>*> (p))
        return i->callbacks.size();
    if (auto* i = dynamic_cast<CallbackParameterInt<true, true>*> (p))
        return i->callbacks.size();
    if (auto* b = dynamic_cast<CallbackParameterBool<true>*> (p))
        return b->callbacks.size();
    if (auto* c = dynamic_cast<CallbackParameterChoice<true>*> (p))
        return c->callbacks.size();
    return -1;
}

int totalListSize (QuorvaneAudioProcessor& processor)
{
    int total = 0;
    for (auto* p : processor.getParameters())
        total += std::max (0, listSize (p));
    return total;
}

// A single callback of a parameter with value type T; std::function<void (T)>.
template <typename Callback>
struct CallbackValue;
template <typename T>
struct CallbackValue<std::function<void (T)>>
{
    using type = T;
};

// Runs fn (callback) on the single callback of a parameter that has one; false for the others.
template <typename Fn>
bool withSingleCallback (juce::AudioProcessorParameter* p, Fn&& fn)
{
    if (auto* f = dynamic_cast<CallbackHooks<float, false, false>*> (p))
        return fn (f->callback), true;
    if (auto* f = dynamic_cast<CallbackHooks<float, false, true>*> (p))
        return fn (f->callback), true;
    if (auto* i = dynamic_cast<CallbackHooks<int, false, false>*> (p))
        return fn (i->callback), true;
    if (auto* i = dynamic_cast<CallbackHooks<int, false, true>*> (p))
        return fn (i->callback), true;
    if (auto* b = dynamic_cast<CallbackHooks<bool, false, false>*> (p))
        return fn (b->callback), true;
    if (auto* c = dynamic_cast<CallbackHooks<int, false, false, true>*> (p))
        return fn (c->callback), true;
    return false;
}

// The host parameters the engine does not follow: each source's editing parameters, which
// only the editor and its tools read, and the edit counter.
const juce::StringArray& notFollowedByTheEngine()
{
    static const juce::StringArray ids = [] {
        juce::StringArray editing { "editRevision" };
        for (const char* source : { "I", "II" })
            for (const auto& row : expected::withSuffix (expected::sourceEditingParameters(), source))
                editing.add (row.id);
        return editing;
    }();
    return ids;
}

// The host parameters that a new synthesiser starts to follow: each single callback is set
// to a plain function first, which the synthesiser's binding replaces by one of its own.
juce::StringArray parametersASynthFollows (QuorvaneAudioProcessor& processor)
{
    std::vector<int> listsBefore;
    for (auto* p : processor.getParameters())
    {
        withSingleCallback (p, [] (auto& callback) {
            using T = typename CallbackValue<std::decay_t<decltype (callback)>>::type;
            callback = ignoreValue<T>;
        });
        listsBefore.push_back (listSize (p));
    }

    Synth extra (processor.params);
    juce::StringArray followed;
    for (auto* p : processor.getParameters())
    {
        bool replaced = false;
        const bool single = withSingleCallback (p, [&replaced] (auto& callback) {
            using T = typename CallbackValue<std::decay_t<decltype (callback)>>::type;
            replaced = callback.template target<void (*) (T)>() == nullptr;
        });
        if (single ? replaced : listSize (p) > listsBefore[(size_t) p->getParameterIndex()])
            followed.add (dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID());
    }
    return followed;
}

// Sets every host parameter to the same normalised value (its default for a negative one).
void setEveryParameter (QuorvaneAudioProcessor& processor, float normalised)
{
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (normalised < 0.0f ? p->getDefaultValue() : normalised);
}
} // namespace

//==============================================================================
TEST (ParameterBinding, RendersAreRepeatableSoThatDifferencesMeanSomething)
{
    EXPECT_LT (relativeDifference (render ({}), render ({})), 1e-6);
    EXPECT_GT (rms (render ({}).left), 1e-3) << "the default sound is audible";
}

TEST (ParameterBinding, ChangesOfTheseParametersAreAudible)
{
    const Settings filterB { { "filterEnabled_B", 1.0f }, { "shapeMode_B", 1.0f }, { "cutoff_B", 0.85f } };
    const Settings compress { { "ampMode_I", 4.0f }, { "preGain_I", 1.0f } };

    struct Case
    {
        const char* id;
        float from, to;
        Settings base;
        bool movingWave = false;
    };
    const std::vector<Case> cases {
        { "gain_I", 0.725f, 0.5f, {} },
        { "pan_I", 0.5f, 0.0f, {} },
        { "filterRoute_", 0.0f, 1.0f, filterB },
        { "compressThreshold_I", 0.0f, -40.0f, compress },
        { "simFramerate_I", 0.0f, 2.0f, { { "simSpeed_I", 1.0f } }, true },
        { "distortion_", 0.0f, 1.0f, {} },
        { "toFilterA_I", 0.0f, -20.0f, {} },
        { "transpose_I", 0.0f, 5.0f, {} },
        { "cutoff_A", 1.0f, 0.4f, {} },
    };

    for (const auto& c : cases)
    {
        auto withValue = [&c] (float value) {
            auto settings = c.base;
            settings.emplace_back (c.id, value);
            return render (settings, oneNote, 24, 4, c.movingWave);
        };
        EXPECT_GT (relativeDifference (withValue (c.from), withValue (c.to)), 0.1) << c.id;
    }
}

TEST (ParameterBinding, MainGainAndPanScaleTheChannelsByTheirFigures)
{
    const auto unity = render ({ { "mainGain_", 0.0f } });
    const auto quieter = render ({ { "mainGain_", -12.0f } });
    const auto hardLeft = render ({ { "mainGain_", 0.0f }, { "mainPan_", 0.0f } });

    EXPECT_NEAR (rms (unity.left) / rms (quieter.left), std::pow (10.0, 12.0 / 20.0), 1e-3);
    EXPECT_NEAR (rms (hardLeft.left) / rms (unity.left), std::sqrt (2.0), 1e-3) << "pan 0.5 gives 0.7071 a side";
    EXPECT_EQ (rms (hardLeft.right), 0.0);
}

TEST (ParameterBinding, SpreadDelaysTheRightChannelBy44MillisecondsTimesTheCube)
{
    for (const auto& [spread, lag] : { std::pair { 0.0f, 1 }, { 0.5f, 264 }, { 1.0f, 2112 } })
        EXPECT_EQ (rightChannelLag (render ({ { "stereoSpread_", spread } }, oneNote, 28), 2200), lag) << spread;
}

TEST (ParameterBinding, PortamentoGlidesALegatoNoteFromThePreviousOne)
{
    // Mono, a held low note, then a high one: without glide it sounds two octaves up at
    // once; with a 5 s glide it has hardly left the low note a few blocks later.
    const Script legato { { 0, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100) },
                          { 8, juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100) } };
    const Settings mono { { "activeVoices_", 0.0f } };
    auto crossings = [&] (float portamento) {
        auto settings = mono;
        settings.emplace_back ("portamento_", portamento);
        return zeroCrossings (render (settings, legato, 20, 10).left);
    };

    const int instant = crossings (0.0f);
    const int gliding = crossings (1.0f);
    EXPECT_GT (instant, 50);
    EXPECT_LT (gliding, instant / 2);
}

//==============================================================================
TEST (ParameterBinding, ValuesReachEveryVoiceInEngineUnits)
{
    auto processor = preparedProcessor ({});
    auto& synth = processor->synth;

    struct Case
    {
        const char* id;
        float plain;
        std::function<float (VoiceModule&)> field;
        float expected;
    };
    const std::vector<Case> cases {
        { "gain_II", 0.3f, [] (VoiceModule& v) { return v.sourceII.gain; }, 0.3f },
        { "transpose_I", -48.0f, [] (VoiceModule& v) { return v.sourceI.transposeNorm; }, 0.0f },
        { "transpose_II", 48.0f, [] (VoiceModule& v) { return v.sourceII.transposeNorm; }, 1.0f },
        { "waveStep_I", 0.0f, [] (VoiceModule& v) { return v.sourceI.waveStepNorm; }, 1.0f },
        { "waveStep_I", 24.0f, [] (VoiceModule& v) { return v.sourceI.waveStepNorm; }, 0.0f },
        { "edgeFade_II", 0.2f, [] (VoiceModule& v) { return (float) v.sourceII.edgeFade; }, 10.0f },
        { "compressThreshold_I", 0.0f, [] (VoiceModule& v) { return v.sourceI.compressMakeup; }, 1.0f },
        { "compressThreshold_I", -20.0f, [] (VoiceModule& v) { return v.sourceI.compressMakeup; }, 5.6234133f },
        { "simFramerate_II", 0.0f, [] (VoiceModule& v) { return v.sourceII.dtScale; }, 0.4f },
        { "simFramerate_II", 2.0f, [] (VoiceModule& v) { return v.sourceII.dtScale; }, 3.0f },
        { "autoReinitTimeSync_I", 22.0f, [] (VoiceModule& v) { return v.sourceI.autoReinitSyncNorm; }, 22.0f / 23.0f },
        { "ampEnvR_II", 0.5f, [] (VoiceModule& v) { return v.sourceII.ampParams.release; }, 2.5f },
        { "toFilterB_I", -20.0f, [] (VoiceModule& v) { return v.sourceI.sendB; }, 0.1f },
        { "portamento_", 1.0f, [] (VoiceModule& v) { return v.glideTime.load(); }, 5.0f },
        { "zavrinAB_", 0.2f, [] (VoiceModule& v) { return v.zavrinAB.load(); }, 0.2f },
        { "shapeMode_B", 5.0f, [] (VoiceModule& v) { return (float) v.filterB.type.load(); }, 5.0f },
        { "q_A", 0.6f, [] (VoiceModule& v) { return v.filterA.qBase.load(); }, 0.6f },
        { "lfoFreqSync_2", 6.0f, [] (VoiceModule& v) { return v.modulation.lfos[1].syncValue.load(); }, 6.0f / 23.0f },
        { "lfoMode_1", 3.0f, [] (VoiceModule& v) { return (float) v.modulation.lfos[0].mode.load(); }, 3.0f },
        { "envAttack_2", 0.5f, [] (VoiceModule& v) { return v.modulation.envs[1].attack.load(); }, 2.5f },
        { "envReps_1", 17.0f, [] (VoiceModule& v) { return (float) v.modulation.envs[0].reps.load(); }, 17.0f },
    };

    for (const auto& c : cases)
    {
        set (*processor, c.id, c.plain);
        for (int j = 0; j < Synth::numVoices; ++j)
            EXPECT_NEAR (c.field (*synth.getVoiceModule (j)), c.expected, 1e-5f)
                << c.id << " = " << c.plain << ", voice " << j;
    }

    // One source's setting leaves the other source alone.
    set (*processor, "gain_I", 0.1f);
    set (*processor, "gain_II", 0.9f);
    EXPECT_FLOAT_EQ (synth.getVoiceModule (15)->sourceI.gain, 0.1f);
}

TEST (ParameterBinding, RoutingAndRateChoicesReachBothSourcesAndTheirDerivedSettings)
{
    auto processor = preparedProcessor ({});
    auto& synth = processor->synth;

    set (*processor, "filterRoute_", 1.0f);
    set (*processor, "simFramerate_I", 0.0f);  // "H"
    set (*processor, "simFramerate_II", 2.0f); // "L"
    for (int j = 0; j < Synth::numVoices; ++j)
    {
        auto& voice = *synth.getVoiceModule (j);
        EXPECT_EQ (voice.filterRoute.load(), Constants::routeSeries);
        EXPECT_FALSE (voice.sourceI.parallelRouting);
        EXPECT_FALSE (voice.sourceII.parallelRouting);

        // The derived tick spacing follows on the audio thread.
        voice.sourceI.applyPendingSettings();
        voice.sourceII.applyPendingSettings();
        EXPECT_EQ (SourceModuleProbe (voice.sourceI).samplesPerTick(), 4) << "48000 / 11250";
        EXPECT_EQ (SourceModuleProbe (voice.sourceII).samplesPerTick(), 32) << "48000 / 1500";
    }

    set (*processor, "filterRoute_", 0.0f);
    EXPECT_TRUE (synth.getVoiceModule (7)->sourceII.parallelRouting);

    // Damping is derived from the audio thread's time step, so the callback only marks it.
    auto& source = synth.getVoiceModule (3)->sourceI;
    ASSERT_GT (std::abs (SourceModuleProbe (source).dt()), 0.0f);
    set (*processor, "waveDamp_I", 1.0f);
    EXPECT_FLOAT_EQ (SourceModuleProbe (source).dampFactor(), 1.0f) << "not written from the parameter's thread";
    source.applyPendingSettings();
    EXPECT_NEAR (SourceModuleProbe (source).dampFactor(),
                 std::max (0.0f, 1.0f - std::abs (SourceModuleProbe (source).dt()) / 0.2f), 1e-6f);
}

//==============================================================================
TEST (ParameterBinding, HostChangesOnTheAudioThreadAllocateNothing)
{
    // As in the LV2 plug-in: the host sets parameters and renders on its own thread.
    auto processor = preparedProcessor ({ { "activeVoices_", 6.0f }, { "enabledSource_II", 1.0f } });
    const int numVoices = 16;

    // Prepared up front: building MIDI allocates.
    std::vector<juce::MidiBuffer> noteBlocks (4);
    for (auto& midi : noteBlocks)
        for (int k = 0; k < numVoices; ++k)
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 2 * k, (juce::uint8) 100), 0);
    juce::MidiBuffer none;
    juce::AudioBuffer<float> buffer (2, blockSize);
    int sounding = 0;
    long allocations = 0, releases = 0;

    std::thread audio ([&] {
        juce::ScopedNoDenormals noDenormals;
        auto counted = [&] (auto&& work) {
            AllocationCounter::Scope scope;
            work();
            allocations += scope.count() + scope.cAllocations();
            releases += scope.releases();
        };
        int round = 0;
        for (float value : { 1.0f, 0.0f, 0.37f, -1.0f })
        {
            counted ([&] {
                setEveryParameter (*processor, value);
                processor->processBlock (buffer, none);
                // The voice count went: every voice starts again.
                processor->processBlock (buffer, noteBlocks[(size_t) round++]);
                for (int b = 0; b < 6; ++b)
                    processor->processBlock (buffer, none);
            });
        }
        for (int j = 0; j < numVoices; ++j)
            sounding += processor->synth.getVoiceModule (j)->isActive() ? 1 : 0;
    });
    audio.join();
    runMessageLoop();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (releases, 0);
    EXPECT_EQ (sounding, 8) << "the last round's defaults: 8 voices";
}

//==============================================================================
// A parameter the engine does not bind does nothing to the sound, whatever a panel shows.
TEST (ParameterBinding, TheEngineFollowsEveryHostParameter)
{
    auto processor = preparedProcessor ({});
    const auto followed = parametersASynthFollows (*processor);
    for (auto* p : processor->getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        const bool isFollowed = followed.contains (id);
        EXPECT_EQ (isFollowed, ! notFollowedByTheEngine().contains (id))
            << id
            << (isFollowed ? " is followed by the engine, yet listed as not followed"
                           : " is not followed by the engine: bind it in processor/SynthParameterBinding.cpp");
    }
}

TEST (ParameterBinding, ASynthThatGoesTakesItsCallbacksWithIt)
{
    auto processor = preparedProcessor ({});
    const int before = totalListSize (*processor);
    int followedLists = 0; // one callback each from a synthesiser
    for (auto* p : processor->getParameters())
        followedLists += listSize (p) >= 0
                         && ! notFollowedByTheEngine().contains (
                             dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID());

    auto extra = std::make_unique<Synth> (processor->params);
    EXPECT_EQ (totalListSize (*processor), before + followedLists);
    extra.reset();
    EXPECT_EQ (totalListSize (*processor), before);

    // The single callbacks it assigned do nothing now (a sanitizer build sees any that
    // would still reach the destroyed synthesiser).
    setEveryParameter (*processor, 0.8f);
    setEveryParameter (*processor, -1.0f);
}

TEST (ParameterBinding, ADefaultStateStillPostedWhenTheProcessorGoesDoesNothing)
{
    // Gone before the message loop runs, on the message thread.
    std::make_unique<QuorvaneAudioProcessor>().reset();
    runMessageLoop();

    // Gone on a host's thread while the message loop runs, as it does in a host.
    for (int round = 0; round < 2; ++round)
    {
        auto processor = std::make_unique<QuorvaneAudioProcessor>();
        std::atomic<bool> gone { false };
        std::thread host ([&] {
            processor.reset();
            gone = true;
        });
        while (! gone)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        host.join();
        runMessageLoop();
    }
}

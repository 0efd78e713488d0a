/*
 * Tests the per-source state that SynthParams holds in sources: potential strengths and the field
 * built from them, tree round trips, the initial wave, the choice of which wave is shown, live
 * edits and published voice state. The fixture builds the layout into a ParameterList and
 * initializes it, and most tests work on sources[0] while checking that sources[1] is untouched.
 * Two tests run a second thread standing in for the audio thread, and AllocationCounter::Scope
 * checks that the paths meant for that thread allocate nothing. The last test counts the parameter
 * callbacks against SourceParamsProbe::removers before and after the sources are destroyed.
 */
#include "params/SynthParams.h"

#include "AllocationCounter.h"
#include "SourceParamsProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Utilities::FieldValues;
using Utilities::PTables;
using Utilities::WFTables;

// Sample i holds seed + i * 0.001; for example, seed 3.0 gives data[5] = 3.005, the value checked
// after a reset.
std::shared_ptr<const WFTables> makeWave (std::size_t tables, float seed)
{
    auto wave = std::make_shared<WFTables> (tables);
    for (size_t i = 0; i < wave->data.size(); ++i)
        wave->data[i] = seed + (float) i * 0.001f;
    return wave;
}

struct SourceStateFixture : ::testing::Test
{
    SourceStateFixture()
    {
        // Builds the layout into parameters and then initializes it, so every test starts from the
        // initialized values.
        synth.makeLayout (parameters);
        synth.initializeParameters();
    }

    // Fills slots 0..n-1 in the order given and publishes the list with its count. The number of
    // pairs must not exceed the capacity of PTables, and slots beyond n keep their default
    // contents.
    void placePotentials (std::initializer_list<std::pair<int, int>> placed)
    {
        auto list = std::make_shared<PTables>();
        int n = 0;
        for (auto [position, type] : placed)
        {
            list->positions[(size_t) n] = position;
            list->types[(size_t) n] = type;
            ++n;
        }
        source.publishPotentialList (list);
        source.setNumPotentials (n);
        source.populatePotentialsVector();
    }

    static void setPlain (juce::RangedAudioParameter* parameter, float plain)
    {
        // Converts the plain value to 0..1 and sets it through the host-notifying path, so the
        // parameter's callbacks run as they would for a user change.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    // Forgets earlier display requests; refreshAsked then tells whether a frame was asked
    // for since, built at once or left to the next display tick.
    static int clearRefresh (SourceParams& s)
    {
        SourceParamsProbe::display (s).setRefreshPending (false);
        return s.getFrameCounter();
    }

    static bool refreshAsked (const SourceParams& s, int framesBefore)
    {
        // A refresh counts if one is still pending or if a frame was already built since
        // framesBefore was read.
        return SourceParamsProbe::display (s).isRefreshPending() || s.getFrameCounter() != framesBefore;
    }

    ParameterList parameters; // outlives the objects that subscribe to them
    SynthParams synth;
    // Every test in the fixture works on the first source unless it names sources[1].
    SourceParams& source = synth.sources[0];
};
} // namespace

TEST_F (SourceStateFixture, StrengthParametersKeepTheFieldUpToDate)
{
    // Starts with a barrier at 100 and a slope at 300; with the initialized strength, the field at
    // 100 is -15.625.
    placePotentials ({ { 100, Constants::spikeBarrier }, { 300, Constants::linearSlope } });
    EXPECT_EQ ((*source.getPotentialField())[100], -15.625f);

    // Each of the twelve parameters drives its own type, and the field follows at once.
    CallbackParameterFloat<false, false>* const strengths[] = {
        source.uiParams.potBarrierStrength_, source.uiParams.potTrapStrength_,  source.uiParams.potLatticeFreq_,
        source.uiParams.potWellDepth_,       source.uiParams.potLensStrength_,  source.uiParams.potGratingDepth_,
        source.uiParams.potPlateHeight_,     source.uiParams.potSlopeStrength_, source.uiParams.potPrismStrength_,
        source.uiParams.potAxiconStrength_,  source.uiParams.potCubicStrength_, source.uiParams.potChirpRate_,
    };
    // This loop relies on the twelve entries above being ordered by type index, with one entry per
    // potential type.
    for (int type = 0; type < Constants::numPotentialTypes; ++type)
    {
        setPlain (strengths[type], 1.0f);
        EXPECT_EQ (source.getPotentialStrength (type), PotentialField::strengthFor (type, 1.0f)) << type;
    }
    // With every strength at plain 1.0, the barrier point becomes -1000 and the point 128 past the
    // slope becomes -60.
    EXPECT_EQ ((*source.getPotentialField())[100], -1000.0f);
    EXPECT_EQ ((*source.getPotentialField())[300 + 128], -60.0f);
    EXPECT_EQ (source.getNumPotentials(), 2) << "a strength never changes the list";

    // The other source is untouched.
    EXPECT_EQ (synth.sources[1].getPotentialStrength (0), 15.625f);
}

TEST_F (SourceStateFixture, HostAutomationOfAStrengthAllocatesNothing)
{
    placePotentials (
        { { 40, Constants::chirpedGrating }, { 200, Constants::lattice }, { 420, Constants::diffractionGrating } });
    // Reserved up front so that growing the vector is not counted as an allocation inside the
    // counting scope.
    std::vector<std::shared_ptr<const FieldValues>> heldByVoices;
    heldByVoices.reserve (16);

    juce::AudioProcessorParameter* chirp = source.uiParams.potChirpRate_;
    AllocationCounter::Scope counting;
    for (int step = 0; step < 16; ++step)
    {
        // setValue is called directly, not through the notifying path, as a host does during
        // automation.
        chirp->setValue ((float) step / 16.0f); // as a host sets it, on its audio thread
        heldByVoices.push_back (source.getPotentialField());
    }
    EXPECT_EQ (counting.count(), 0);
    // Confirms that the automation really changed the field, so the zero allocation count covers
    // real rebuilds.
    EXPECT_NE (*heldByVoices.front(), *heldByVoices.back());
}

TEST_F (SourceStateFixture, TreeReadersReplaceTheBlocksOrLeaveEverythingAsItWas)
{
    source.setInitialWave (makeWave (2, 0.5f));
    placePotentials (
        { { 10, Constants::harmonicTrap }, { 500, Constants::linearSlope }, { 250, Constants::chirpedGrating } });

    juce::ValueTree waves ("WAVES"), potentials ("POTENTIALS");
    source.writeInitialWaveToValueTree (waves, "SRC_I_INITIAL", nullptr);
    source.writePotentialsToValueTree (potentials, "SRC_I_POTENTIALS", nullptr);

    // Into the other source, bit for bit, with its field rebuilt from the list.
    auto& other = synth.sources[1];
    // The refresh state is cleared before reading, so refreshAsked reflects only what the two
    // reads asked for.
    const int otherFrames = clearRefresh (other);
    ASSERT_TRUE (other.readInitialWaveFromValueTree (waves, "SRC_I_INITIAL"));
    ASSERT_TRUE (other.readPotentialsFromValueTree (potentials, "SRC_I_POTENTIALS"));
    EXPECT_EQ (other.getInitialWave()->data, source.getInitialWave()->data);
    EXPECT_EQ (other.getPotentialList()->positions, source.getPotentialList()->positions);
    EXPECT_EQ (other.getPotentialList()->types, source.getPotentialList()->types);
    EXPECT_EQ (other.getNumPotentials(), 3);
    EXPECT_EQ (*other.getPotentialField(), *source.getPotentialField());
    EXPECT_TRUE (refreshAsked (other, otherFrames));

    // Damaged nodes change nothing at all.
    const auto wave = source.getInitialWave();
    const auto list = source.getPotentialList();
    const auto field = source.getPotentialField();
    auto waveNode = waves.getChildWithName ("SRC_I_INITIAL");
    auto potentialsNode = potentials.getChildWithName ("SRC_I_POTENTIALS");
    // The text before the first '.' in imag_b64 is replaced with 2000000000, and the rest is kept
    // unchanged.
    waveNode.setProperty (
        "imag_b64", "2000000000." + waveNode["imag_b64"].toString().fromFirstOccurrenceOf (".", false, false), nullptr);
    // The count no longer matches the list, and the encoded positions lose their last character.
    potentialsNode.setProperty ("numPotentials", 1, nullptr);
    potentialsNode.setProperty ("potPos_b64", potentialsNode["potPos_b64"].toString().dropLastCharacters (1), nullptr);

    const int frames = clearRefresh (source);
    EXPECT_FALSE (source.readInitialWaveFromValueTree (waves, "SRC_I_INITIAL"));
    // A name with no node in the tree also fails without changing anything.
    EXPECT_FALSE (source.readInitialWaveFromValueTree (waves, "SRC_II_INITIAL"));
    EXPECT_FALSE (source.readPotentialsFromValueTree (potentials, "SRC_I_POTENTIALS"));
    // These are pointer comparisons: the failed reads must keep the very same blocks, not equal
    // copies of them.
    EXPECT_EQ (source.getInitialWave(), wave);
    EXPECT_EQ (source.getPotentialList(), list);
    EXPECT_EQ (source.getPotentialField(), field);
    EXPECT_EQ (source.getNumPotentials(), 3);
    EXPECT_FALSE (refreshAsked (source, frames));
}

TEST_F (SourceStateFixture, ResetReplacesTheInitialWaveWithoutTouchingTheOldBlock)
{
    const auto old = makeWave (2, 3.0f);
    source.setInitialWave (old);
    source.resetInitialWaveToDefault();
    const auto reset = source.getInitialWave();
    // The reset keeps the table count of the wave it replaces, here 2, and zeroes every sample.
    EXPECT_EQ (reset->numTables, 2u);
    EXPECT_TRUE (std::all_of (reset->data.begin(), reset->data.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_FLOAT_EQ (old->data[5], 3.005f) << "a voice that still holds the old wave keeps it";
}

TEST_F (SourceStateFixture, NewestVoiceDecidesWhichWaveIsShown)
{
    struct Case
    {
        bool initOnly;
        bool rendering;
        int voice;
        bool showsInitial;
        bool sounding;
        bool refresh;
    };
    // Fields: the Init-only view, rendering active, the voice set as latest (-1 meaning none),
    // then the expected view, the sounding state and the refresh request.
    const Case cases[] = {
        { false, false, 3, false, true, false }, // no frame while the source is not rendered
        { false, true, 3, false, true, true },
        { true, true, 3, true, true, true },     // "Init" view keeps the initial wave
        { false, false, -1, true, false, true }, // last voice gone: back to the initial wave
        { true, false, -1, true, false, true },
    };
    for (const auto& c : cases)
    {
        // The view mode is set before rendering and the voice, so the clearRefresh that follows
        // discards any frame requested by these two settings.
        setPlain (source.uiParams.editInitOnly_, c.initOnly ? 1.0f : 0.0f);
        source.setRenderingActive (c.rendering);
        const int frames = clearRefresh (source);
        source.setLatestActiveVoice (c.voice);
        EXPECT_EQ (source.getNewestVoice(), c.voice);
        EXPECT_EQ (source.isShowingInitialWave(), c.showsInitial) << c.initOnly << c.voice;
        EXPECT_EQ (source.isVoiceSounding(), c.sounding);
        EXPECT_EQ (refreshAsked (source, frames), c.refresh) << c.initOnly << c.rendering << c.voice;
    }

    // Switching the view mode while a voice sounds follows the same rule.
    source.setLatestActiveVoice (7);
    // With voice 7 still sounding, toggling the Init-only view alone switches which wave is shown.
    setPlain (source.uiParams.editInitOnly_, 1.0f);
    EXPECT_TRUE (source.isShowingInitialWave());
    setPlain (source.uiParams.editInitOnly_, 0.0f);
    EXPECT_FALSE (source.isShowingInitialWave());
}

TEST_F (SourceStateFixture, ALiveEditIsTakenOnceWithItsOwnKind)
{
    // Nothing has been posted yet, so there is nothing to take.
    EXPECT_EQ (source.takeLiveEdit(), nullptr);

    const auto overwrite = makeWave (2, 1.0f);
    const auto add = makeWave (2, 2.0f);
    source.postLiveEdit (Utilities::editOverwrite, overwrite);
    source.postLiveEdit (Utilities::editAdd, add); // before the next block: the latest wins

    auto taken = source.takeLiveEdit();
    ASSERT_NE (taken, nullptr);
    EXPECT_EQ (taken->kind, Utilities::editAdd);
    EXPECT_EQ (taken->payload, add);
    // Taking an edit empties the slot, so the same edit cannot be taken and applied twice.
    EXPECT_EQ (source.takeLiveEdit(), nullptr) << "applied twice";

    // The audio thread drops the edit after applying it; the block must not die there.
    std::weak_ptr<const Utilities::LiveEdit> watch = taken;
    taken.reset();
    // The source still holds the taken edit after the taker drops it; only the next post releases
    // it, off the audio thread.
    EXPECT_FALSE (watch.expired());
    source.postLiveEdit (Utilities::editOverwrite, overwrite);
    EXPECT_TRUE (watch.expired());
}

TEST_F (SourceStateFixture, LiveEditsNeverPairAKindWithAnotherPayload)
{
    // The editor posts edits whose payload names their kind; the audio thread takes them.
    constexpr int numEdits = 20000;
    std::atomic<bool> done { false };
    std::vector<std::pair<int, float>> taken;
    taken.reserve (numEdits);

    // After done is set, one more take picks up an edit posted after the loop's last check.
    std::thread audio ([&] {
        while (! done.load())
            if (auto edit = source.takeLiveEdit())
                taken.emplace_back (edit->kind, edit->payload->data[0]);
        if (auto edit = source.takeLiveEdit())
            taken.emplace_back (edit->kind, edit->payload->data[0]);
    });

    std::vector<std::shared_ptr<const WFTables>> payloads;
    for (int i = 0; i < numEdits; ++i)
    {
        // Kinds alternate 1, 2, 1, ... and each payload encodes i * 10 + kind; for example, i = 7
        // gives kind 2 and value 72.
        const int kind = 1 + i % 2;
        auto payload = std::make_shared<WFTables> (2);
        payload->data[0] = (float) (i * 10 + kind);
        source.postLiveEdit (kind, std::move (payload));
    }
    done.store (true);
    audio.join();

    ASSERT_FALSE (taken.empty());
    float previous = -1.0f;
    for (const auto& [kind, value] : taken)
    {
        // value % 10 recovers the kind that was posted with the payload, so any mismatch means a
        // kind was paired with another edit's payload.
        EXPECT_EQ ((int) value % 10, kind);
        EXPECT_GT (value, previous) << "an edit was applied twice";
        previous = value;
    }
    // The last edit, i = 19999, has kind 2 and value 199992, and it must be the final one taken.
    EXPECT_EQ (taken.back().second, (float) ((numEdits - 1) * 10 + 2)) << "the last edit was lost";
}

TEST_F (SourceStateFixture, PublishingAlternatesBuffersWithoutAllocating)
{
    std::vector<float> re (512), im (512), shaped (512), outRe (512), outIm (512), outShaped (512);
    for (int i = 0; i < 512; ++i)
    {
        re[(size_t) i] = (float) i;
        im[(size_t) i] = (float) -i;
        shaped[(size_t) i] = 0.5f;
    }

    // The version is read before publishing; each publication must raise it by one.
    const int version = source.getPublishVersion();
    {
        AllocationCounter::Scope counting;
        // Two publications, the second without a shaped table; both happen inside the counting
        // scope.
        source.publishVoiceState (re.data(), im.data(), shaped.data());
        source.publishVoiceState (re.data(), im.data(), nullptr);
        EXPECT_EQ (counting.count(), 0);
    }
    EXPECT_EQ (source.getPublishVersion(), version + 2);
    // After two publications, the buffers have alternated 0 then 1, so the next write goes to 0
    // and the latest handle is buffer 1.
    EXPECT_EQ (SourceParamsProbe::voiceStates (source).getNextBufferIndex(), 0);
    EXPECT_EQ (source.getLatestVoiceState(), SourceParamsProbe::voiceStates (source).getHandle (1));

    ASSERT_TRUE (source.copyLatestVoiceState (outRe.data(), outIm.data(), outShaped.data()));
    EXPECT_EQ (outRe, re);
    EXPECT_EQ (outIm, im);
    EXPECT_EQ (outShaped, std::vector<float> (512, 0.0f)) << "a wave published without a shaped table";
    // Buffer 0 still holds the shaped table from the first publication, filled with 0.5.
    EXPECT_EQ (SourceParamsProbe::voiceStates (source).getBuffer (0).table (2)[7], 0.5f);
}

TEST_F (SourceStateFixture, ACopyOfThePublishedStateIsNeverAMixture)
{
    // The audio thread publishes uniform states as fast as it can, so a reader held up
    // for two publications lands in a buffer being rewritten.
    std::atomic<bool> done { false };
    // Each publication fills all three tables with one value k, and k grows by one each time, so
    // any mixed copy shows up as a value that is not uniform.
    std::thread audio ([&] {
        std::vector<float> values (512);
        for (float k = 1.0f; ! done.load(); k += 1.0f)
        {
            std::fill (values.begin(), values.end(), k);
            source.publishVoiceState (values.data(), values.data(), values.data());
        }
    });

    std::vector<float> re (512), im (512), shaped (512);
    int whole = 0;
    // At least 300 ms of copying, and longer on a busy machine until some copies were whole.
    const auto until = juce::Time::getMillisecondCounter() + 300;
    const auto giveUpAt = until + 60000;
    // The loop runs at least until the deadline, then keeps going until 100 whole copies are made
    // or 60 seconds more have passed.
    while (juce::Time::getMillisecondCounter() < until
           || (whole < 100 && juce::Time::getMillisecondCounter() < giveUpAt))
    {
        // A false return means the copy was skipped and left no data to check.
        if (! source.copyLatestVoiceState (re.data(), im.data(), shaped.data()))
            continue; // skipped rather than torn
        ++whole;
        const float k = re[0];
        const bool uniform = std::all_of (re.begin(), re.end(), [k] (float v) { return v == k; })
                             && std::all_of (im.begin(), im.end(), [k] (float v) { return v == k; })
                             && std::all_of (shaped.begin(), shaped.end(), [k] (float v) { return v == k; });
        ASSERT_TRUE (uniform) << "torn copy after " << whole << " whole copies";
    }
    done.store (true);
    audio.join();
    EXPECT_GT (whole, 0);
}

namespace
{
// Callbacks in the lists of every multi-subscriber parameter of the layout.
int subscriptionsIn (const ParameterList& parameters)
{
    int count = 0;
    // Parameters that are not of the cast type give nullptr and add nothing to the count.
    const auto countIn = [&count] (auto* parameter) {
        if (parameter != nullptr)
            count += parameter->callbacks.size();
    };
    for (const auto& p : parameters)
    {
        countIn (dynamic_cast<CallbackParameterFloat<true, false>*> (p.get()));
        countIn (dynamic_cast<CallbackParameterFloat<true, true>*> (p.get()));
        countIn (dynamic_cast<CallbackParameterInt<true, false>*> (p.get()));
        countIn (dynamic_cast<CallbackParameterInt<true, true>*> (p.get()));
        countIn (dynamic_cast<CallbackParameterBool<true>*> (p.get()));
        countIn (dynamic_cast<CallbackParameterChoice<true>*> (p.get()));
    }
    return count;
}
} // namespace

// The display copies and the autosave flag subscribe while the layout is built; however many
// they are, each keeps its subscription for as long as its source lives, and takes it along.
TEST (SourceParamsSubscriptions, EverySubscriptionLastsAsLongAsItsSourceAndGoesWithIt)
{
    ParameterList parameters;
    auto synth = std::make_unique<SynthParams>();
    synth->makeLayout (parameters);

    // The removers kept by both sources must match every callback found in the layout.
    const int held = SourceParamsProbe::removers (synth->sources[0]) + SourceParamsProbe::removers (synth->sources[1]);
    EXPECT_GT (held, 0);
    EXPECT_EQ (subscriptionsIn (parameters), held) << "a subscription was dropped or is not kept for removal";

    // Destroying SynthParams destroys both sources while parameters lives on, so every callback
    // must be gone from the lists.
    synth.reset();
    EXPECT_EQ (subscriptionsIn (parameters), 0) << "a source left a callback behind";
}

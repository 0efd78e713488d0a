#include "MessageLoop.h"
#include "params/SourceUIParams.h"
#include "params/StateTreeIds.h"
#include "processor/PluginProcessor.h"
#include "source/samples/CursorWaveComponent.h"
#include "source/samples/SampleStore.h"

#include "../../gui/support/ParameterValues.h"
#include "TestAudioFiles.h"

#include <gtest/gtest.h>

#include <thread>

// The wave tool page against the state tree: a recorded file comes back into the store, a
// missing one keeps its entry and the previous sample and is reported, and the built-in wave
// is the fallback; the SAMPLES entries travel through host states and preset files.

namespace
{
enum class Route
{
    hostState,
    presetFile
};

enum class PageOpened
{
    beforeRestore,
    afterRestore
};

// The wave pages of both sources on one processor, each with the store its editing layer
// would own, collecting what they report.
struct WavePages
{
    explicit WavePages (QuorvaneAudioProcessor& processor)
        : page { CursorWaveComponent (processor.params, 0, store[0]),
                 CursorWaveComponent (processor.params, 1, store[1]) }
    {
        for (size_t i = 0; i < 2; ++i)
            page[i].onMessage = [this, i] (const juce::String& m) { messages[i].add (m); };
    }

    std::array<SampleStore, 2> store;
    std::array<juce::StringArray, 2> messages;
    std::array<CursorWaveComponent, 2> page;
};

int waveId (const juce::String& name)
{
    return SourceUIParams::WaveFileValues.indexOf (name) + 1;
}

juce::ValueTree samplesNode (QuorvaneAudioProcessor& processor)
{
    return processor.params.apvts.state.getChildWithName (StateTreeIds::samples);
}

// The same nodes with the same properties, whichever way each value is held (a restored
// state holds the numbers as text).
bool sameEntries (const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.getType() != b.getType() || a.getNumProperties() != b.getNumProperties()
        || a.getNumChildren() != b.getNumChildren())
        return false;
    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName (i);
        if (! b.hasProperty (name) || a[name].toString() != b[name].toString())
            return false;
    }
    for (int i = 0; i < a.getNumChildren(); ++i)
        if (! sameEntries (a.getChild (i), b.getChildWithName (a.getChild (i).getType())))
            return false;
    return true;
}

bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    const int n = a.getNumSamples();
    return n == b.getNumSamples() && std::equal (a.getReadPointer (0), a.getReadPointer (0) + n, b.getReadPointer (0));
}

TEST (CursorWaveComponentTest, FollowsTheRecordedSampleAndKeepsAMissingOne)
{
    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const auto recorded = TestAudioFiles::writeSine (folder.getFile().getChildFile ("Bell.wav"));

    QuorvaneAudioProcessor processor;
    auto& params = processor.params;
    SampleStore store;
    juce::StringArray messages;
    CursorWaveComponent page (params, 0, store);
    page.onMessage = [&] (const juce::String& m) { messages.add (m); };
    runMessageLoop();
    ASSERT_NE (store.getCurrentSample(), nullptr);
    EXPECT_TRUE (store.getCurrentSample()->fromMemory);

    params.setExternalSamplePath (0, recorded);
    runMessageLoop();
    EXPECT_EQ (store.getCurrentSample()->name, "Bell");
    EXPECT_EQ (page.getSampleNameLabel().getText(), "Bell");

    // A drop decodes its file once: the reloads that its recording posts find it loaded.
    const auto horn = TestAudioFiles::writeSine (folder.getFile().getChildFile ("Horn.wav"));
    ASSERT_TRUE (page.getDropBox().loadFile (horn));
    const auto dropped = store.getCurrentSample();
    runMessageLoop();
    EXPECT_EQ (store.getCurrentSample(), dropped);
    EXPECT_EQ (params.getExternalSamplePath (0), horn.getFullPathName());
    params.setExternalSamplePath (0, recorded);
    runMessageLoop();

    // A host state naming a file that has gone keeps the entry and the sample, and says so.
    const auto missing = folder.getFile().getChildFile ("Gone.wav");
    auto state = params.apvts.copyState();
    state.getChildWithName (StateTreeIds::samples)
        .getChildWithName (StateTreeIds::sampleNodes[0])
        .setProperty (StateTreeIds::samplePath, missing.getFullPathName(), nullptr);
    params.apvts.replaceState (state);
    runMessageLoop();
    EXPECT_EQ (params.getExternalSamplePath (0), missing.getFullPathName());
    EXPECT_EQ (store.getCurrentSample()->name, "Bell");
    ASSERT_FALSE (messages.isEmpty());
    EXPECT_TRUE (messages.joinIntoString ("\n").contains ("Gone.wav"));

    // A preset that brings another wave type together with a recorded file keeps the file.
    state = params.apvts.copyState();
    state.getChildWithName (StateTreeIds::samples)
        .getChildWithName (StateTreeIds::sampleNodes[0])
        .setProperty (StateTreeIds::samplePath, recorded.getFullPathName(), nullptr);
    auto* waveType = params.apvts.getParameter ("waveFile_I");
    ASSERT_NE (waveType, nullptr);
    const auto otherWave = waveType->getValue() < 0.5f ? 1.0f : 0.0f;
    for (auto param : state)
        if (param.getProperty ("id").toString() == "waveFile_I")
            param.setProperty ("value", waveType->convertFrom0to1 (otherWave), nullptr);
    params.apvts.replaceState (state);
    runMessageLoop();
    EXPECT_EQ (waveType->getValue(), otherWave);
    EXPECT_EQ (params.getExternalSamplePath (0), recorded.getFullPathName());
    EXPECT_EQ (store.getCurrentSample()->name, "Bell");

    // The user choosing a built-in wave drops the recorded file.
    page.getWaveSelector().getBox().setSelectedId (3, juce::sendNotificationSync);
    runMessageLoop();
    EXPECT_EQ (params.getExternalSamplePath (0), "");
    EXPECT_EQ (store.getCurrentSample()->name, "Harmonic");
    folder.getFile().deleteRecursively();
}
// The SAMPLES entries of a state with a recorded file on source I and a built-in wave on
// source II, carried through a host state or a preset file into a fresh processor, whose wave
// pages are built before or after the restore (an editor open at the time, or opened later).
class SampleRoundTripTest : public ::testing::Test
{
protected:
    SampleRoundTripTest()
    {
        folder.createDirectory();
        recorded = TestAudioFiles::writeSine (folder.getChildFile ("Bell.wav"), 2, 300, 0.7f);
    }
    ~SampleRoundTripTest() override { folder.deleteRecursively(); }

    // Saves the processor's state along the route and restores it into the other processor.
    void carry (QuorvaneAudioProcessor& from, QuorvaneAudioProcessor& to, Route route)
    {
        if (route == Route::hostState)
        {
            juce::MemoryBlock blob;
            from.getStateInformation (blob);
            // A host restores on a thread of its own.
            std::thread host ([&] { to.setStateInformation (blob.getData(), (int) blob.getSize()); });
            host.join();
            return;
        }
        auto& presets = *from.params.presetManager;
        presets.saveUserPreset (
            presets.getUserCategoryDirectory().getChildFile ("Round Trip." + PresetManager::extension));
        auto& into = *to.params.presetManager;
        into.setCurrentCategory (PresetManager::userCategory);
        ASSERT_TRUE (into.loadPreset ("Round Trip"));
    }

    const juce::File folder { juce::File::createTempFile ("roundtrip") };
    juce::File recorded;
};

class SampleRoundTripRoutes : public SampleRoundTripTest,
                              public ::testing::WithParamInterface<std::tuple<Route, PageOpened>>
{};

TEST_P (SampleRoundTripRoutes, BringsTheSameEntriesAndSamplesBackWithoutAnUndoStep)
{
    const auto [route, opened] = GetParam();
    ASSERT_TRUE (recorded.existsAsFile());

    QuorvaneAudioProcessor original;
    WavePages originalPages (original);
    ASSERT_TRUE (originalPages.page[0].getDropBox().loadFile (recorded));
    originalPages.page[1].getWaveSelector().getBox().setSelectedId (waveId ("Organ"), juce::sendNotificationSync);
    runMessageLoop();
    ASSERT_EQ (original.params.getExternalSamplePath (0), recorded.getFullPathName());
    ASSERT_EQ (originalPages.store[1].getCurrentSample()->name, "Organ");

    QuorvaneAudioProcessor fresh;
    runMessageLoop();
    std::unique_ptr<WavePages> pages;
    if (opened == PageOpened::beforeRestore)
        pages = std::make_unique<WavePages> (fresh);
    carry (original, fresh, route);
    const auto restoredEntries = samplesNode (fresh).createCopy();
    if (opened == PageOpened::afterRestore)
        pages = std::make_unique<WavePages> (fresh);
    runMessageLoop();

    EXPECT_EQ (parameterValuesOf (fresh), parameterValuesOf (original));
    EXPECT_TRUE (sameEntries (samplesNode (fresh), samplesNode (original)));
    for (size_t source = 0; source < 2; ++source)
    {
        const auto sample = pages->store[source].getCurrentSample();
        const auto expected = originalPages.store[source].getCurrentSample();
        ASSERT_NE (sample, nullptr) << source;
        EXPECT_EQ (sample->name, expected->name);
        EXPECT_EQ (sample->file, expected->file);
        EXPECT_TRUE (sameAudio (sample->buffer, expected->buffer)) << source;
        EXPECT_EQ (pages->page[source].getSampleNameLabel().getText(), expected->name);
    }

    // Bringing the samples back only loaded them.
    EXPECT_TRUE (sameEntries (samplesNode (fresh), restoredEntries));
    EXPECT_FALSE (fresh.params.undoManager.canUndo());
}

std::string routeAndPageName (const ::testing::TestParamInfo<SampleRoundTripRoutes::ParamType>& info)
{
    return std::string (std::get<0> (info.param) == Route::hostState ? "HostState" : "PresetFile")
           + (std::get<1> (info.param) == PageOpened::beforeRestore ? "PageBefore" : "PageAfter");
}

INSTANTIATE_TEST_SUITE_P (RoutesAndPages, SampleRoundTripRoutes,
                          ::testing::Combine (::testing::Values (Route::hostState, Route::presetFile),
                                              ::testing::Values (PageOpened::beforeRestore, PageOpened::afterRestore)),
                          routeAndPageName);

TEST_F (SampleRoundTripTest, AMissingFileKeepsItsEntryAndIsReported)
{
    for (const auto route : { Route::hostState, Route::presetFile })
    {
        QuorvaneAudioProcessor original;
        WavePages originalPages (original);
        ASSERT_TRUE (originalPages.page[0].getDropBox().loadFile (recorded));
        runMessageLoop();

        const auto moved = recorded.getSiblingFile ("Moved.wav");
        ASSERT_TRUE (recorded.moveFileTo (moved));
        QuorvaneAudioProcessor fresh;
        WavePages pages (fresh);
        runMessageLoop();
        const auto before = pages.store[0].getCurrentSample();
        carry (original, fresh, route);
        const auto restoredEntries = samplesNode (fresh).createCopy();
        runMessageLoop();

        EXPECT_EQ (fresh.params.getExternalSamplePath (0), recorded.getFullPathName());
        EXPECT_TRUE (sameEntries (samplesNode (fresh), restoredEntries));
        EXPECT_FALSE (fresh.params.undoManager.canUndo());
        EXPECT_EQ (pages.store[0].getCurrentSample(), before) << "plays on with what it had";
        EXPECT_TRUE (pages.messages[0].joinIntoString ("\n").contains ("Bell.wav"))
            << pages.messages[0].joinIntoString ("\n");

        // The disk comes back with the file changed meanwhile: the next restore loads it as it
        // is now and still writes nothing.
        ASSERT_TRUE (moved.deleteFile());
        ASSERT_TRUE (TestAudioFiles::writeSine (recorded, 1, 500).existsAsFile());
        carry (original, fresh, route);
        runMessageLoop();
        EXPECT_EQ (pages.store[0].getCurrentSample()->name, "Bell");
        EXPECT_EQ (pages.store[0].getCurrentSample()->buffer.getNumSamples(), 500);
        EXPECT_TRUE (sameEntries (samplesNode (fresh), restoredEntries));
        EXPECT_FALSE (fresh.params.undoManager.canUndo());
    }
}
} // namespace

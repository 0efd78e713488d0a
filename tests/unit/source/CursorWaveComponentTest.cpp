#include "params/StateTreeIds.h"
#include "processor/PluginProcessor.h"
#include "source/samples/CursorWaveComponent.h"
#include "source/samples/SampleStore.h"

#include "TestAudioFiles.h"

#include <gtest/gtest.h>

// The wave tool page against the state tree: a recorded file comes back into the store, a
// missing one keeps its entry and the previous sample and is reported, and the built-in wave
// is the fallback.

namespace
{
void pump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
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
    pump();
    ASSERT_NE (store.getCurrentSample(), nullptr);
    EXPECT_TRUE (store.getCurrentSample()->fromMemory);

    params.setExternalSamplePath (0, recorded);
    pump();
    EXPECT_EQ (store.getCurrentSample()->name, "Bell");
    EXPECT_EQ (page.getSampleNameLabel().getText(), "Bell");

    // A host state naming a file that has gone keeps the entry and the sample, and says so.
    const auto missing = folder.getFile().getChildFile ("Gone.wav");
    auto state = params.apvts.copyState();
    state.getChildWithName (StateTreeIds::samples)
        .getChildWithName (StateTreeIds::sampleNodes[0])
        .setProperty (StateTreeIds::samplePath, missing.getFullPathName(), nullptr);
    params.apvts.replaceState (state);
    pump();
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
    pump();
    EXPECT_EQ (waveType->getValue(), otherWave);
    EXPECT_EQ (params.getExternalSamplePath (0), recorded.getFullPathName());
    EXPECT_EQ (store.getCurrentSample()->name, "Bell");

    // The user choosing a built-in wave drops the recorded file.
    page.getWaveSelector().getBox().setSelectedId (3, juce::sendNotificationSync);
    pump();
    EXPECT_EQ (params.getExternalSamplePath (0), "");
    EXPECT_EQ (store.getCurrentSample()->name, "Harmonic");
    folder.getFile().deleteRecursively();
}
} // namespace

#include "MessageLoop.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

// A processor whose preset folder cannot be created (a file in its place) opens no window
// of its own: the warning waits for the editor, which shows it inside itself.
TEST (PresetWarnings, AProcessorKeepsItsWarningForTheEditorAndOpensNoWindow)
{
    const auto previousRoot = [] { return QuorvaneAudioProcessor().params.presetManager->getRootDirectory(); }();
    const juce::TemporaryFile blocker;
    ASSERT_TRUE (blocker.getFile().replaceWithText ("not a folder"));
    const auto root = blocker.getFile().getChildFile ("Presets");
    // No sink, as the program has.
    PresetManager::setDefaultLocation (root, {}, false);

    auto processor = std::make_unique<QuorvaneAudioProcessor>();
    runMessageLoop (100);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);

    // It plays on without an editor.
    processor->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    for (int i = 0; i < 20; ++i)
    {
        processor->processBlock (buffer, midi);
        midi.clear();
    }
    EXPECT_GT (buffer.getMagnitude (0, 0, 256), 0.0f);

    // The editor shows it when it opens, as a part of itself.
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        const auto& notice = dynamic_cast<QuorvaneAudioProcessorEditor&> (*editor).getWarningNotice();
        EXPECT_TRUE (notice.isVisible());
        EXPECT_EQ (notice.getParentComponent(), editor.get());
        EXPECT_EQ (notice.currentTitle(), "Preset Manager");
        EXPECT_EQ (notice.currentMessage(), "Could not create the preset directory:\n" + root.getFullPathName());
        EXPECT_EQ (notice.numWaiting(), 0);
        EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
        processor->editorBeingDeleted (editor.get());
    }
    EXPECT_TRUE (processor->params.presetManager->takeWarnings().empty()) << "shown once";

    processor.reset();
    PresetManager::setDefaultLocation (
        previousRoot, [] (const juce::String&, const juce::String&) {}, false);
}

// Warnings beyond the kept number drop the oldest; the notice shows them one by one.
TEST (PresetWarnings, TheNoticeShowsWarningsOneAtATimeUntilEachIsDismissed)
{
    WarningNotice notice;
    EXPECT_FALSE (notice.isVisible());
    notice.add ({ { "A", "first" }, { "B", "second" } });
    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.currentMessage(), "first");
    EXPECT_EQ (notice.numWaiting(), 1);
    notice.add ({ { "C", "third" } });
    EXPECT_EQ (notice.currentMessage(), "first") << "the one on show stays";

    juce::Button* ok = nullptr;
    for (auto* child : notice.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            ok = button;
    ASSERT_NE (ok, nullptr);
    ok->triggerClick();
    runMessageLoop();
    EXPECT_EQ (notice.currentTitle(), "B");
    ok->triggerClick();
    runMessageLoop();
    EXPECT_EQ (notice.currentMessage(), "third");
    ok->triggerClick();
    runMessageLoop();
    EXPECT_FALSE (notice.isVisible());
}

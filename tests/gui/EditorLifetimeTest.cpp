// The editor's lifetime among the host's threads: editors opened and closed many times while
// an audio thread plays notes and a host thread automates every parameter, and two
// processors with their editors open at once. Nothing may crash, stay behind or race, and
// the audio thread's processBlock never allocates or frees. A sanitizer build configured
// with QUORVANE_SANITIZE_EDITOR=ON builds this file alone into a program of its own
// (tests/CMakeLists.txt), with the suppressions of tests/gui/sanitizers; there every paint
// of the editor takes many times as long, so it opens the editors fewer times.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/GuiSupport.h"
#include "support/PeerInput.h"
#include "widgets/ControlLabel.h"
#include "widgets/ModButton.h"

#include "HostAutomation.h"
#include "RealTimeAudio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

#ifdef QUORVANE_EDITOR_LIFETIME_SANITIZED
constexpr int openings = 8;
constexpr int openingsBesideAnother = 2;
#else
constexpr int openings = 50;
constexpr int openingsBesideAnother = 6;
#endif

// A three-note chord that changes every 24 blocks: its notes end and new ones start.
void changingChords (int block, juce::MidiBuffer& midi)
{
    constexpr int chordBlocks = 24;
    if (block % chordBlocks != 0)
        return;
    const int chord = block / chordBlocks;
    const int root = 40 + (chord * 5) % 24;
    const int previousRoot = 40 + ((chord - 1) * 5) % 24;
    for (const int step : { 0, 4, 7 })
    {
        if (chord > 0)
            midi.addEvent (juce::MidiMessage::noteOff (1, previousRoot + step), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, root + step, 0.8f), 1);
    }
}

// A processor that plays and is automated, as in a host with a session open.
struct PlayingProcessor
{
    PlayingProcessor (unsigned automationSeed, std::chrono::microseconds automationInterval)
    {
        // The default state arrives first: a state applied later would stop the notes.
        waitUntil ([this] { return processor.params.wasDefaultLoaded(); });
        processor.prepareToPlay (sampleRate, blockSize);
        audio = std::make_unique<RealTimeAudio> (processor, changingChords, blockSize, sampleRate);
        host = std::make_unique<HostAutomation> (processor, automationSeed, automationInterval);
    }

    ~PlayingProcessor() { stop(); }

    void stop()
    {
        host.reset();
        if (audio != nullptr)
        {
            blocks = audio->blocks.load();
            allocations = audio->allocations.load();
            releases = audio->releases.load();
        }
        audio.reset();
    }

    std::unique_ptr<QuorvaneAudioProcessorEditor> openEditor()
    {
        return std::unique_ptr<QuorvaneAudioProcessorEditor> (
            static_cast<QuorvaneAudioProcessorEditor*> (processor.createEditor()));
    }

    QuorvaneAudioProcessor processor;
    std::unique_ptr<RealTimeAudio> audio;
    std::unique_ptr<HostAutomation> host;
    int blocks = 0;
    long allocations = 0, releases = 0;
};

void expectTheAudioThreadNeitherAllocatedNorFreed (PlayingProcessor& playing)
{
    playing.stop();
    EXPECT_GT (playing.blocks, 100) << "the audio thread hardly played";
    EXPECT_EQ (playing.allocations, 0) << "processBlock allocated";
    EXPECT_EQ (playing.releases, 0) << "processBlock freed";
}

int shownDesktopWindows()
{
    return juce::Desktop::getInstance().getNumComponents();
}
} // namespace

TEST (EditorLifetime, OpensAndClosesManyTimesWhileTheHostPlaysAndAutomates)
{
    // A hard-working host: two thousand changes a second.
    PlayingProcessor playing (1, std::chrono::microseconds (500));
    auto& hub = playing.processor.params;
    const int windowsBefore = shownDesktopWindows();

    for (int round = 0; round < openings; ++round)
    {
        SCOPED_TRACE (round);
        auto editor = playing.openEditor();
        {
            TestWindow window (*editor, { 40 * (round % 5), 30 * (round % 3) });
            ASSERT_TRUE (window.waitUntilShowing());
            ASSERT_TRUE (waitUntil ([&] { return editor->hasReportedShowing(); }));
            EXPECT_TRUE (hub.isEditorVisible());
            EXPECT_FALSE (hub.isOwnTickerRunning()) << "the hub's timer ran beside the editor's clock";
            // Open for a while that differs from round to round, so that closing meets the
            // editor's timers, the wave view and the posted reactions at different points.
            pumpMessages (20 * (round % 7));
        }
        editor.reset();
        EXPECT_FALSE (hub.isEditorVisible());
        EXPECT_TRUE (hub.isOwnTickerRunning());
        EXPECT_FALSE (hub.synthParams.sources[0].isRenderingActive());
        EXPECT_FALSE (hub.synthParams.sources[1].isRenderingActive());
        EXPECT_TRUE (ModButton::registry().isEmpty()) << "modulation buttons outlived their editor";
        EXPECT_TRUE (ControlLabel::registry().isEmpty()) << "captions outlived their editor";
        EXPECT_EQ (shownDesktopWindows(), windowsBefore);
        // Reactions the editor posted before it went find nothing to act on.
        pumpMessages (5);
    }

    EXPECT_GT (playing.host->changes.load(), 1000) << "the host hardly automated";
    expectTheAudioThreadNeitherAllocatedNorFreed (playing);
}

// Two sessions in one host process, each playing and automated, with their editors open at
// different sizes; one editor comes and goes while the other stays and keeps working.
TEST (EditorLifetime, TwoProcessorsWithTheirEditorsOpenAtOnce)
{
    // Two editors repaint what their hosts change: a pace a person could still follow.
    PlayingProcessor first (2, std::chrono::milliseconds (5)), second (3, std::chrono::milliseconds (5));
    auto staying = second.openEditor();
    auto stayingWindow = std::make_unique<TestWindow> (*staying, juce::Point<int> { 700, 250 });
    ASSERT_TRUE (stayingWindow->waitUntilShowing());
    ASSERT_TRUE (waitUntil ([&] { return staying->hasReportedShowing(); }));
    staying->setSize (929, 691);
    auto& stayingMain = staying->getMainPanel();
    const int stayingButtons = ModButton::registry().size();
    ASSERT_GT (stayingButtons, 0);

    for (int round = 0; round < openingsBesideAnother; ++round)
    {
        SCOPED_TRACE (round);
        auto editor = first.openEditor();
        {
            TestWindow window (*editor);
            ASSERT_TRUE (window.waitUntilShowing());
            ASSERT_TRUE (waitUntil ([&] { return editor->hasReportedShowing(); }));
            editor->setSize (round % 2 == 0 ? 1035 : 870, round % 2 == 0 ? 770 : 647);
            EXPECT_EQ (ModButton::registry().size(), 2 * stayingButtons);
            EXPECT_TRUE (first.processor.params.isEditorVisible());
            EXPECT_TRUE (second.processor.params.isEditorVisible());
            pumpMessages (50);
        }
        editor.reset();
        EXPECT_FALSE (first.processor.params.isEditorVisible());
        EXPECT_TRUE (second.processor.params.isEditorVisible());
        EXPECT_EQ (ModButton::registry().size(), stayingButtons);
    }

    // The editor that stayed still works: a click shows source II.
    EXPECT_EQ (staying->getWidth(), 929);
    PeerInput (stayingMain).click (*stayingMain.getSourceSelect().getButton (1));
    EXPECT_EQ (stayingMain.getActiveSource(), 1);
    EXPECT_EQ (second.processor.params.activeDisplay.load(), 1);
    EXPECT_EQ (first.processor.params.activeDisplay.load(), 0);
    stayingWindow.reset();
    staying.reset();

    expectTheAudioThreadNeitherAllocatedNorFreed (first);
    expectTheAudioThreadNeitherAllocatedNorFreed (second);
}

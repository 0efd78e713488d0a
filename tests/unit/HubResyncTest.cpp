#include "editor/HubTicks.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "MessageLoop.h"
#include "SourceParamsProbe.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
void set (juce::RangedAudioParameter* parameter, float plainValue)
{
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Records what the activity-light hooks of both sources were told, and on which thread.
struct Lights
{
    explicit Lights (Params& params)
    {
        for (size_t i = 0; i < 2; ++i)
            params.synthParams.sources[i].setLightActiveState = [this, i] (bool on) {
                last[i] = on;
                offMessageThread |= ! juce::MessageManager::existsAndIsCurrentThread();
            };
    }

    std::array<std::optional<bool>, 2> last;
    bool offMessageThread = false;
};

std::array<bool, 2> rendering (Params& params)
{
    return { params.synthParams.sources[0].isRenderingActive(), params.synthParams.sources[1].isRenderingActive() };
}
} // namespace

TEST (HubRendering, OnlyTheShownEnabledSourceRendersWhileTheEditorIsVisible)
{
    QuorvaneAudioProcessor processor;
    runMessageLoop();
    auto& params = processor.params;
    Lights lights (params);

    EXPECT_EQ (rendering (params), (std::array<bool, 2> { false, false })) << "editor hidden";

    params.setEditorVisibility (this, true);
    EXPECT_EQ (rendering (params), (std::array<bool, 2> { true, false }));
    EXPECT_EQ (lights.last[0], true);
    EXPECT_EQ (lights.last[1], false);

    // Source II shown but not enabled: neither renders, both lights go out.
    params.activeDisplay = 1;
    params.setActiveRenderings();
    EXPECT_EQ (rendering (params), (std::array<bool, 2> { false, false }));
    EXPECT_EQ (lights.last[0], false);
    EXPECT_EQ (lights.last[1], false);

    set (params.synthParams.sources[1].enabledSource_, 1.0f);
    EXPECT_EQ (rendering (params), (std::array<bool, 2> { false, true }));

    params.setEditorVisibility (this, false);
    EXPECT_EQ (rendering (params), (std::array<bool, 2> { false, false }));
}

// A host may open two editors of one processor; closing one leaves the other's view running.
TEST (HubRendering, TheDisplaysRenderWhileEitherOfTwoEditorsIsVisible)
{
    QuorvaneAudioProcessor processor;
    runMessageLoop();
    auto& params = processor.params;
    const int first = 0, second = 0;

    params.setEditorVisibility (&first, true);
    params.setEditorVisibility (&second, true);
    params.setEditorVisibility (&second, true); // reported twice, hidden once
    params.setEditorVisibility (&first, false);
    EXPECT_TRUE (params.isEditorVisible());
    EXPECT_EQ (rendering (params), (std::array<bool, 2> { true, false })) << "the other editor still shows";

    params.setEditorVisibility (&first, false); // again: changes nothing
    params.setEditorVisibility (&second, false);
    EXPECT_FALSE (params.isEditorVisible());
    EXPECT_EQ (rendering (params), (std::array<bool, 2> { false, false }));
}

TEST (HubRendering, ASwitchAskedForOnAnotherThreadIsMadeOnTheMessageThread)
{
    QuorvaneAudioProcessor processor;
    runMessageLoop();
    auto& params = processor.params;
    params.setEditorVisibility (this, true);
    Lights lights (params);

    std::thread host ([&] { set (params.synthParams.sources[0].enabledSource_, 0.0f); });
    host.join();
    EXPECT_TRUE (params.synthParams.sources[0].isRenderingActive()) << "not switched on the host's thread";
    EXPECT_FALSE (lights.last[0].has_value());

    // The switch waits for the hub's next timer tick on the message thread.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return lights.last[0].has_value(); }));
    EXPECT_FALSE (params.synthParams.sources[0].isRenderingActive());
    EXPECT_EQ (lights.last[0], false);
    EXPECT_FALSE (lights.offMessageThread);
}

TEST (HubResync, TheCountMirrorFollowsThePotentialsNodeOfTheCurrentState)
{
    QuorvaneAudioProcessor processor;
    runMessageLoop();
    auto& params = processor.params;
    auto& sourceII = params.synthParams.sources[1];
    auto node = params.apvts.state.getChildWithName ("POTENTIALS").getChildWithName ("SRC_II_POTENTIALS");
    ASSERT_TRUE (node.isValid());

    params.undoManager.beginNewTransaction();
    node.setProperty ("numPotentials", 5, &params.undoManager);
    EXPECT_EQ (sourceII.getNumPotentials(), 5);
    params.undoManager.beginNewTransaction();
    node.setProperty ("numPotentials", 30, &params.undoManager);
    EXPECT_EQ (sourceII.getNumPotentials(), 24);
    node.setProperty ("numPotentials", "-3", nullptr);
    EXPECT_EQ (sourceII.getNumPotentials(), 0);
    params.undoManager.undo();
    EXPECT_EQ (sourceII.getNumPotentials(), 5) << "undo reaches the source";

    // After a state replacement the mirror listens to the new node only.
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    node.setProperty ("numPotentials", 7, nullptr);
    EXPECT_EQ (sourceII.getNumPotentials(), 5);
    params.apvts.state.getChildWithName ("POTENTIALS")
        .getChildWithName ("SRC_II_POTENTIALS")
        .setProperty ("numPotentials", 2, nullptr);
    EXPECT_EQ (sourceII.getNumPotentials(), 2);
}

TEST (HubRendering, TheEditorReportsItselfHiddenWhenItGoes)
{
    QuorvaneAudioProcessor processor;
    runMessageLoop();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    runMessageLoop();
    EXPECT_FALSE (processor.params.isEditorVisible()) << "not on screen";

    // As the editor reports it once its window shows.
    const void* shownEditor = dynamic_cast<QuorvaneAudioProcessorEditor*> (editor.get());
    ASSERT_NE (shownEditor, nullptr);
    processor.params.setEditorVisibility (shownEditor, true);
    ASSERT_TRUE (processor.params.synthParams.sources[0].isRenderingActive());
    editor.reset();
    EXPECT_FALSE (processor.params.isEditorVisible());
    EXPECT_FALSE (processor.params.synthParams.sources[0].isRenderingActive());
}

namespace
{
// An editor clock that the test moves by hand, one period of the hub's work per step.
double handClockMs = 0.0;

struct HandClock : EditorClock
{
    HandClock() { setMillisecondSource ([] () noexcept { return handClockMs; }); }

    void step()
    {
        handClockMs += 1000.0 / Params::periodicWorkHz + 1.0;
        runTick();
    }
};

// A processor shown in an editor, with nothing left over from showing it.
struct ShownHub
{
    ShownHub()
    {
        runMessageLoop();
        params.setEditorVisibility (this, true);
        runMessageLoop(); // the frame the switch posted
        lights.last = {};
    }

    // A host's change of a source's switch, on the host's thread.
    void hostEnablesSourceI (bool enabled)
    {
        std::thread host ([&] { set (params.synthParams.sources[0].enabledSource_, enabled ? 1.0f : 0.0f); });
        host.join();
    }

    QuorvaneAudioProcessor processor;
    Params& params = processor.params;
    SourceParams& source = params.synthParams.sources[0];
    Lights lights { params };
};
} // namespace

// While an editor shows, the hub's work (here a rendering switch and a frame asked for off the
// message thread) waits for the editor clock's ticks and the hub's own timer rests; once the
// editor has gone the hub's timer does the work again.
TEST (HubTicks, WhileAnEditorShowsTheHubsWorkRunsOnItsClockAlone)
{
    ShownHub shown;
    HandClock clock;
    auto editor = std::make_unique<HubTicks> (shown.params, clock);
    editor->followShowing (true);
    EXPECT_FALSE (shown.params.isOwnTickerRunning());

    const int frames = shown.source.getFrameCounter();
    shown.hostEnablesSourceI (false);
    std::thread ([&] { shown.source.updateWaveVisual(); }).join();
    runMessageLoop (100);
    EXPECT_FALSE (shown.lights.last[0].has_value()) << "the hub's own timer switched";
    EXPECT_EQ (shown.source.getFrameCounter(), frames) << "the hub's own timer built a frame";

    clock.step();
    EXPECT_EQ (shown.lights.last[0], false);
    EXPECT_FALSE (shown.source.isRenderingActive());
    EXPECT_GT (shown.source.getFrameCounter(), frames);

    // Hidden (or closed): the hub's timer takes the work back.
    editor->followShowing (false);
    EXPECT_TRUE (shown.params.isOwnTickerRunning());
    shown.hostEnablesSourceI (true);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return shown.lights.last[0] == true; }));

    editor->followShowing (true);
    EXPECT_FALSE (shown.params.isOwnTickerRunning());
    editor.reset();
    EXPECT_TRUE (shown.params.isOwnTickerRunning()) << "a closed editor left the hub's timer stopped";
}

// With no frame to build, an editor's ticks of the hub rest at the resting rate; a refresh
// that waits (here held back by the display's throttle) brings the full rate, and the rest
// comes back once it is built.
TEST (HubTicks, RestWhileNoFrameWaitsAndTickAtTheFullRateWhileOneDoes)
{
    ShownHub shown;
    HandClock clock;
    HubTicks editor (shown.params, clock);
    editor.followShowing (true);
    constexpr int restingMs = 1000 / Params::restingWorkHz, fullMs = 1000 / Params::periodicWorkHz;
    constexpr int settlingSteps = 4;
    for (int step = 0; step < settlingSteps && clock.getTickInterval() != restingMs; ++step)
        clock.step();
    EXPECT_EQ (clock.getTickInterval(), restingMs) << "nothing to build";

    static juce::uint32 throttleMs = 0;
    auto& display = SourceParamsProbe::display (shown.source);
    display.setMillisecondClock ([] () noexcept { return throttleMs; });
    throttleMs = 1000;
    display.setLastRefreshMs (throttleMs); // a frame built just now
    std::thread ([&] { shown.source.updateWaveVisual(); }).join();
    clock.step();
    EXPECT_TRUE (shown.params.hasFramesToBuild());
    EXPECT_EQ (clock.getTickInterval(), fullMs) << "a refresh waits";

    throttleMs += 1000; // the throttle lets it through
    clock.step();
    clock.step();
    EXPECT_FALSE (shown.params.hasFramesToBuild());
    EXPECT_EQ (clock.getTickInterval(), restingMs) << "back at rest once built";
}

// Two editors of one processor: one of them ticks, so the rate stays; the other takes over
// when it goes, and the hub's timer runs again only when neither shows.
TEST (HubTicks, OfTwoEditorsOneTicksAndTheOtherTakesOver)
{
    ShownHub shown;
    HandClock clock;
    HubTicks first (shown.params, clock), second (shown.params, clock);

    first.followShowing (true);
    second.followShowing (true);
    EXPECT_TRUE (shown.params.isTickedBy (&first));
    EXPECT_FALSE (shown.params.isTickedBy (&second));

    first.followShowing (false);
    EXPECT_TRUE (shown.params.isTickedBy (&second));
    EXPECT_FALSE (shown.params.isOwnTickerRunning());
    shown.hostEnablesSourceI (false);
    clock.step();
    EXPECT_EQ (shown.lights.last[0], false) << "the editor still showing does not tick";

    second.followShowing (false);
    EXPECT_TRUE (shown.params.isOwnTickerRunning());
}

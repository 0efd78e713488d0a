// The global, filter and Zavrin panels and the modulation pages: what every control is
// bound to, the Zavrin mode rule and the LFO rate swap from any thread, and the page radios.

#include "support/LayoutFaults.h"
#include "support/PanelBindings.h"
#include "support/ParameterValues.h"
#include "support/WidgetWindow.h"

#include "editor/modulation/ModulationComponent.h"
#include "editor/panels/FilterComponent.h"
#include "editor/panels/GlobalComponent.h"
#include "editor/panels/ZavrinComponent.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Each test gets a fresh processor whose params every panel is built on; fonts are loaded and the
// UI scale is set to 1 before any panel exists, so sizes and layout checks do not depend on a
// scale left by another test.
class Panels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Constants::initialiseFonts();
        Constants::setUiScale (1.0f);
    }

    Params& params() { return processor.params; }

    // Sets a parameter from a separate thread, so the change reaches the panels off the message
    // thread. convertTo0to1 maps the real value into the parameter's normalised range, so a Zavrin
    // mode of 2 is written as its 0..1 position.
    void setFromOtherThread (juce::RangedAudioParameter& p, float realValue)
    {
        std::thread host ([&p, realValue] { p.setValueNotifyingHost (p.convertTo0to1 (realValue)); });
        // Joined before returning because the lambda holds the parameter by reference, and the
        // value must already be set when the caller checks the panel.
        host.join();
    }

    QuorvaneAudioProcessor processor;
};

// isVisible reads only the component's own flag, not its parents', so a panel that is never put in
// a window still reports the rows it has shown or hidden.
bool visible (juce::Component& c)
{
    return c.isVisible();
}
} // namespace

TEST_F (Panels, EveryControlIsBoundToItsParameterOrDestination)
{
    // One row per panel: name labels a failure, make builds the panel on the given params, and
    // listed holds the parameter IDs and the modulation destinations expected to be bound.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Component> (Params&)> make;
        PanelBindings::Bindings listed;
    };
    const Case panelBindings[] = {
        { "global",
          [] (Params& p) { return std::make_unique<GlobalComponent> (p); },
          { { "stereoSpread_", "distortion_", "portamento_" }, {} } },
        { "filter A",
          [] (Params& p) { return std::make_unique<FilterComponent> (p, 0); },
          { { "shapeMode_A", "cutoff_A", "q_A" }, { destFilterCutA, destFilterQA } } },
        { "filter B",
          [] (Params& p) { return std::make_unique<FilterComponent> (p, 1); },
          { { "shapeMode_B", "cutoff_B", "q_B" }, { destFilterCutB, destFilterQB } } },
        { "zavrin",
          [] (Params& p) { return std::make_unique<ZavrinComponent> (p); },
          { { "zavrinMode_", "zavrinContinuous_", "zavrinAngle_", "zavrinAB_", "zavrinBA_" },
            { destZavrinAngle, destZavrinAB, destZavrinBA } } },
        { "modulation pages",
          [] (Params& p) { return std::make_unique<ModulationComponent> (p); },
          { { "lfoMode_1",   "lfoSync_1",   "lfoFreqHz_1", "lfoFreqSync_1", "lfoRetrig_1",  "lfoPhaseOffset_1",
              "lfoMode_2",   "lfoSync_2",   "lfoFreqHz_2", "lfoFreqSync_2", "lfoRetrig_2",  "lfoPhaseOffset_2",
              "envLegato_1", "envAttack_1", "envDecay_1",  "envSustain_1",  "envRelease_1", "envReps_1",
              "envLegato_2", "envAttack_2", "envDecay_2",  "envSustain_2",  "envRelease_2", "envReps_2" },
            { destLfoRate1, destLfoRate2 } } },
    };

    for (const auto& c : panelBindings)
    {
        auto panel = c.make (params());
        // The table locator made from this file and the row's name goes into differences with what
        // under finds in the built panel and what the row lists.
        const auto table = PanelBindings::where (__FILE__,
                                                 juce::String ("the row \"") + c.name + "\" of panelBindings");
        // An empty string means the panel's bindings and the listed ones match exactly.
        EXPECT_EQ (PanelBindings::differences (PanelBindings::under (*panel), c.listed, table), juce::String());
    }
}

// The rows of a mode start hidden and follow the mode parameter from any thread; a panel
// destroyed with an update pending takes it along.
TEST_F (Panels, ZavrinShowsTheRowsOfItsMode)
{
    auto& mode = *params().synthParams.zavrinMode_;
    auto panel = std::make_unique<ZavrinComponent> (params());
    panel->setBounds (0, 0, 223, 148);
    EXPECT_FALSE (visible (panel->getAngleSlider()));
    EXPECT_FALSE (visible (panel->getAbSlider()));

    // mode is the real value written; beam covers the angle slider, its modulation button and the
    // continuous toggle, and cross covers the AB and BA sliders and their buttons.
    struct Case
    {
        int mode;
        bool fromOtherThread;
        bool beam, cross;
    };
    // The order 1, 2, 0, 2, 1, 0 changes at least one group's visibility at every step, on the
    // message thread first and then from another thread, so a row that failed to update is caught.
    const Case cases[] = {
        { 1, false, true, false }, { 2, false, false, true }, { 0, false, false, false },
        { 2, true, false, true },  { 1, true, true, false },  { 0, true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode) + (c.fromOtherThread ? " from another thread" : ""));
        if (c.fromOtherThread)
        {
            // The other thread only posts: the rows change when the message arrives.
            const bool beamBefore = visible (panel->getAngleSlider());
            setFromOtherThread (mode, (float) c.mode);
            EXPECT_EQ (visible (panel->getAngleSlider()), beamBefore);
            deliverPostedMessages();
        }
        else
        {
            // On the message thread the panel must follow at once, because the checks below run
            // with no messages delivered.
            mode.setValueNotifyingHost (mode.convertTo0to1 ((float) c.mode));
        }
        for (auto* beamControl :
             { (juce::Component*) &panel->getAngleSlider(), (juce::Component*) &panel->getAngleModButton(),
               (juce::Component*) &panel->getContinuousToggle() })
            EXPECT_EQ (visible (*beamControl), c.beam);
        for (auto* crossControl :
             { (juce::Component*) &panel->getAbSlider(), (juce::Component*) &panel->getBaSlider(),
               (juce::Component*) &panel->getAbModButton(), (juce::Component*) &panel->getBaModButton() })
            EXPECT_EQ (visible (*crossControl), c.cross);
        EXPECT_TRUE (visible (panel->getModeRadio()));
    }

    // Opening the editor re-runs the mode's callbacks: the rows appear.
    mode.setValueNotifyingHost (mode.convertTo0to1 (2.0f));
    // The mode is already 2 when this panel is built, so the rows it shows come from the callbacks
    // re-run by setEditorVisibility, not from a mode change it heard.
    panel = std::make_unique<ZavrinComponent> (params());
    params().setEditorVisibility (this, true);
    EXPECT_TRUE (visible (panel->getAbSlider()));
    EXPECT_FALSE (visible (panel->getAngleSlider()));
    params().setEditorVisibility (this, false);

    setFromOtherThread (mode, 1.0f);
    // The panel is destroyed while the update posted by the thread above is still undelivered;
    // delivering afterwards must not reach the destroyed panel.
    panel.reset();
    deliverPostedMessages();
}

// Exactly one rate knob shows, the one of the sync switch, from construction on; the one
// modulation button serves both.
TEST_F (Panels, LfoRateKnobFollowsSync)
{
    // LFO 1 is switched to sync before the pages are built, while LFO 2 keeps its default, so both
    // starting states are checked from construction.
    auto& sync1 = *params().modulatorParams.lfos[0].sync;
    sync1.setValueNotifyingHost (1.0f);
    auto pages = std::make_unique<ModulationComponent> (params());
    auto& page1 = pages->getLfoPage (0);
    auto& page2 = pages->getLfoPage (1);
    EXPECT_TRUE (visible (page1.getRateSyncKnob()));
    EXPECT_FALSE (visible (page1.getRateHzKnob()));
    EXPECT_TRUE (visible (page2.getRateHzKnob()));
    EXPECT_FALSE (visible (page2.getRateSyncKnob()));
    EXPECT_EQ (page2.getRateModButton().getDestination(), destLfoRate2);

    struct Case
    {
        bool synced;
        bool fromOtherThread;
    };
    // The first case goes from synced to free, so every case changes the switch from the previous
    // state.
    for (const auto c : { Case { false, false }, Case { true, false }, Case { false, true }, Case { true, true } })
    {
        SCOPED_TRACE (juce::String (c.synced ? "synced" : "free") + (c.fromOtherThread ? " from another thread" : ""));
        if (c.fromOtherThread)
        {
            setFromOtherThread (sync1, c.synced ? 1.0f : 0.0f);
            deliverPostedMessages();
        }
        else
        {
            sync1.setValueNotifyingHost (c.synced ? 1.0f : 0.0f);
        }
        EXPECT_EQ (visible (page1.getRateSyncKnob()), c.synced);
        EXPECT_EQ (visible (page1.getRateHzKnob()), ! c.synced);
        EXPECT_EQ (page1.getRateModButton().getDestination(), destLfoRate1);
        // Both knobs share one rectangle, so the swap never moves the layout.
        EXPECT_EQ (page1.getRateSyncKnob().getBounds(), page1.getRateHzKnob().getBounds());
    }
    // 23 synced divisions, one knob step each.
    EXPECT_EQ (page1.getRateSyncKnob().getSlider().getMaximum(), 22.0);
    // A maximum of 22 with a step of 1 gives the 23 indices 0 to 22.
    EXPECT_EQ (page1.getRateSyncKnob().getSlider().getInterval(), 1.0);

    setFromOtherThread (sync1, 0.0f);
    // As with the Zavrin panel, the pages are destroyed with the posted sync change still pending
    // before it is delivered.
    pages.reset();
    deliverPostedMessages();
}

// A click on a page radio swaps the pages of its kind and writes no parameter.
TEST_F (Panels, PageRadiosSwitchPagesAndLeaveTheStateAlone)
{
    ModulationComponent pages (params());
    pages.setBounds (0, 0, 353, 168);
    // The clicks go through the window as user input rather than by calling the buttons directly.
    WidgetWindow window (pages, 353, 168);
    // All parameter values are taken before any click, to show afterwards that the radios wrote
    // none.
    const auto before = parameterValuesOf (processor);

    // Selecting LFO page 1 hides page 0 and leaves the envelope pages as they were.
    window.click (*pages.getLfoSelect().getButton (1));
    EXPECT_FALSE (visible (pages.getLfoPage (0)));
    EXPECT_TRUE (visible (pages.getLfoPage (1)));
    EXPECT_TRUE (visible (pages.getEnvPage (0)));

    window.click (*pages.getEnvSelect().getButton (1));
    EXPECT_TRUE (visible (pages.getEnvPage (1)));
    EXPECT_FALSE (visible (pages.getEnvPage (0)));
    EXPECT_TRUE (visible (pages.getLfoPage (1)));

    window.click (*pages.getLfoSelect().getButton (0));
    EXPECT_TRUE (visible (pages.getLfoPage (0)));
    EXPECT_FALSE (visible (pages.getLfoPage (1)));

    EXPECT_EQ (parameterValuesOf (processor), before);
}

// The panels at the sizes the main panel gives them, for a person to look at.
TEST_F (Panels, Pictures)
{
    // The mode is set to 2 before the panels are built, so the picture shows the cross rows.
    params().synthParams.zavrinMode_->setValueNotifyingHost (params().synthParams.zavrinMode_->convertTo0to1 (2.0f));
    juce::Component board;
    GlobalComponent global (params());
    FilterComponent filter (params(), 0);
    ZavrinComponent zavrin (params());
    ModulationComponent modulation (params());
    global.setBounds (208, 0, 150, 125);
    filter.setBounds (0, 0, 195, 125);
    zavrin.setBounds (135, 135, 223, 148);
    modulation.setBounds (5, 290, 353, 168);
    for (auto* panel : { (juce::Component*) &global, (juce::Component*) &filter, (juce::Component*) &zavrin,
                         (juce::Component*) &modulation })
        board.addAndMakeVisible (panel);
    // 370 by 470 holds every panel: the Zavrin and modulation panels both reach x 358, and the
    // modulation panel reaches y 458.
    board.setBounds (0, 0, 370, 470);
    WidgetWindow window (board, 370, 470);
    // Turned on after the window is up so the mode callbacks run for the shown panels, and turned
    // off again at the end.
    params().setEditorVisibility (this, true);

    // The cross rows show; no control or caption of a panel hides another or is cut off (the
    // spread knob's caption at the global panel's right edge, for one).
    EXPECT_TRUE (visible (zavrin.getAbSlider()));
    for (auto* panel : { (juce::Component*) &global, (juce::Component*) &filter, (juce::Component*) &zavrin,
                         (juce::Component*) &modulation })
        EXPECT_EQ (LayoutFaults::find (*panel).joinIntoString ("\n"), juce::String());
    saveForInspection (window.snapshot(), "global_panels");
    params().setEditorVisibility (this, false);
}

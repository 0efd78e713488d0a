// The simulation, reinit and wave save panels: what each control binds to on both sources,
// the reinit controls following their switches from any thread, and each wave save action
// clicked through to the hub's initial wave and its undo step.

#include "support/ParameterValues.h"
#include "support/HostUndo.h"
#include "support/PanelBindings.h"
#include "support/WidgetWindow.h"

#include "params/Params.h"
#include "processor/PluginProcessor.h"
#include "shared/Constants.h"
#include "source/pages/ReinitComponent.h"
#include "source/pages/SimulationComponent.h"
#include "source/pages/WaveSaveComponent.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace
{
// The panels as the source panel sizes them at scale 1.
constexpr int simulationWidth = 194, simulationHeight = 125;
constexpr int reinitWidth = 149, reinitHeight = 119;
constexpr int saveWidth = 238, saveHeight = 167;

// Holds one source's simulation, reinit and save panels. The reinit panel sits under the
// simulation panel and the save panel sits to its right, and the component's size is the total of
// those spans.
struct Panels : juce::Component
{
    // The source number selects the parameter suffix: 0 gives "I" and 1 gives "II".
    Panels (Params& params, juce::uint8 source)
        : simulation (params, source),
          reinit (params, source),
          save (params, source)
    {
        addAndMakeVisible (simulation);
        addAndMakeVisible (reinit);
        addAndMakeVisible (save);
        simulation.setBounds (0, 0, simulationWidth, simulationHeight);
        reinit.setBounds (0, simulationHeight, reinitWidth, reinitHeight);
        save.setBounds (simulationWidth, 0, saveWidth, saveHeight);
        setSize (simulationWidth + saveWidth, simulationHeight + reinitHeight);
    }

    SimulationComponent simulation;
    ReinitComponent reinit;
    WaveSaveComponent save;
};

// One control per row. parameter finds the control's parameter in the panels, and stem is its ID
// without the source suffix. When modButton is null, destination stays empty and is never read.
struct Binding
{
    const char* control;
    std::function<juce::RangedAudioParameter*(Panels&)> parameter;
    const char* stem;
    std::function<ModButton*(Panels&)> modButton;
    std::optional<DestinationType> destination;
};

// The table is built once and returned by reference. It is checked for both sources, once against
// the controls actually found in the panels.
const std::vector<Binding>& bindings()
{
    static const std::vector<Binding> table {
        { "speed", [] (Panels& p) { return p.simulation.getSpeedKnob().getSlider().getParameter(); }, "simSpeed_",
          [] (Panels& p) { return &p.simulation.getSpeedMod(); }, destSpeed },
        { "link", [] (Panels& p) { return p.simulation.getLinkButton().getParameter(); }, "linkSpeed_", nullptr, {} },
        { "reverse", [] (Panels& p) { return p.simulation.getReverseButton().getParameter(); }, "simReverse_",
          [] (Panels& p) { return &p.simulation.getReverseMod(); }, destReverse },
        { "rate",
          [] (Panels& p) { return p.simulation.getFramerateRadio().getParameter(); },
          "simFramerate_",
          nullptr,
          {} },
        { "kinetic", [] (Panels& p) { return p.simulation.getKineticBox().getSlider().getParameter(); },
          "kineticStrength_", [] (Panels& p) { return &p.simulation.getKineticMod(); }, destKinetic },
        { "potential", [] (Panels& p) { return p.simulation.getPotentialBox().getSlider().getParameter(); },
          "potentialStrength_", [] (Panels& p) { return &p.simulation.getPotentialMod(); }, destPotential },
        { "legato",
          [] (Panels& p) { return p.reinit.getLegatoToggle().getParameter(); },
          "legatoReinit_",
          nullptr,
          {} },
        { "auto", [] (Panels& p) { return p.reinit.getAutoToggle().getParameter(); }, "autoReinit_", nullptr, {} },
        { "sync", [] (Panels& p) { return p.reinit.getSyncButton().getParameter(); }, "autoReinitSync_", nullptr, {} },
        { "time", [] (Panels& p) { return p.reinit.getTimeKnob().getSlider().getParameter(); }, "autoReinitTimeMs_",
          [] (Panels& p) { return &p.reinit.getRateMod(); }, destAutoRate },
        { "divisions",
          [] (Panels& p) { return p.reinit.getSyncKnob().getSlider().getParameter(); },
          "autoReinitTimeSync_",
          nullptr,
          {} },
        { "initial edit",
          [] (Panels& p) { return p.save.getInitialEditToggle().getParameter(); },
          "editInitOnly_",
          nullptr,
          {} },
        { "autosave",
          [] (Panels& p) { return p.save.getAutoSaveToggle().getParameter(); },
          "autoSaveEdits_",
          nullptr,
          {} },
    };
    return table;
}

// A switch is written as normalised 1 or 0, notifying the host as a host edit would.
void setSwitch (Params& params, const juce::String& id, bool on)
{
    params.apvts.getParameter (id)->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

// The write happens on a separate thread, which is joined before returning. The value is therefore
// set on return, but the panels see it only through the message loop.
void setSwitchFromOtherThread (Params& params, const juce::String& id, bool on)
{
    std::thread host ([&] { setSwitch (params, id, on); });
    host.join();
}

class SimulationSavePanelsTest : public ::testing::Test
{
protected:
    // The fonts must be set up before any panel measures text.
    SimulationSavePanelsTest()
    {
        Constants::initialiseFonts();
        // The default state arrives through the message loop; edits count from there.
        EXPECT_TRUE (waitUntil ([this] { return params.wasDefaultLoaded(); }));
        deliverPostedMessages();
    }

    SourceParams& sourceParams (int s) { return params.synthParams.sources[(size_t) s]; }
    // The first sample of the first table serves as a tag that tells which initial wave is in
    // place.
    float marker (int s) { return sourceParams (s).getInitialWave()->table (0)[0]; }
    // Reads the edit revision parameter. In these tests, each recorded edit raises it by one.
    int revisionValue()
    {
        return dynamic_cast<juce::AudioParameterInt*> (params.apvts.getParameter (Params::kEditRevId))->get();
    }

    std::vector<float> parameterValues() const { return parameterValuesOf (processor); }

    // Installs a fresh wave with two tables whose first table is filled with the value. This sets
    // the working initial wave without recording an undo step.
    void setMarker (int s, float value)
    {
        auto wave = std::make_shared<Utilities::WFTables> (2);
        std::fill_n (wave->table (0), Utilities::gridSize, value);
        sourceParams (s).setInitialWave (std::move (wave));
    }

    void hostUndo() { ::hostUndo (params); }

    // processor is declared before params, so the reference is bound only after the processor that
    // owns it has been constructed.
    QuorvaneAudioProcessor processor;
    Params& params = processor.params;
};
} // namespace

// For each source, the controls found under the panels are compared with the table, and an empty
// string means they match. Each control's parameter ID must be its stem plus the suffix, and each
// mod button must target that source's destination.
TEST_F (SimulationSavePanelsTest, EveryControlBindsToItsSourcesParameterAndDestination)
{
    for (juce::uint8 source : { 0, 1 })
    {
        Panels panels (params, source);
        const juce::String suffix = source == 0 ? "I" : "II";
        EXPECT_EQ (PanelBindings::differences (PanelBindings::under (panels),
                                               PanelBindings::listedFor (bindings(), source),
                                               PanelBindings::where (__FILE__, "bindings()")),
                   juce::String())
            << "source " << suffix;

        for (const auto& b : bindings())
        {
            SCOPED_TRACE (juce::String (b.control) + " " + suffix);
            auto* parameter = b.parameter (panels);
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (parameter->getParameterID(), b.stem + suffix);
            if (b.modButton)
            {
                // destination is read only for rows with a mod button, where the table always sets
                // it.
                EXPECT_EQ (b.modButton (panels)->getDestination(), sourceDestination (source, *b.destination));
            }
        }
    }
}

// The strength radio shows either the kinetic box and its mod button or the potential ones,
// starting with kinetic. Clicking potential twice leaves potential shown. The switch changes no
// parameter, and the rate radio is clicked back to its starting index before the final comparison.
TEST_F (SimulationSavePanelsTest, StrengthSwitchShowsOneBoxAndChangesNoParameter)
{
    Panels panels (params, 1);
    WidgetWindow window (panels, panels.getWidth(), panels.getHeight());
    auto& sim = panels.simulation;
    const auto shown = [&] {
        return juce::Array<bool> { sim.getKineticBox().isVisible(), sim.getKineticMod().isVisible(),
                                   sim.getPotentialBox().isVisible(), sim.getPotentialMod().isVisible() };
    };
    EXPECT_EQ (shown(), (juce::Array<bool> { true, true, false, false }));
    const auto before = parameterValues();

    for (int view :
         { SimulationComponent::potentialView, SimulationComponent::potentialView, SimulationComponent::kineticView })
    {
        window.click (*sim.getStrengthRadio().getButton (view));
        const bool kinetic = view == SimulationComponent::kineticView;
        EXPECT_EQ (shown(), (juce::Array<bool> { kinetic, kinetic, ! kinetic, ! kinetic }));
    }
    EXPECT_EQ (sim.getPotentialMod().getDestination(), sourceDestination (1, destPotential));

    // The rate radio writes its parameter.
    window.click (*sim.getFramerateRadio().getButton (0));
    EXPECT_EQ (sourceParams (1).simFramerate_->getIndex(), 0);
    deliverPostedMessages();
    saveForInspection (window.snapshot(), "simulation-save-panels-II");
    // Rate button 1 returns the rate to its starting index, so every parameter value is back to
    // where it began.
    window.click (*sim.getFramerateRadio().getButton (1));
    EXPECT_EQ (parameterValues(), before);
}

// The sync switch alone shows nothing while auto is off. Auto on shows the sync button, the mod
// button and, with sync on, the division knob. Sync off swaps the division knob for the ms knob.
// The same table then replays from another thread.
TEST_F (SimulationSavePanelsTest, ReinitControlsFollowBothSwitchesFromAnyThread)
{
    Panels panels (params, 0);
    auto& reinit = panels.reinit;
    const auto shown = [&] {
        return juce::Array<bool> { reinit.getSyncButton().isVisible(), reinit.getRateMod().isVisible(),
                                   reinit.getSyncKnob().isVisible(), reinit.getTimeKnob().isVisible() };
    };
    // Hidden until the switches' callbacks first run.
    EXPECT_EQ (shown(), (juce::Array<bool> { false, false, false, false }));
    EXPECT_TRUE (reinit.getLegatoToggle().isVisible() && reinit.getAutoToggle().isVisible());

    const struct
    {
        const char* id;
        bool on, fromHost;
        juce::Array<bool> expected; // sync button, mod button, division knob, ms knob
    } steps[] = {
        { "autoReinitSync_I", true, false, { false, false, false, false } },
        { "autoReinit_I", true, false, { true, true, true, false } },
        { "autoReinitSync_I", false, false, { true, true, false, true } },
        { "autoReinit_I", false, true, { false, false, false, false } },
        { "autoReinitSync_I", true, true, { false, false, false, false } },
        { "autoReinit_I", true, true, { true, true, true, false } },
        { "autoReinitSync_I", false, true, { true, true, false, true } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.id) + (step.on ? " on" : " off") + (step.fromHost ? " from host" : ""));
        if (step.fromHost)
        {
            setSwitchFromOtherThread (params, step.id, step.on);
            // Writes from another thread reach the panels through the message loop, so the test
            // polls until the visibility matches.
            EXPECT_TRUE (waitUntil ([&] { return shown() == step.expected; }));
        }
        else
        {
            setSwitch (params, step.id, step.on);
            EXPECT_EQ (shown(), step.expected);
        }
    }
}

// Panels are destroyed with switch updates still queued, and a later write arrives after they are
// gone. Pumping messages afterwards must not reach the panels. The test passes if nothing crashes.
TEST_F (SimulationSavePanelsTest, ASwitchChangeAfterThePanelsAreGoneChangesNothing)
{
    {
        Panels panels (params, 1);
        setSwitchFromOtherThread (params, "autoReinit_II", true);
        setSwitchFromOtherThread (params, "autoSaveEdits_II", false);
    }
    setSwitchFromOtherThread (params, "autoReinit_II", false);
    pumpMessages (50);
    SUCCEED();
}

// Autosave is on by default, so Clear zeroes the wave and records one undo step with one revision
// bump. The wave keeps its two tables.
TEST_F (SimulationSavePanelsTest, ClearIsAnUndoableEditWhileAutosaveIsOn)
{
    Panels panels (params, 0);
    WidgetWindow window (panels, panels.getWidth(), panels.getHeight());
    setMarker (0, 0.5f);
    // The 0.5 wave is recorded as the state that undo returns to.
    params.snapshotInitialStateToTree (0);
    deliverPostedMessages();
    const int before = revisionValue();

    window.click (panels.save.getClearButton());
    deliverPostedMessages();
    EXPECT_EQ (marker (0), 0.0f);
    EXPECT_EQ (sourceParams (0).getInitialWave()->numTables, 2u);
    EXPECT_EQ (params.undoManager.getUndoDescription(), "Edit Initial Wave I");
    EXPECT_EQ (revisionValue(), before + 1);

    hostUndo();
    EXPECT_EQ (marker (0), 0.5f);
    EXPECT_EQ (revisionValue(), before);
    // Redo and undo called directly on the undo manager are each followed by rehydration, which
    // copies the tree's state back into the wave.
    params.undoManager.redo();
    params.rehydrateAllFromTreeAfterUndo();
    EXPECT_EQ (marker (0), 0.0f);
    params.undoManager.undo();
    params.rehydrateAllFromTreeAfterUndo();
    EXPECT_EQ (marker (0), 0.5f);
}

// With autosave off, the Save and Revert buttons appear. Clear then changes only the working wave,
// with no revision bump, and Revert brings back the recorded wave. Save records by hand as one
// undo step.
TEST_F (SimulationSavePanelsTest, WithAutosaveOffSaveAndRevertShowAndWorkByHand)
{
    Panels panels (params, 1);
    WidgetWindow window (panels, panels.getWidth(), panels.getHeight());
    auto& save = panels.save;
    setMarker (1, 0.25f);
    params.snapshotInitialStateToTree (1);
    deliverPostedMessages();

    setSwitchFromOtherThread (params, "autoSaveEdits_II", false);
    ASSERT_TRUE (waitUntil ([&] { return save.getSaveButton().isVisible() && save.getRevertButton().isVisible(); }));
    // Auto reinit is switched on before the snapshot, so the saved image also shows the reinit
    // controls.
    setSwitch (params, "autoReinit_II", true);
    saveForInspection (window.snapshot(), "simulation-save-panels-II-auto");
    const int before = revisionValue();

    // Clear only changes the working wave; Revert brings the recorded one back.
    window.click (save.getClearButton());
    deliverPostedMessages();
    EXPECT_EQ (marker (1), 0.0f);
    EXPECT_EQ (revisionValue(), before);
    window.click (save.getRevertButton());
    EXPECT_EQ (marker (1), 0.25f);

    // Save Init records by hand, as one undo step.
    setMarker (1, -0.75f);
    window.click (save.getSaveButton());
    deliverPostedMessages();
    EXPECT_EQ (revisionValue(), before + 1);
    // The working wave is zeroed so that Revert has to restore the -0.75 recorded by Save.
    setMarker (1, 0.0f);
    window.click (save.getRevertButton());
    EXPECT_EQ (marker (1), -0.75f);
    // Undoing the manual save returns to the 0.25 wave recorded at the start.
    hostUndo();
    EXPECT_EQ (marker (1), 0.25f);

    // Clicking the toggle turns autosave back on and hides both manual buttons again.
    window.click (save.getAutoSaveToggle());
    EXPECT_TRUE (sourceParams (1).isAutoSaveOn());
    EXPECT_FALSE (save.getSaveButton().isVisible() || save.getRevertButton().isVisible());
}

// Before any voice state has been published, Use Voice changes nothing and records nothing. After
// a state is published, it takes that state as the initial wave in one undo step.
TEST_F (SimulationSavePanelsTest, UseCurrentVoiceTakesOnlyAVoiceThatHasSounded)
{
    Panels panels (params, 0);
    WidgetWindow window (panels, panels.getWidth(), panels.getHeight());
    setMarker (0, 0.5f);
    const int before = revisionValue();

    window.click (panels.save.getUseVoiceButton());
    deliverPostedMessages();
    EXPECT_EQ (marker (0), 0.5f);
    EXPECT_EQ (revisionValue(), before);

    // The imaginary part stays zero, and the real part is filled with 0.125 so that the marker can
    // tell which wave was taken.
    std::array<float, Utilities::gridSize> re {}, im {};
    re.fill (0.125f);
    sourceParams (0).publishVoiceState (re.data(), im.data(), nullptr);
    window.click (panels.save.getUseVoiceButton());
    deliverPostedMessages();
    EXPECT_EQ (marker (0), 0.125f);
    EXPECT_EQ (params.undoManager.getUndoDescription(), "Edit Initial Wave I");
    EXPECT_EQ (revisionValue(), before + 1);
    hostUndo();
    // No snapshot was taken before, so undo is only checked to move away from the voice's wave,
    // not to return to 0.5.
    EXPECT_NE (marker (0), 0.125f);
}

TEST_F (SimulationSavePanelsTest, CopyHandsTheInitialWaveAndPotentialsToTheOtherSource)
{
    Panels panels (params, 0);
    WidgetWindow window (panels, panels.getWidth(), panels.getHeight());
    setMarker (0, 0.5f);
    setMarker (1, -0.5f);
    params.snapshotInitialStateToTree (1);
    deliverPostedMessages();
    // A note sounds on source II meanwhile.
    std::array<float, Utilities::gridSize> re {}, im {};
    re.fill (0.3f);
    sourceParams (1).publishVoiceState (re.data(), im.data(), nullptr);
    const int before = revisionValue();

    window.click (panels.save.getCopyButton());
    deliverPostedMessages();
    // getInitialWave is compared directly between the two sources.
    EXPECT_EQ (sourceParams (1).getInitialWave(), sourceParams (0).getInitialWave());
    EXPECT_EQ (sourceParams (1).getPotentialList(), sourceParams (0).getPotentialList());
    EXPECT_EQ (sourceParams (1).getNumPotentials(), sourceParams (0).getNumPotentials());
    EXPECT_EQ (marker (0), 0.5f);
    // The copy may record more than one revision, so only a rise is checked.
    EXPECT_GT (revisionValue(), before);

    // Every step the copy recorded is undone, however many there are, until the revision is back
    // to its value before the copy.
    while (revisionValue() > before)
        hostUndo();
    EXPECT_EQ (marker (1), -0.5f);
}

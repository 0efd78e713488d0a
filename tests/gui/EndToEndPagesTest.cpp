// The editor's pages on a real processor, driven through its window as a person does: each
// page reached by its selector or radio, each control moved with the mouse, its parameter
// moved and no other, and the note that a twin of the session plays changed; a built-in
// wave and a dropped file chosen as the wave tool's sample, clicked into the wave with a
// particle beside them, found again in a restored session; and the activity lights, which
// chase only while the shown source renders and sounds.

#include "editor/PluginEditor.h"
#include "source/tools/CursorBoxComponent.h"
#include "support/EditorOnScreen.h"
#include "support/EndToEndSupport.h"
#include "support/GuiSupport.h"
#include "support/ParameterValues.h"
#include "support/PeerInput.h"
#include "support/PopupList.h"
#include "support/WidgetWindow.h"
#include "support/XScreen.h"

#include "RealTimeAudio.h"
#include "TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using namespace EndToEndSupport;

constexpr int probeNote = 60;
constexpr int noteBlocks = 60; // a third of a second

// What a person does to a control.
enum class Gesture
{
    drag,        // by the row's offset
    click,       // on the button of the row's item, or on the control itself
    choose,      // the row's item in the selector's list
    dragAndReset // drag, then the double-click that sets the default back
};

// What the note played after the gesture sounds like next to a twin without it.
enum class Heard
{
    different,
    same
};

// Brings a page up with the mouse, as a person does, before its control is used.
using Reach = std::function<void (Main&, PeerInput&)>;
using ControlOf = std::function<juce::Component&(Main&)>;
using Settings = std::vector<std::pair<const char*, float>>; // parameter id, plain value

struct PageControl
{
    const char* name;
    Reach reach;
    ControlOf control;
    const char* parameterId;
    Gesture gesture;
    juce::Point<float> dragBy = {};
    int item = -1; // the radio button or list item; -1 clicks the control itself
    Heard heard = Heard::different;
    Settings given = {}; // made on top of the default state before the row starts
};

Reach shownAlready()
{
    return [] (Main&, PeerInput&) {};
}

Reach sourceShown (int source)
{
    return [source] (Main& main, PeerInput& mouse) { mouse.click (*main.getSourceSelect().getButton (source)); };
}

// One of the source's amp, warp and edge pages, by its settings radio.
Reach settingsPage (int source, SourceComponent::SettingsView view)
{
    return [source, view] (Main& main, PeerInput& mouse) {
        mouse.click (*main.getSourceSelect().getButton (source));
        mouse.click (*main.getSourcePanel (source).getSettingsRadio().getButton (view));
    };
}

// A page of the source's cursor tool panel, by its tool radio.
Reach toolPage (int source, int tool)
{
    return [source, tool] (Main& main, PeerInput& mouse) {
        mouse.click (*main.getSourceSelect().getButton (source));
        mouse.click (*main.getSourcePanel (source).getCursorToolPanel().getModeRadio().getButton (tool));
    };
}

Reach lfoPage (int index)
{
    return [index] (Main& main, PeerInput& mouse) {
        mouse.click (*main.getModulationPanel().getLfoSelect().getButton (index));
    };
}

Reach envPage (int index)
{
    return [index] (Main& main, PeerInput& mouse) {
        mouse.click (*main.getModulationPanel().getEnvSelect().getButton (index));
    };
}

SourceComponent& panelI (Main& main)
{
    return main.getSourcePanel (0);
}

WaveAmpComponent& ampI (Main& main)
{
    return dynamic_cast<WaveAmpComponent&> (panelI (main).getSettingsPage (SourceComponent::ampView));
}

WaveWarpComponent& warpI (Main& main)
{
    return dynamic_cast<WaveWarpComponent&> (panelI (main).getSettingsPage (SourceComponent::warpView));
}

WaveEdgeComponent& edgeOf (Main& main, int source)
{
    return dynamic_cast<WaveEdgeComponent&> (main.getSourcePanel (source).getSettingsPage (SourceComponent::edgeView));
}

ModLFOComponent& lfoOf (Main& main, int index)
{
    return main.getModulationPanel().getLfoPage (index);
}

ModEnvComponent& envOf (Main& main, int index)
{
    return main.getModulationPanel().getEnvPage (index);
}

const juce::Point<float> up { 0.0f, -60.0f }, down { 0.0f, 60.0f }, right { 30.0f, 0.0f }, left { -30.0f, 0.0f };
const juce::Point<float> slightlyUp { 0.0f, -20.0f }, slightlyDown { 0.0f, 20.0f }, noDrag {};

// Each row starts from the default state with the fixture's routes, plus the settings it is
// given: the ones that show its control or make it heard (source II on for its own rows and
// the coupling's, which need both sources).
const std::vector<PageControl>& pageControls()
{
    const Settings singleValuesI { { "valueMode_I", 1.0f } };
    const Settings collapsingI { { "collapseMode_I", 1.0f } };
    const Settings compressingI { { "ampMode_I", 4.0f } }; // "Compress"
    const Settings lfo1Synced { { "lfoSync_1", 1.0f } };
    const Settings bothSources { { "enabledSource_II", 1.0f } };
    const Settings beamCoupling { { "enabledSource_II", 1.0f }, { "zavrinMode_", 1.0f } };
    const Settings crossCoupling { { "enabledSource_II", 1.0f }, { "zavrinMode_", 2.0f } };
    static const std::vector<PageControl> table {
        // Source I's general and mix pages.
        { "transpose I", sourceShown (0),
          [] (Main& m) -> juce::Component& { return panelI (m).getGeneralPage().getTransposeKnob().getSlider(); },
          "transpose_I", Gesture::drag, up },
        { "fine I", sourceShown (0),
          [] (Main& m) -> juce::Component& { return panelI (m).getGeneralPage().getFineBox().getSlider(); },
          "fineTuning_I", Gesture::drag, up },
        { "gain I", sourceShown (0),
          [] (Main& m) -> juce::Component& { return panelI (m).getGeneralPage().getGainBox().getSlider(); }, "gain_I",
          Gesture::dragAndReset, down, -1, Heard::same },
        { "pan I", sourceShown (0),
          [] (Main& m) -> juce::Component& { return panelI (m).getGeneralPage().getPanBox().getSlider(); }, "pan_I",
          Gesture::drag, up },
        { "send to filter A I", sourceShown (0),
          [] (Main& m) -> juce::Component& { return panelI (m).getMixPage().getToFilterABox().getSlider(); },
          "toFilterA_I", Gesture::drag, down },
        { "attack I", sourceShown (0),
          [] (Main& m) -> juce::Component& { return panelI (m).getMixPage().getAttackSlider().getSlider(); },
          "ampEnvA_I", Gesture::drag, slightlyUp },

        // An LCD box of the cursor tool panel: a tool setting, which no note plays.
        { "particle phase I", toolPage (0, Constants::cursorParticle),
          [] (Main& m) -> juce::Component& {
              return panelI (m).getCursorToolPanel().getParticlesPage().getPhaseBox().getSlider();
          },
          "iPhaseParticle_I", Gesture::dragAndReset, up, -1, Heard::same },

        // Source I's values page and the three pages of its settings radio.
        { "value mode I", sourceShown (0),
          [] (Main& m) -> juce::Component& { return panelI (m).getValuesPage().getValueModeRadio(); }, "valueMode_I",
          Gesture::click, noDrag, 1 },
        { "imaginary I (shown in Single)", sourceShown (0),
          [] (Main& m) -> juce::Component& { return panelI (m).getValuesPage().getImaginaryButton(); },
          "useImaginary_I", Gesture::click, noDrag, -1, Heard::different, singleValuesI },
        { "band limit I", sourceShown (0),
          [] (Main& m) -> juce::Component& { return panelI (m).getValuesPage().getBandlimitToggle(); }, "bandlimit_I",
          Gesture::click },
        { "collapse I", sourceShown (0),
          [] (Main& m) -> juce::Component& { return panelI (m).getValuesPage().getCollapseModeRadio(); },
          "collapseMode_I", Gesture::click, noDrag, 1 },
        { "collapse shape I (shown while collapsing)", sourceShown (0),
          [] (Main& m) -> juce::Component& { return panelI (m).getValuesPage().getCollapseShapeSelector().getBox(); },
          "collapseShape_I", Gesture::choose, noDrag, 3, Heard::different, collapsingI },
        { "clip mode I", settingsPage (0, SourceComponent::ampView),
          [] (Main& m) -> juce::Component& { return ampI (m).getClipModeSelector().getBox(); }, "ampMode_I",
          Gesture::choose, noDrag, 4 }, // "Compress"
        { "threshold I (shown with Compress)", settingsPage (0, SourceComponent::ampView),
          [] (Main& m) -> juce::Component& { return ampI (m).getCompThreshBox().getSlider(); }, "compressThreshold_I",
          Gesture::drag, down, -1, Heard::different, compressingI },
        { "pre-gain I", settingsPage (0, SourceComponent::ampView),
          [] (Main& m) -> juce::Component& { return ampI (m).getPreGainSlider().getSlider(); }, "preGain_I",
          Gesture::drag, right },
        { "stretch I", settingsPage (0, SourceComponent::warpView),
          [] (Main& m) -> juce::Component& { return warpI (m).getStretchSlider().getSlider(); }, "waveStretch_I",
          Gesture::drag, right },
        { "FM depth I", settingsPage (0, SourceComponent::warpView),
          [] (Main& m) -> juce::Component& { return warpI (m).getFmDepthSlider().getSlider(); }, "fmDepth_I",
          Gesture::drag, right },
        { "steps I", settingsPage (0, SourceComponent::warpView),
          [] (Main& m) -> juce::Component& { return warpI (m).getStepsSlider().getSlider(); }, "waveStep_I",
          Gesture::drag, right },
        { "edge mode I", settingsPage (0, SourceComponent::edgeView),
          [] (Main& m) -> juce::Component& { return edgeOf (m, 0).getEdgeModeRadio(); }, "edgeMode_I", Gesture::click,
          noDrag, 1 },
        { "edge fade I", settingsPage (0, SourceComponent::edgeView),
          [] (Main& m) -> juce::Component& { return edgeOf (m, 0).getEdgeFadeSlider().getSlider(); }, "edgeFade_I",
          Gesture::drag, right },
        { "flip edges I", settingsPage (0, SourceComponent::edgeView),
          [] (Main& m) -> juce::Component& { return edgeOf (m, 0).getFlipEdgesToggle(); }, "flipEdges_I",
          Gesture::click },

        // The global and filter panels.
        { "drive", shownAlready(),
          [] (Main& m) -> juce::Component& { return m.getGlobalPanel().getDriveKnob().getSlider(); }, "distortion_",
          Gesture::drag, up },
        { "spread", shownAlready(),
          [] (Main& m) -> juce::Component& { return m.getGlobalPanel().getSpreadKnob().getSlider(); }, "stereoSpread_",
          Gesture::drag, up },
        { "portamento", shownAlready(),
          [] (Main& m) -> juce::Component& { return m.getGlobalPanel().getPortamentoBox().getSlider(); }, "portamento_",
          Gesture::dragAndReset, up, -1, Heard::same },
        { "filter A type", shownAlready(),
          [] (Main& m) -> juce::Component& { return m.getFilterPanel (0).getTypeSelector().getBox(); }, "shapeMode_A",
          Gesture::choose, noDrag, 1 },
        { "cutoff A", shownAlready(),
          [] (Main& m) -> juce::Component& { return m.getFilterPanel (0).getCutoffKnob().getSlider(); }, "cutoff_A",
          Gesture::drag, down },
        { "Q A", shownAlready(),
          [] (Main& m) -> juce::Component& { return m.getFilterPanel (0).getQBox().getSlider(); }, "q_A", Gesture::drag,
          up },

        // The modulation pages; the fixture routes LFO 1, LFO 2, envelope 1 and envelope 2.
        { "LFO 1 rate", lfoPage (0),
          [] (Main& m) -> juce::Component& { return lfoOf (m, 0).getRateHzKnob().getSlider(); }, "lfoFreqHz_1",
          Gesture::drag, up },
        { "LFO 1 shape", lfoPage (0),
          [] (Main& m) -> juce::Component& { return lfoOf (m, 0).getShapeSelector().getBox(); }, "lfoMode_1",
          Gesture::choose, noDrag, 2 }, // "Tri"
        { "LFO 1 phase", lfoPage (0),
          [] (Main& m) -> juce::Component& { return lfoOf (m, 0).getPhaseBox().getSlider(); }, "lfoPhaseOffset_1",
          Gesture::dragAndReset, up, -1, Heard::same },
        { "LFO 1 sync", lfoPage (0), [] (Main& m) -> juce::Component& { return lfoOf (m, 0).getSyncButton(); },
          "lfoSync_1", Gesture::click },
        { "LFO 1 synced rate", lfoPage (0),
          [] (Main& m) -> juce::Component& { return lfoOf (m, 0).getRateSyncKnob().getSlider(); }, "lfoFreqSync_1",
          Gesture::drag, up, -1, Heard::different, lfo1Synced },
        { "LFO 2 rate", lfoPage (1),
          [] (Main& m) -> juce::Component& { return lfoOf (m, 1).getRateHzKnob().getSlider(); }, "lfoFreqHz_2",
          Gesture::drag, up },
        { "envelope 1 attack", envPage (0),
          [] (Main& m) -> juce::Component& { return envOf (m, 0).getAttackSlider().getSlider(); }, "envAttack_1",
          Gesture::drag, slightlyDown },
        { "envelope 1 repetitions", envPage (0),
          [] (Main& m) -> juce::Component& { return envOf (m, 0).getRepsBox().getSlider(); }, "envReps_1",
          Gesture::dragAndReset, up, -1, Heard::same },
        { "envelope 2 attack", envPage (1),
          [] (Main& m) -> juce::Component& { return envOf (m, 1).getAttackSlider().getSlider(); }, "envAttack_2",
          Gesture::drag, slightlyDown },

        // Source II, then the coupling of both sources.
        { "source II on", shownAlready(), [] (Main& m) -> juce::Component& { return m.getSourceEnable (1); },
          "enabledSource_II", Gesture::click },
        { "transpose II", sourceShown (1),
          [] (Main& m) -> juce::Component& {
              return m.getSourcePanel (1).getGeneralPage().getTransposeKnob().getSlider();
          },
          "transpose_II", Gesture::drag, down, -1, Heard::different, bothSources },
        { "edge mode II", settingsPage (1, SourceComponent::edgeView),
          [] (Main& m) -> juce::Component& { return edgeOf (m, 1).getEdgeModeRadio(); }, "edgeMode_II", Gesture::click,
          noDrag, 2, Heard::different, bothSources },
        { "coupling mode", shownAlready(),
          [] (Main& m) -> juce::Component& { return m.getZavrinPanel().getModeRadio(); }, "zavrinMode_", Gesture::click,
          noDrag, 1, Heard::different, bothSources },
        { "coupling angle", shownAlready(),
          [] (Main& m) -> juce::Component& { return m.getZavrinPanel().getAngleSlider().getSlider(); }, "zavrinAngle_",
          Gesture::drag, right, -1, Heard::different, beamCoupling },
        { "coupling continuous (shown with Beam)", shownAlready(),
          [] (Main& m) -> juce::Component& { return m.getZavrinPanel().getContinuousToggle(); }, "zavrinContinuous_",
          Gesture::click, noDrag, -1, Heard::different, beamCoupling },
        { "coupling mode Cross", shownAlready(),
          [] (Main& m) -> juce::Component& { return m.getZavrinPanel().getModeRadio(); }, "zavrinMode_", Gesture::click,
          noDrag, 2, Heard::different, bothSources },
        { "coupling I to II", shownAlready(),
          [] (Main& m) -> juce::Component& { return m.getZavrinPanel().getAbSlider().getSlider(); }, "zavrinAB_",
          Gesture::drag, left, -1, Heard::different, crossCoupling },
    };
    return table;
}

juce::RangedAudioParameter& parameterOf (QuorvaneAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.params.apvts.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

// Routes that make the modulation pages heard, kept in the session's state.
void routeTheModulators (QuorvaneAudioProcessor& processor)
{
    auto& modulators = processor.params.modulatorParams;
    modulators.tables[0].add (destPitch, 0.3f);   // LFO 1
    modulators.tables[1].add (destPan, 0.8f);     // LFO 2
    modulators.tables[2].add (destPreGain, 0.5f); // envelope 1
    modulators.tables[3].add (destStretch, 0.5f); // envelope 2
    modulators.rebuildRoutes();
    processor.params.snapshotModsToTree();
}

void drive (PeerInput& mouse, const PageControl& row, juce::Component& control)
{
    const auto centre = control.getLocalBounds().toFloat().getCentre();
    switch (row.gesture)
    {
        case Gesture::drag:
        case Gesture::dragAndReset: mouse.drag (control, centre, centre + row.dragBy, 12); break;
        case Gesture::click:
            if (auto* radio = dynamic_cast<ControlRadioBase*> (&control); radio != nullptr && row.item >= 0)
                mouse.click (*radio->getButton (row.item));
            else
                mouse.click (control);
            break;
        case Gesture::choose:
            ASSERT_TRUE (PopupList::choose (dynamic_cast<juce::ComboBox&> (control), row.item));
            break;
    }
}
} // namespace

// A session with the editor open, and twins: fresh processors that take the session's state
// as a host restores it and play one note, so that two twins of one state play it alike
// to the sample.
class EndToEndPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (shown.waitUntilShowing());
        ASSERT_TRUE (waitUntil ([this] { return shown.processor.params.wasDefaultLoaded(); }));
        routeTheModulators (shown.processor);
        deliverPostedMessages();
    }

    juce::MemoryBlock session()
    {
        juce::MemoryBlock state;
        shown.processor.getStateInformation (state);
        return state;
    }

    // The probe note from silence, played by a twin of the state.
    static juce::AudioBuffer<float> noteOfATwin (const juce::MemoryBlock& state)
    {
        QuorvaneAudioProcessor twin;
        twin.setStateInformation (state.getData(), (int) state.getSize());
        deliverPostedMessages();
        twin.prepareToPlay (sampleRate, blockSize);
        return render (twin, noteBlocks, noteOn (probeNote));
    }

    EditorOnScreen shown;
};

TEST_F (EndToEndPages, EveryPagesControlsSetTheirParametersAndTheNoteFollows)
{
    auto& main = shown.editor->getMainPanel();
    PeerInput mouse (main);
    const auto start = session();
    ASSERT_TRUE (sameSamples (noteOfATwin (start), noteOfATwin (start))) << "twins play apart";
    for (const auto& row : pageControls())
    {
        SCOPED_TRACE (row.name);
        shown.processor.setStateInformation (start.getData(), (int) start.getSize());
        for (const auto& [id, plain] : row.given)
        {
            auto& given = parameterOf (shown.processor, id);
            given.setValueNotifyingHost (given.convertTo0to1 (plain));
        }
        deliverPostedMessages();
        row.reach (main, mouse);
        auto& control = row.control (main);
        ASSERT_TRUE (control.isShowing()) << "the page did not come up";
        auto& parameter = parameterOf (shown.processor, row.parameterId);
        const auto before = session();
        auto values = parameterValuesOf (shown.processor);
        drive (mouse, row, control);
        deliverPostedMessages();
        EXPECT_NE (parameter.getValue(), values[(size_t) parameter.getParameterIndex()])
            << "the control did not move its parameter";
        if (row.gesture == Gesture::dragAndReset)
        {
            mouse.doubleClick (control, control.getLocalBounds().toFloat().getCentre());
            deliverPostedMessages();
            EXPECT_EQ (parameter.getValue(), parameter.getDefaultValue()) << "the double-click set no default";
        }
        values[(size_t) parameter.getParameterIndex()] = parameter.getValue();
        EXPECT_EQ (parameterValuesOf (shown.processor), values) << "the gesture moved another parameter too";

        const bool heard = ! sameSamples (noteOfATwin (before), noteOfATwin (session()));
        EXPECT_EQ (heard, row.heard == Heard::different)
            << (heard ? "the default set back sounds different" : "the change is not heard");
    }
    saveForInspection (XScreen::capture (shown.editor->getScreenBounds()), "EndToEndPages");
}

// The wave tool: a built-in wave chosen on source I's wave page and clicked into its initial
// wave with the real pointer, a particle of a chosen shape clicked in beside it, and a file
// dropped on source II's Load box; a fresh processor and editor that take the saved session
// find the same samples chosen and the same initial wave.
TEST_F (EndToEndPages, WaveToolSamplesAndParticlesAreClickedInAndComeBackWithTheSession)
{
    auto& params = shown.processor.params;
    auto& main = shown.editor->getMainPanel();
    PeerInput mouse (main);
    auto& source = params.synthParams.sources[0];
    auto& layer = main.getSourcePanel (0).getEditingLayer();
    auto& tools = main.getSourcePanel (0).getCursorToolPanel();
    const auto sampleIs = [] (CursorBoxComponent& editingLayer, const juce::String& name) {
        return waitUntil ([&] {
            const auto sample = editingLayer.sampleStore.getCurrentSample();
            return sample != nullptr && sample->name == name;
        });
    };
    ASSERT_TRUE (sampleIs (layer, "Sine")) << "the default wave is not loaded";
    ASSERT_TRUE (waitUntil ([&] { return main.getWaveView().isAttached(); }));

    // A built-in wave, chosen on the wave tool's page.
    mouse.click (*tools.getModeRadio().getButton (Constants::cursorWave));
    ASSERT_EQ (layer.getCursorMode(), Constants::cursorWave);
    auto& wavePage = tools.getWavePage();
    ASSERT_TRUE (wavePage.isShowing());
    ASSERT_TRUE (chooseFromList (wavePage.getWaveSelector().getBox(), "Organ"));
    EXPECT_TRUE (sampleIs (layer, "Organ"));
    EXPECT_EQ (wavePage.getSampleNameLabel().getText(), "Organ");
    EXPECT_EQ (params.apvts.getParameter ("waveFile_I")->getCurrentValueAsText(), "Organ");

    // Clicked into the initial wave (no note sounds) over the OpenGL view: a wave as wide as
    // the grid changes it all over, and the session plays it.
    const auto area = layer.getScreenBounds();
    const auto point = [&area] (float x, float y) { return area.getRelativePoint (x, 1.0f - y); };
    const auto plain = session();
    const auto initial = source.getInitialWave()->data;
    ASSERT_TRUE (pointer (moveTo (point (0.5f, 0.8f)) + "click 1"));
    ASSERT_TRUE (waitUntil ([&] { return source.getInitialWave()->data != initial; })) << "no wave inserted";
    const auto withWave = source.getInitialWave()->data;
    int changed = 0;
    for (int i = 0; i < Utilities::gridSize; ++i)
        changed += withWave[(size_t) i] != initial[(size_t) i] ? 1 : 0;
    EXPECT_GT (changed, Utilities::gridSize * 9 / 10);
    EXPECT_FALSE (sameSamples (noteOfATwin (plain), noteOfATwin (session()))) << "the inserted wave is not heard";

    // A particle of a chosen shape, clicked in a quarter of the way across: it lands there.
    mouse.click (*tools.getModeRadio().getButton (Constants::cursorParticle));
    ASSERT_EQ (layer.getCursorMode(), Constants::cursorParticle);
    ASSERT_TRUE (chooseFromList (tools.getParticlesPage().getShapeSelector().getBox(), "Square"));
    ASSERT_TRUE (pointer (moveTo (point (0.25f, 0.9f)) + "click 1"));
    ASSERT_TRUE (waitUntil ([&] { return source.getInitialWave()->data != withWave; })) << "no particle added";
    const auto& withParticle = source.getInitialWave()->data;
    int peak = 0;
    for (int i = 0; i < Utilities::gridSize; ++i)
        if (std::abs (withParticle[(size_t) i] - withWave[(size_t) i])
            > std::abs (withParticle[(size_t) peak] - withWave[(size_t) peak]))
            peak = i;
    EXPECT_LT (std::abs (peak - Utilities::gridSize / 4), Utilities::gridSize / 10) << "the particle peaks at " << peak;
    EXPECT_EQ (withParticle[Utilities::gridSize - 1], withWave[Utilities::gridSize - 1])
        << "the particle spans the wave";

    // A file dropped on source II's Load box, as a file manager drops it.
    const auto file = TestAudioFiles::writeSine (
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Dropped Wave.wav"));
    ASSERT_TRUE (file.existsAsFile());
    mouse.click (*main.getSourceSelect().getButton (1));
    auto& toolsII = main.getSourcePanel (1).getCursorToolPanel();
    mouse.click (*toolsII.getModeRadio().getButton (Constants::cursorWave));
    ASSERT_TRUE (mouse.dropFiles (toolsII.getWavePage().getDropBox(), { file.getFullPathName() }));
    auto& layerII = main.getSourcePanel (1).getEditingLayer();
    EXPECT_TRUE (sampleIs (layerII, "Dropped Wave"));
    EXPECT_EQ (toolsII.getWavePage().getSampleNameLabel().getText(), "Dropped Wave");
    EXPECT_EQ (params.getExternalSamplePath (1), file.getFullPathName());

    // The session, restored as a host restores it into a fresh processor with a fresh editor.
    const auto saved = session();
    const auto savedWave = source.getInitialWave()->data;
    EditorOnScreen restored;
    restored.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (restored.waitUntilShowing());
    auto& restoredMain = restored.editor->getMainPanel();
    auto& restoredPage = restoredMain.getSourcePanel (0).getCursorToolPanel().getWavePage();
    EXPECT_TRUE (sampleIs (restoredMain.getSourcePanel (0).getEditingLayer(), "Organ"));
    EXPECT_EQ (restoredPage.getWaveSelector().getBox().getText(), "Organ");
    EXPECT_EQ (restoredPage.getSampleNameLabel().getText(), "Organ");
    EXPECT_TRUE (sampleIs (restoredMain.getSourcePanel (1).getEditingLayer(), "Dropped Wave"));
    EXPECT_EQ (restoredMain.getSourcePanel (1).getCursorToolPanel().getWavePage().getSampleNameLabel().getText(),
               "Dropped Wave");
    EXPECT_EQ (restored.processor.params.getExternalSamplePath (1), file.getFullPathName());
    EXPECT_FALSE (restored.processor.params.undoManager.canUndo())
        << "bringing the samples back wrote the session: "
        << restored.processor.params.undoManager.getUndoDescription();
    EXPECT_TRUE (restored.processor.params.synthParams.sources[0].getInitialWave()->data == savedWave)
        << "the clicked-in wave and particle are not in the session";
    XScreen::parkPointer();
}

// The activity lights on the screen: still while the shown source renders in silence, chasing
// round the panel while a note sounds, and still again once the person switches the source
// off, though the note goes on.
TEST_F (EndToEndPages, ActivityLightsChaseOnlyWhileTheShownSourceRendersASound)
{
    auto& main = shown.editor->getMainPanel();
    auto& lights = main.getSourcePanel (0).getLights();
    const auto panelOnScreen = lights.getScreenBounds();
    const auto waveView = main.getWaveView().getScreenBounds() - panelOnScreen.getPosition();
    // The panel as the screen shows it, the wave view (which draws the moving wave) blanked.
    const auto picture = [&] {
        auto image = XScreen::capture (panelOnScreen);
        juce::Graphics (image).fillRect (waveView);
        return image;
    };
    // The most pixels that changed from one picture to the next over a second.
    const auto mostChangedOverASecond = [&] {
        int most = 0;
        auto last = picture();
        for (int frame = 0; frame < 7; ++frame)
        {
            pumpMessages (150);
            auto next = picture();
            most = std::max (most, changedPixels (last, next));
            last = next;
        }
        return most;
    };
    constexpr int still = 10, chasing = 200;

    ASSERT_TRUE (waitUntil ([&] { return lights.isActive(); })) << "source I does not render";
    // The editor settles first: the wave view attaches and every panel paints once.
    ASSERT_TRUE (waitUntil ([&] { return main.getWaveView().isAttached(); }));
    ASSERT_TRUE (waitUntil (
        [&] {
            const auto first = picture();
            pumpMessages (150);
            return changedPixels (first, picture()) < still;
        },
        20000));
    EXPECT_LT (mostChangedOverASecond(), still) << "the lights move in silence";

    shown.processor.prepareToPlay (sampleRate, blockSize);
    RealTimeAudio audio (shown.processor, { probeNote }, blockSize, sampleRate);
    ASSERT_TRUE (waitUntil ([&] { return audio.peak.load() > 0.01f; })) << "no sound";
    EXPECT_GT (mostChangedOverASecond(), chasing) << "the lights do not chase while the note sounds";
    saveForInspection (XScreen::capture (panelOnScreen), "EndToEndLights");

    PeerInput (main).click (main.getSourceEnable (0));
    ASSERT_EQ (shown.processor.params.apvts.getParameter ("enabledSource_I")->getValue(), 0.0f);
    ASSERT_TRUE (waitUntil ([&] { return ! lights.isActive(); })) << "the lights run on";
    pumpMessages (100);
    EXPECT_LT (mostChangedOverASecond(), still) << "the lights move while the source is off";
    EXPECT_GT (audio.blocks.load(), 0);
}

// The cursor tool panel: the tool radio and the editor's Shift key against the page shown
// and the tool reported, every page control driven through the window to its own source's
// parameter, the strength box that follows the potential type from any thread, and the
// pages' layout.

#include "support/EditorOnScreen.h"
#include "support/PopupList.h"
#include "support/WidgetWindow.h"

#include "params/Params.h"
#include "processor/PluginProcessor.h"
#include "shared/Constants.h"
#include "source/SourceComponent.h"
#include "source/samples/SampleStore.h"
#include "source/tools/CursorBoxComponent.h"
#include "source/tools/CursorComponent.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr int panelWidth = 1035, panelHeight = 690;

struct ModifierRestorer
{
    ~ModifierRestorer() { PeerInput::setKeyModifiers ({}); }
};

// The tool whose page shows; -1 for none, -2 for more than one.
int shownPage (CursorComponent& panel)
{
    int shown = -1;
    for (int k = Constants::cursorParticle; k <= Constants::cursorWave; ++k)
        if (panel.getPage (k)->isVisible())
            shown = shown == -1 ? k : -2;
    return shown;
}

juce::String suffixOf (juce::uint8 source)
{
    return source == 0 ? "I" : "II";
}

float normalisedValue (Params& params, const juce::String& id)
{
    return params.apvts.getParameter (id)->getValue();
}

void setNormalised (Params& params, const juce::String& id, float value)
{
    params.apvts.getParameter (id)->setValueNotifyingHost (value);
}

class CursorToolPanelTest : public ::testing::Test
{
protected:
    CursorToolPanelTest()
    {
        Constants::initialiseFonts();
        Constants::setUiScale (1.0f);
    }

    QuorvaneAudioProcessor processor;
    Params& params = processor.params;
    juce::Component waveView;
};
} // namespace

// Each row starts from the state the row before left. Shift is the editor's, polled from the
// keyboard state; the radio is clicked through the window, with Shift held where it is.
TEST (CursorToolPanel, ToolChoiceAndShiftDecideThePageAndTheToolReported)
{
    using namespace Constants;
    ModifierRestorer restore;
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& sourcePanel = shown.editor->getMainPanel().getSourcePanel (0);
    auto& panel = sourcePanel.getCursorToolPanel();
    auto& radio = panel.getModeRadio();

    juce::Array<int> reports;
    panel.onCursorModeChanged = [&reports, forward = panel.onCursorModeChanged] (int mode) {
        reports.add (mode);
        if (forward)
            forward (mode);
    };
    PeerInput input (panel);
    bool shiftHeld = false;

    constexpr int pressShift = 10, releaseShift = 11;
    const struct
    {
        const char* name;
        int action; // a tool to click, or a Shift change
        int page, chosen;
        juce::Array<int> reported;
    } steps[] {
        { "at the start", -1, cursorParticle, cursorParticle, {} },
        { "Shift borrows the potential page", pressShift, cursorPotential, cursorParticle, { cursorPotential } },
        { "its release gives the chosen tool back", releaseShift, cursorParticle, cursorParticle, { cursorParticle } },
        { "choose POTENTIAL", cursorPotential, cursorPotential, cursorPotential, { cursorPotential } },
        { "Shift over POTENTIAL changes nothing", pressShift, cursorPotential, cursorPotential, {} },
        { "the release reports it again", releaseShift, cursorPotential, cursorPotential, { cursorPotential } },
        { "the chosen tool again", cursorPotential, cursorPotential, cursorPotential, {} },
        { "Shift again", pressShift, cursorPotential, cursorPotential, {} },
        { "DRAW while Shift is held", cursorDraw, cursorDraw, cursorDraw, { cursorDraw } },
        { "the release keeps DRAW", releaseShift, cursorDraw, cursorDraw, { cursorDraw } },
        { "choose WAVE", cursorWave, cursorWave, cursorWave, { cursorWave } },
        { "Shift over WAVE", pressShift, cursorPotential, cursorWave, { cursorPotential } },
        { "back to WAVE", releaseShift, cursorWave, cursorWave, { cursorWave } },
        { "choose PARTICLE", cursorParticle, cursorParticle, cursorParticle, { cursorParticle } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        reports.clear();
        if (step.action == pressShift || step.action == releaseShift)
        {
            shiftHeld = step.action == pressShift;
            PeerInput::setKeyModifiers (shiftHeld ? juce::ModifierKeys::shiftModifier : 0);
            ASSERT_TRUE (waitUntil ([&] { return shown.editor->isShiftDown() == shiftHeld; }));
        }
        else if (step.action >= 0)
        {
            auto& button = *radio.getButton (step.action);
            input.click (button, button.getLocalBounds().toFloat().getCentre(),
                         shiftHeld ? juce::ModifierKeys::shiftModifier : 0);
            ASSERT_EQ (shown.editor->isShiftDown(), shiftHeld);
        }
        EXPECT_EQ (shownPage (panel), step.page);
        EXPECT_EQ (panel.getActiveCursor(), step.chosen);
        EXPECT_EQ (radio.getSelectedIndex(), step.chosen) << "Shift never moves the radio";
        EXPECT_EQ (reports, step.reported);
        EXPECT_EQ (sourcePanel.getEditingLayer().getCursorMode(), step.page) << "the editing layer follows what shows";
    }

    // A panel that joins while Shift is held copies the state and keeps its page; the
    // release then re-shows its chosen tool.
    SampleStore store;
    CursorComponent late (shown.processor.params, 1, store);
    juce::Array<int> lateReports;
    late.onCursorModeChanged = [&lateReports] (int mode) { lateReports.add (mode); };
    PeerInput::setKeyModifiers (juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE (waitUntil ([&] { return shown.editor->isShiftDown(); }));
    shown.editor->getMainPanel().addChildComponent (late);
    EXPECT_EQ (shownPage (late), cursorParticle);
    PeerInput::setKeyModifiers ({});
    ASSERT_TRUE (waitUntil ([&] { return ! shown.editor->isShiftDown(); }));
    EXPECT_EQ (lateReports, juce::Array<int> (cursorParticle));
    EXPECT_EQ (shownPage (late), cursorParticle);
}

// Every control of the particle, potential, draw and wave pages, driven through the window
// on the source panel of each source, moves its own source's parameter and not the other's.
TEST_F (CursorToolPanelTest, EveryPageControlMovesItsOwnSourcesParameter)
{
    using namespace Constants;
    enum class Gesture
    {
        wheel,
        click,
        choose
    };
    struct Binding
    {
        int tool;
        const char* stem;
        Gesture gesture;
        std::function<juce::Component&(CursorComponent&)> control;
        int item = 0; // the item to choose
    };
    const Binding bindings[] {
        { cursorParticle, "particleMode_", Gesture::choose,
          [] (CursorComponent& c) -> juce::Component& { return c.getParticlesPage().getShapeSelector().getBox(); },
          chirpParticle },
        { cursorParticle, "velocityParticle_", Gesture::wheel,
          [] (CursorComponent& c) -> juce::Component& { return c.getParticlesPage().getVelocityBox().getSlider(); } },
        { cursorParticle, "widthParticle_", Gesture::wheel,
          [] (CursorComponent& c) -> juce::Component& { return c.getParticlesPage().getWidthBox().getSlider(); } },
        { cursorParticle, "iPhaseParticle_", Gesture::wheel,
          [] (CursorComponent& c) -> juce::Component& { return c.getParticlesPage().getPhaseBox().getSlider(); } },
        { cursorPotential, "potentialMode_", Gesture::choose,
          [] (CursorComponent& c) -> juce::Component& { return c.getPotentialsPage().getTypeSelector().getBox(); },
          thinLens },
        { cursorDraw, "eraseMode_", Gesture::click,
          [] (CursorComponent& c) -> juce::Component& { return c.getDrawPage().getEraseToggle(); } },
        { cursorDraw, "iPhaseDraw_", Gesture::wheel,
          [] (CursorComponent& c) -> juce::Component& { return c.getDrawPage().getPhaseBox().getSlider(); } },
        { cursorDraw, "extDraw_", Gesture::click,
          [] (CursorComponent& c) -> juce::Component& { return c.getDrawPage().getExtDrawToggle(); } },
        { cursorDraw, "extDrawX_", Gesture::wheel,
          [] (CursorComponent& c) -> juce::Component& { return c.getDrawPage().getExtDrawXBox().getSlider(); } },
        { cursorDraw, "extDrawY_", Gesture::wheel,
          [] (CursorComponent& c) -> juce::Component& { return c.getDrawPage().getExtDrawYBox().getSlider(); } },
        { cursorWave, "waveFile_", Gesture::choose,
          [] (CursorComponent& c) -> juce::Component& { return c.getWavePage().getWaveSelector().getBox(); }, 5 },
    };

    for (juce::uint8 source : { 0, 1 })
    {
        SourceComponent sourcePanel (params, source, waveView);
        sourcePanel.setSize (panelWidth, panelHeight);
        WidgetWindow window (sourcePanel, panelWidth, panelHeight);
        auto& panel = sourcePanel.getCursorToolPanel();
        PeerInput input (panel);
        const auto suffix = suffixOf (source), otherSuffix = suffixOf (source == 0 ? 1 : 0);

        for (const auto& b : bindings)
        {
            const auto id = b.stem + suffix, otherId = b.stem + otherSuffix;
            SCOPED_TRACE (id);
            window.click (*panel.getModeRadio().getButton (b.tool));
            ASSERT_EQ (shownPage (panel), b.tool);
            auto& control = b.control (panel);
            ASSERT_TRUE (control.isShowing());

            if (b.gesture == Gesture::wheel)
                setNormalised (params, id, 0.5f);
            const float before = normalisedValue (params, id), otherBefore = normalisedValue (params, otherId);
            switch (b.gesture)
            {
                case Gesture::wheel: input.scroll (control, 0.2f); break;
                case Gesture::click: input.click (control); break;
                case Gesture::choose:
                    ASSERT_TRUE (PopupList::choose (dynamic_cast<juce::ComboBox&> (control), b.item));
                    break;
            }
            deliverPostedMessages();

            auto* parameter = params.apvts.getParameter (id);
            if (b.gesture == Gesture::choose)
                EXPECT_EQ (juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())), b.item);
            else if (b.gesture == Gesture::click)
                EXPECT_NE (parameter->getValue() >= 0.5f, before >= 0.5f);
            else
                EXPECT_GT (parameter->getValue(), before);
            EXPECT_EQ (normalisedValue (params, otherId), otherBefore);
        }
    }
}

// The potential page shows the barrier's box until the editor first shows, then the box of
// the current type; a choice in its list and a change from a host's thread switch the box.
// Every type's box moves that type's strength.
TEST_F (CursorToolPanelTest, PotentialTypeShowsItsOwnStrengthBoxFromAnyThread)
{
    using namespace Constants;
    const juce::uint8 source = 1;
    const auto suffix = suffixOf (source);
    const auto setType = [&] (int type) {
        auto* parameter = params.apvts.getParameter ("potentialMode_" + suffix);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) type));
    };
    setType (doubleWell);

    SourceComponent sourcePanel (params, source, waveView);
    sourcePanel.setSize (panelWidth, panelHeight);
    WidgetWindow window (sourcePanel, panelWidth, panelHeight);
    auto& panel = sourcePanel.getCursorToolPanel();
    auto& page = panel.getPotentialsPage();
    window.click (*panel.getModeRadio().getButton (cursorPotential));

    // The box shown, checked to be the only one with its caption beside it.
    const auto shownBox = [&] {
        int shown = -1;
        for (int t = 0; t < numPotentialTypes; ++t)
        {
            EXPECT_EQ (page.getStrengthBox (t).isVisible(), page.getStrengthLabel (t).isVisible());
            if (page.getStrengthBox (t).isVisible())
                shown = shown == -1 ? t : -2;
        }
        return shown;
    };
    EXPECT_EQ (shownBox(), spikeBarrier);
    EXPECT_EQ (page.getStrengthLabel (spikeBarrier).getText(), "Strength:");

    params.setEditorVisibility (&page, true);
    EXPECT_EQ (shownBox(), doubleWell);

    ASSERT_TRUE (PopupList::choose (page.getTypeSelector().getBox(), lattice));
    EXPECT_TRUE (waitUntil ([&] { return shownBox() == lattice; }));
    EXPECT_EQ (page.getStrengthLabel (lattice).getText(), "Rate:");

    const struct
    {
        int type;
        const char* caption;
        const char* stem;
    } types[] {
        { spikeBarrier, "Strength:", "potBarrierStrength_" },
        { harmonicTrap, "Strength:", "potTrapStrength_" },
        { lattice, "Rate:", "potLatticeFreq_" },
        { doubleWell, "Depth:", "potWellDepth_" },
        { thinLens, "Strength:", "potLensStrength_" },
        { diffractionGrating, "Depth:", "potGratingDepth_" },
        { phasePlate, "Depth:", "potPlateHeight_" },
        { linearSlope, "Slope:", "potSlopeStrength_" },
        { prism, "Strength:", "potPrismStrength_" },
        { axicon, "Strength:", "potAxiconStrength_" },
        { cubicPlate, "Strength:", "potCubicStrength_" },
        { chirpedGrating, "Strength:", "potChirpRate_" },
    };
    PeerInput input (panel);
    for (const auto& t : types)
    {
        SCOPED_TRACE (t.stem);
        std::thread host ([&] { setType (t.type); });
        host.join();
        ASSERT_TRUE (waitUntil ([&] { return shownBox() == t.type; }));
        EXPECT_EQ (page.getStrengthLabel (t.type).getText(), t.caption);

        const auto id = t.stem + suffix;
        setNormalised (params, id, 0.5f);
        input.scroll (page.getStrengthBox (t.type).getSlider(), 0.2f);
        EXPECT_GT (normalisedValue (params, id), 0.5f);
    }
    params.setEditorVisibility (&page, false);
}

// A change from a host's thread that arrives after the page is gone does nothing.
TEST_F (CursorToolPanelTest, PotentialTypeChangeAfterThePageIsGoneDoesNothing)
{
    auto* parameter = params.apvts.getParameter ("potentialMode_I");
    {
        CursorPotentialsComponent page (params, 0);
        std::thread host ([&] { parameter->setValueNotifyingHost (parameter->convertTo0to1 (3.0f)); });
        host.join();
    }
    std::thread host ([&] { parameter->setValueNotifyingHost (parameter->convertTo0to1 (5.0f)); });
    host.join();
    pumpMessages (50);
    SUCCEED();
}

// The radio takes the top strip and the pages the bottom one; on each page every control
// that shows has a place of its own inside the page.
TEST_F (CursorToolPanelTest, EveryShownControlHasAPlaceOfItsOwn)
{
    using namespace Constants;
    SourceComponent sourcePanel (params, 0, waveView);
    sourcePanel.setSize (panelWidth, panelHeight);
    WidgetWindow window (sourcePanel, panelWidth, panelHeight);
    auto& panel = sourcePanel.getCursorToolPanel();

    for (const int height : { panel.getHeight(), 100 })
    {
        SCOPED_TRACE (height);
        panel.setSize (panel.getWidth(), height);
        const int strip = juce::roundToInt (0.21f * (float) height);
        EXPECT_EQ (panel.getModeRadio().getBounds(), juce::Rectangle<int> (0, 0, panel.getWidth(), strip));
        for (int k = cursorParticle; k <= cursorWave; ++k)
            EXPECT_EQ (panel.getPage (k)->getBounds(),
                       juce::Rectangle<int> (0, height - strip, panel.getWidth(), strip));
    }
    sourcePanel.resized();

    for (int k = cursorParticle; k <= cursorDraw; ++k)
    {
        SCOPED_TRACE (k);
        auto& page = *panel.getPage (k);
        juce::Array<juce::Rectangle<int>> places;
        for (auto* child : page.getChildren())
        {
            if (! child->isVisible())
                continue;
            const auto bounds = child->getBounds();
            EXPECT_FALSE (bounds.isEmpty()) << child->getName();
            EXPECT_TRUE (page.getLocalBounds().contains (bounds)) << bounds.toString();
            for (const auto& other : places)
                EXPECT_FALSE (other.intersects (bounds)) << other.toString() << " and " << bounds.toString();
            places.add (bounds);
        }
    }
    // The drawn values' phase sits beside Erase.
    auto& draw = panel.getDrawPage();
    EXPECT_EQ (draw.getPhaseLabel().getY(), draw.getEraseToggle().getY());
    EXPECT_GT (draw.getPhaseLabel().getX(), draw.getEraseToggle().getRight());
}

// What a person picks on a page is what the editing layer's next edit does: the potential
// type chosen in the potential page's list is the type of the next potential placed, and
// Erase switched on in the draw page makes the next stroke erase.
TEST (CursorToolPanel, AChoiceOnAPageReachesTheNextEditOfTheLayer)
{
    using namespace Constants;
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& params = shown.processor.params;
    ASSERT_TRUE (waitUntil ([&] { return params.wasDefaultLoaded(); }));
    auto& source = params.synthParams.sources[0];
    source.setNumPotentials (0);
    params.snapshotPotentialsToTree (0);
    source.populatePotentialsVector();
    deliverPostedMessages();

    auto& sourcePanel = shown.editor->getMainPanel().getSourcePanel (0);
    auto& panel = sourcePanel.getCursorToolPanel();
    auto& layer = sourcePanel.getEditingLayer();
    PeerInput mouse (*shown.editor);
    // A point of the layer at a fraction of its width and of its height from the top.
    const auto at = [&] (float x, float y) {
        return juce::Point<float> (x * (float) layer.getWidth(), y * (float) layer.getHeight());
    };

    mouse.click (*panel.getModeRadio().getButton (cursorPotential));
    for (const auto& [type, where] : { std::pair { lattice, 0.3f }, std::pair { prism, 0.7f } })
    {
        SCOPED_TRACE (PotentialModeValues[type]);
        ASSERT_TRUE (PopupList::choose (panel.getPotentialsPage().getTypeSelector().getBox(), type));
        const int count = source.getNumPotentials();
        mouse.click (layer, at (where, 0.5f));
        deliverPostedMessages();
        ASSERT_EQ (source.getNumPotentials(), count + 1);
        EXPECT_EQ (source.getPotentialList()->types[(size_t) count], type);
    }

    // A flat wave, so that whatever a stroke writes shows; the stroke runs high, where no
    // value display draws zero.
    auto flat = std::make_shared<Utilities::WFTables> (2);
    std::fill (flat->data.begin(), flat->data.end(), 0.5f);
    mouse.click (*panel.getModeRadio().getButton (cursorDraw));
    for (const bool erase : { false, true })
    {
        SCOPED_TRACE (erase ? "erasing" : "drawing");
        source.setInitialWave (flat);
        if (params.apvts.getParameter ("eraseMode_I")->getValue() != (erase ? 1.0f : 0.0f))
            mouse.click (panel.getDrawPage().getEraseToggle());
        mouse.drag (layer, at (0.4f, 0.15f), at (0.6f, 0.1f), 16);
        deliverPostedMessages();

        const auto& wave = *source.getInitialWave();
        int changed = 0, zeroed = 0;
        for (size_t i = 0; i < 2 * (size_t) Utilities::gridSize; ++i)
            if (wave.data[i] != 0.5f)
            {
                ++changed;
                zeroed += wave.data[i] == 0.0f ? 1 : 0;
            }
        EXPECT_GT (changed, 20);
        EXPECT_EQ (zeroed, erase ? changed : 0);
    }
}

// Pictures of the panel with each tool's page, for a person to look at.
TEST_F (CursorToolPanelTest, PicturesOfEachPage)
{
    for (juce::uint8 source : { 0, 1 })
    {
        SourceComponent sourcePanel (params, source, waveView);
        sourcePanel.setSize (panelWidth, panelHeight);
        WidgetWindow window (sourcePanel, panelWidth, panelHeight);
        auto& panel = sourcePanel.getCursorToolPanel();
        for (int k = Constants::cursorParticle; k <= Constants::cursorWave; ++k)
        {
            window.click (*panel.getModeRadio().getButton (k));
            deliverPostedMessages();
            const auto picture = window.snapshot().getClippedImage (panel.getBoundsInParent());
            saveForInspection (picture.rescaled (picture.getWidth() * 3, picture.getHeight() * 3),
                               "cursor-tools-" + suffixOf (source) + "-" + juce::String (k));
        }
    }
}

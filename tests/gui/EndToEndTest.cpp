// The whole editor on a real processor, driven through its window as a person does: a
// factory preset chosen in the browser, a note played, the shown source switched, an LFO
// routed through the modulation map and the route undone by the host, then the session
// saved and restored into a fresh processor with a fresh editor, which shows the same
// preset and pages and plays the same sound.

#include "editor/PluginEditor.h"
#include "presets/PresetManager.h"
#include "source/tools/CursorBoxComponent.h"
#include "support/EditorOnScreen.h"
#include "support/EndToEndSupport.h"
#include "support/GuiSupport.h"
#include "support/ParameterValues.h"
#include "support/PeerInput.h"
#include "support/HostUndo.h"
#include "support/PopupList.h"
#include "support/XScreen.h"

#include "RealTimeAudio.h"
#include "SoundPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace EndToEndSupport;

constexpr int probeNote = 48;

const juce::String category ("Bass");
const juce::String preset ("Analog Mono"); // both sources sound

// The shown texts of the browser's two lists.
juce::String shownCategory (QuorvaneAudioProcessorEditor& editor)
{
    return editor.getHeader().getPresets().getCategorySelector().getBox().getText();
}

juce::String shownPreset (QuorvaneAudioProcessorEditor& editor)
{
    return editor.getHeader().getPresets().getPresetSelector().getBox().getText();
}

// Every component under root that a person can see, by its place in the tree, its kind and
// its bounds: two editors that show the same pages give the same list.
void collectShown (juce::Component& component, const std::string& path, std::vector<std::string>& shown)
{
    for (int i = 0; i < component.getNumChildComponents(); ++i)
    {
        auto& child = *component.getChildComponent (i);
        if (! child.isVisible())
            continue;
        const auto childPath = path + "/" + std::to_string (i) + ":" + typeid (child).name();
        shown.push_back (childPath + " " + child.getBounds().toString().toStdString());
        collectShown (child, childPath, shown);
    }
}

std::vector<std::string> shownComponents (juce::Component& root)
{
    std::vector<std::string> shown;
    collectShown (root, {}, shown);
    return shown;
}

int brightPixels (const juce::Image& image)
{
    int bright = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            bright += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
    return bright;
}

// The wave view on the X screen, OpenGL content included.
juce::Image captureWaveView (Main& main)
{
    return XScreen::capture (main.getWaveView().getScreenBounds());
}

// The view draws the frames that the shown source publishes while a note sounds: it keeps
// drawing new frames, and its picture shows a line. Returns the picture.
juce::Image pictureOfTheSoundingWave (Main& main, SourceParams& shownSource)
{
    auto& view = main.getWaveView();
    const int frames = shownSource.getFrameCounter(), drawn = view.renderedFrameCount();
    EXPECT_TRUE (waitUntil (
        [&] { return shownSource.getFrameCounter() > frames + 10 && view.renderedFrameCount() > drawn + 10; }, 20000))
        << "frames built " << shownSource.getFrameCounter() - frames << ", drawn " << view.renderedFrameCount() - drawn;
    const auto picture = captureWaveView (main);
    EXPECT_GT (brightPixels (picture), 200) << "no line to see";
    return picture;
}

// The hub's revision, which the host's undo steps back.
int revision (QuorvaneAudioProcessor& processor)
{
    return dynamic_cast<juce::AudioParameterInt*> (processor.params.apvts.getParameter (Params::kEditRevId))->get();
}

float amountOf (QuorvaneAudioProcessor& processor, int modSource, DestinationType destination)
{
    for (const auto& entry : *processor.params.modulatorParams.tables[(size_t) modSource].snapshot())
        if (entry.destination == destination)
            return entry.amount;
    return 0.0f;
}

// One second of the probe note from silence, after the host reset the processor, as the
// sound print of the session.
std::vector<float> probeSound (QuorvaneAudioProcessor& processor)
{
    processor.reset();
    const auto out = render (processor, (int) sampleRate / blockSize, noteOn (probeNote));
    processor.reset();
    return soundPrint (out);
}

// The preset file's parameter values, in the units of each parameter.
void expectTheParametersOfThePresetFile (QuorvaneAudioProcessor& processor, const juce::File& file)
{
    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr) << file.getFullPathName();
    int compared = 0;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (auto* parameter = processor.params.apvts.getParameter (param->getStringAttribute ("id")))
        {
            const float expected = (float) param->getDoubleAttribute ("value");
            const float actual = parameter->convertFrom0to1 (parameter->getValue());
            EXPECT_NEAR (actual, expected, 1.0e-4f * std::max (1.0f, std::abs (expected))) << parameter->paramID;
            ++compared;
        }
    EXPECT_GT (compared, 150);
}
} // namespace

// The factory library installed into a preset root of its own, as on a first start.
class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("EndToEndPresets");
        root.deleteRecursively();
        PresetManager::setDefaultLocation (
            root,
            [this] (const juce::String& title, const juce::String& message) { warnings.add (title + ": " + message); },
            true);
    }

    void TearDown() override
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        PresetManager::setDefaultLocation (
            home.getChildFile ("Presets"), [] (const juce::String&, const juce::String&) {}, false);
        root.deleteRecursively();
    }

    juce::File presetFile() const
    {
        return root.getChildFile (category).getChildFile (preset + "." + PresetManager::extension);
    }

    juce::File root;
    juce::StringArray warnings;
};

TEST_F (EndToEnd, APersonPlaysEditsSavesAndRestoresASession)
{
    juce::MemoryBlock savedState;
    std::vector<float> savedParameters;
    std::vector<std::string> savedPages;
    {
        // Opening: the base size on a 1920 x 1080 screen, the footer's version, source I shown.
        EditorOnScreen shown;
        ASSERT_TRUE (shown.waitUntilShowing());
        auto& processor = shown.processor;
        auto& editor = *shown.editor;
        auto& main = editor.getMainPanel();
        auto& sources = processor.params.synthParams.sources;
        ASSERT_TRUE (waitUntil ([&] { return processor.params.wasDefaultLoaded(); }));
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1035, 770));
        EXPECT_EQ (editor.getFooter().getVersionLabel().getText(), "v1.0.0");
        EXPECT_EQ (main.getActiveSource(), 0);
        EXPECT_TRUE (sources[0].isRenderingActive());

        // A factory preset, chosen from the browser's two lists.
        auto& browser = editor.getHeader().getPresets();
        ASSERT_TRUE (waitUntil ([&] { return itemsOf (browser.getCategorySelector().getBox()).contains (category); }))
            << "the factory library is not installed: "
            << itemsOf (browser.getCategorySelector().getBox()).joinIntoString (", ");
        ASSERT_TRUE (chooseFromList (browser.getCategorySelector().getBox(), category));
        ASSERT_TRUE (waitUntil ([&] { return itemsOf (browser.getPresetSelector().getBox()).contains (preset); }));
        ASSERT_TRUE (chooseFromList (browser.getPresetSelector().getBox(), preset));
        ASSERT_TRUE (waitUntil ([&] { return processor.params.presetManager->getCurrentPreset() == preset; }));
        pumpMessages (200);
        EXPECT_EQ (shownCategory (editor), category);
        EXPECT_EQ (shownPreset (editor), preset);
        expectTheParametersOfThePresetFile (processor, presetFile());
        EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");

        processor.prepareToPlay (sampleRate, blockSize);
        {
            // A note sounds; the wave view shows source I's wave moving.
            RealTimeAudio audio (processor, { probeNote }, blockSize, sampleRate);
            ASSERT_TRUE (waitUntil ([&] { return audio.peak.load() > 0.01f; })) << "no sound";
            const auto pictureOfSourceI = pictureOfTheSoundingWave (main, sources[0]);

            // Source II shown: its page, its display rendering, the view over its display area.
            PeerInput input (main);
            input.click (*main.getSourceSelect().getButton (1));
            EXPECT_EQ (main.getActiveSource(), 1);
            EXPECT_TRUE (main.getSourcePanel (1).isVisible());
            EXPECT_FALSE (main.getSourcePanel (0).isVisible());
            EXPECT_TRUE (sources[1].isRenderingActive());
            EXPECT_FALSE (sources[0].isRenderingActive());
            auto& area = main.getSourcePanel (1).waveDisplayArea;
            EXPECT_EQ (main.getWaveView().getBounds(), main.getLocalArea (&area, area.getLocalBounds()));
            EXPECT_GT (changedPixels (pictureOfSourceI, pictureOfTheSoundingWave (main, sources[1])), 100)
                << "the view still shows source I's wave";

            // LFO1 routed to filter A's cutoff: its modulation button opens the map, a drag on
            // LFO1's box adds the route and records it as one step the host can undo.
            auto& cutoffButton = main.getFilterPanel (0).getCutoffModButton();
            auto& map = main.getModMap();
            input.click (cutoffButton);
            ASSERT_TRUE (waitUntil ([&] { return ! main.isMapSliding(); }));
            ASSERT_TRUE (main.isMapShowing());
            EXPECT_EQ (map.getSelectedDestination(), destFilterCutA);
            const float envelopeRoute = amountOf (processor, 2, destFilterCutA); // the preset's own
            const int revisionBefore = revision (processor);
            auto& lfoBox = map.getAmountBox (0).getSlider();
            const auto centre = lfoBox.getLocalBounds().toFloat().getCentre();
            input.drag (lfoBox, centre, centre.translated (0.0f, -60.0f), 15);
            EXPECT_GT (amountOf (processor, 0, destFilterCutA), 0.0f);
            EXPECT_TRUE (cutoffButton.isModulated());
            ASSERT_TRUE (waitUntil ([&] { return revision (processor) == revisionBefore + 1; }))
                << "the route is no step of the host's history";
            saveForInspection (XScreen::capture (editor.getScreenBounds()), "EndToEndRouted");

            // The host's undo takes the route back; the map shows it gone.
            hostUndo (processor.params);
            ASSERT_TRUE (waitUntil ([&] { return amountOf (processor, 0, destFilterCutA) == 0.0f; }))
                << "the undo did not reach the matrix";
            EXPECT_TRUE (waitUntil ([&] { return lfoBox.getValue() == 0.0; }));
            EXPECT_FLOAT_EQ (amountOf (processor, 2, destFilterCutA), envelopeRoute);
            EXPECT_EQ (revision (processor), revisionBefore);

            input.click (map.getCloseButton());
            ASSERT_TRUE (waitUntil ([&] { return ! main.isMapSliding(); }));
            EXPECT_FALSE (map.isVisible());
            EXPECT_GT (audio.blocks.load(), 0);
            EXPECT_EQ (audio.allocations.load(), 0) << "processBlock allocated";
            EXPECT_EQ (audio.releases.load(), 0) << "processBlock freed";
        }

        // Saved, as a host saves its session.
        processor.getStateInformation (savedState);
        savedParameters = parameterValuesOf (processor);
        savedPages = shownComponents (main);
        saveForInspection (XScreen::capture (editor.getScreenBounds()), "EndToEndSaved");
    }

    // A fresh processor takes the state as a host restores it, and a fresh editor opens.
    EditorOnScreen restored;
    auto& processor = restored.processor;
    processor.setStateInformation (savedState.getData(), (int) savedState.getSize());
    ASSERT_TRUE (restored.waitUntilShowing());
    auto& editor = *restored.editor;
    auto& main = editor.getMainPanel();
    EXPECT_TRUE (waitUntil ([&] { return shownPreset (editor) == preset; })) << shownPreset (editor);
    EXPECT_EQ (shownCategory (editor), category);
    EXPECT_EQ (parameterValuesOf (processor), savedParameters);
    EXPECT_EQ (amountOf (processor, 0, destFilterCutA), 0.0f);

    // The shown source is not part of the saved state: a fresh editor opens on source I.
    // Shown source II again, it shows the same pages as the editor that saved.
    EXPECT_EQ (main.getActiveSource(), 0);
    PeerInput (main).click (*main.getSourceSelect().getButton (1));
    pumpMessages (200);
    EXPECT_EQ (shownComponents (main), savedPages);

    // It plays as the chosen preset does, the undone route gone: exactly as a fresh
    // processor that loaded the preset file (a processor that has played repeats its first
    // note only roughly, so the session that saved is no exact reference).
    processor.prepareToPlay (sampleRate, blockSize);
    const auto restoredSound = probeSound (processor);
    const auto presetPlayer = [this] {
        auto player = std::make_unique<QuorvaneAudioProcessor>();
        EXPECT_TRUE (player->params.loadState (juce::ValueTree::fromXml (*juce::XmlDocument::parse (presetFile()))));
        player->prepareToPlay (sampleRate, blockSize);
        return player;
    };
    const auto reference = presetPlayer();
    const auto presetSound = probeSound (*reference);
    EXPECT_TRUE (soundAlike (restoredSound, presetSound))
        << "the restored session sounds different: distance " << soundPrintDistance (restoredSound, presetSound);

    // A note sounds in the restored session and in two twins; a potential placed and a
    // stroke drawn on the shown source with the real pointer, over the OpenGL view, reach
    // the sounding voice and change what it plays, and leave the initial wave. The second
    // twin takes the same potential from code, so that it plays the potential alone. The
    // tools are chosen on the source's cursor tool panel.
    const auto potentialTwin = presetPlayer();
    probeSound (*potentialTwin);
    const auto started = render (processor, 40, noteOn (probeNote));
    ASSERT_TRUE (sameSamples (started, render (*reference, 40, noteOn (probeNote))));
    ASSERT_TRUE (sameSamples (started, render (*potentialTwin, 40, noteOn (probeNote))));

    auto& source = processor.params.synthParams.sources[1];
    auto& layer = main.getSourcePanel (1).getEditingLayer();
    ASSERT_TRUE (waitUntil ([&] { return main.getWaveView().isAttached(); }));
    ASSERT_FALSE (source.isShowingInitialWave());
    const auto initialWave = source.getInitialWave()->data;
    const int potentials = source.getNumPotentials();
    const auto area = layer.getScreenBounds();
    const auto point = [&area] (float x, float y) { return area.getRelativePoint (x, 1.0f - y); };

    // The preset's source II stands still (speed 0), where a potential has nothing to act on:
    // the person turns its speed up first, and the twins follow.
    auto& speedKnob = main.getSourcePanel (1).getSimulationPanel().getSpeedKnob();
    PeerInput mouse (main);
    const auto knobCentre = speedKnob.getLocalBounds().toFloat().getCentre();
    mouse.drag (speedKnob, knobCentre, knobCentre.translated (0.0f, -80.0f), 20);
    auto& speed = *processor.params.apvts.getParameter ("simSpeed_II");
    ASSERT_GT (speed.getValue(), 0.05f) << "the knob did not turn";
    for (auto* twin : { reference.get(), potentialTwin.get() })
        twin->params.apvts.getParameter ("simSpeed_II")->setValueNotifyingHost (speed.getValue());
    const auto moving = render (processor, 40);
    ASSERT_TRUE (sameSamples (moving, render (*reference, 40)));
    ASSERT_TRUE (sameSamples (moving, render (*potentialTwin, 40)));

    auto& tools = main.getSourcePanel (1).getCursorToolPanel().getModeRadio();
    mouse.click (*tools.getButton (Constants::cursorPotential));
    ASSERT_EQ (layer.getCursorMode(), Constants::cursorPotential);
    ASSERT_TRUE (pointer (moveTo (point (0.5f, 0.5f)) + "click 1"));
    ASSERT_TRUE (waitUntil ([&] { return source.getNumPotentials() == potentials + 1; })) << "no potential placed";
    auto& twinSource = potentialTwin->params.synthParams.sources[1];
    twinSource.publishPotentialList (source.getPotentialList());
    twinSource.setNumPotentials (source.getNumPotentials());
    twinSource.populatePotentialsVector();
    const auto withPotential = render (processor, 40);
    EXPECT_FALSE (sameSamples (withPotential, render (*reference, 40))) << "the potential is not heard";
    EXPECT_TRUE (sameSamples (withPotential, render (*potentialTwin, 40))) << "not the potential placed";

    mouse.click (*tools.getButton (Constants::cursorDraw));
    ASSERT_EQ (layer.getCursorMode(), Constants::cursorDraw);
    juce::String stroke = moveTo (point (0.15f, 0.9f)) + "mousedown 1 ";
    for (int step = 1; step <= 6; ++step)
        stroke += moveTo (point (0.15f + 0.05f * (float) step, 0.9f - 0.13f * (float) step));
    ASSERT_TRUE (pointer (stroke + "mouseup 1"));
    pumpMessages (100);
    EXPECT_FALSE (sameSamples (render (processor, 40), render (*potentialTwin, 40))) << "the stroke is not heard";
    EXPECT_TRUE (source.getInitialWave()->data == initialWave) << "live edits changed the initial wave";
    XScreen::parkPointer();
    saveForInspection (XScreen::capture (editor.getScreenBounds()), "EndToEndRestored");
}

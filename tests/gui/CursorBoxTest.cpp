// The cursor editing layer on a real processor and editor, driven through the window's peer:
// strokes, particles, waves and potentials land in the initial wave or reach sounding voices,
// are undone by the hub and by the host, and a gesture keeps its tool when Shift changes.
// One click comes through the X server itself, over the OpenGL wave view.

#include "support/EditorOnScreen.h"
#include "support/GuiSupport.h"
#include "support/HostUndo.h"
#include "support/PeerInput.h"
#include "support/WidgetWindow.h"
#include "support/XScreen.h"

#include "editor/Main.h"
#include "source/tools/CursorBoxComponent.h"
#include "source/tools/CursorToolSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
using Wave = std::vector<float>; // real part, then imaginary part

constexpr int sampleRate = 48000, blockSize = 256;

Wave copyOf (const Utilities::WFTables& tables)
{
    return Wave (tables.table (0), tables.table (0) + 2 * Utilities::gridSize);
}

// Renders blocks on a thread of its own, as a host's audio thread would; the MIDI goes into
// the first block.
std::vector<float> render (QuorvaneAudioProcessor& processor, int blocks, juce::MidiBuffer midi = {})
{
    std::vector<float> out;
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            processor.processBlock (buffer, midi);
            midi.clear();
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
    });
    audio.join();
    return out;
}

juce::MidiBuffer noteOn (int note)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    return midi;
}

class CursorBoxTest : public ::testing::Test
{
protected:
    CursorBoxTest()
    {
        XScreen::parkPointer();
        EXPECT_TRUE (shown.waitUntilShowing());
        EXPECT_TRUE (waitUntil ([this] { return params.wasDefaultLoaded(); }));
        // No potentials from the default sound under the tests' clicks.
        source().setNumPotentials (0);
        params.snapshotPotentialsToTree (0);
        source().populatePotentialsVector();
        deliverPostedMessages();
    }

    ~CursorBoxTest() override { PeerInput::setKeyModifiers ({}); }

    CursorBoxComponent& layer() { return shown.editor->getMainPanel().getSourcePanel (0).getEditingLayer(); }
    SourceParams& source() { return params.synthParams.sources[0]; }
    Wave initialWave() { return copyOf (*source().getInitialWave()); }

    // The layer's point over grid index `index` at height y (0 bottom, 1 top), through the
    // display's curves.
    juce::Point<float> at (float index, float y)
    {
        const auto mapping = source().getEditMapping();
        const float x = DisplayPositionMapping::waveToScreen (index / (float) Utilities::gridSize,
                                                              { mapping.stretch, mapping.warp });
        return { x * (float) layer().getWidth(), (1.0f - y) * (float) layer().getHeight() };
    }

    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = params.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void setWave (float value)
    {
        auto wave = std::make_shared<Utilities::WFTables> (2);
        std::fill (wave->data.begin(), wave->data.end(), value);
        source().setInitialWave (std::move (wave));
        params.snapshotInitialStateToTree (0);
        deliverPostedMessages();
    }

    int revision()
    {
        return dynamic_cast<juce::AudioParameterInt*> (params.apvts.getParameter (Params::kEditRevId))->get();
    }

    void hostUndo() { ::hostUndo (params); }

    void undo()
    {
        params.undoManager.undo();
        params.rehydrateAllFromTreeAfterUndo();
        deliverPostedMessages();
    }

    EditorOnScreen shown;
    Params& params = shown.processor.params;
    PeerInput mouse { *shown.editor };
};
} // namespace

TEST_F (CursorBoxTest, DrawnStrokeChangesExactlyTheTouchedPointsAndUndoesAsOneStep)
{
    setWave (0.1f);
    const Wave before = initialWave();
    const int startRevision = revision();
    layer().setCursorMode (Constants::cursorDraw);
    ASSERT_TRUE (source().isShowingInitialWave());

    mouse.drag (layer(), at (100.0f, 0.75f), at (140.0f, 0.75f), 8);
    deliverPostedMessages();
    const Wave after = initialWave();
    const float y = CursorBoxComponent::toNorm (at (120.0f, 0.75f), layer().getWidth(), layer().getHeight()).y;
    const auto [re, im] = StrokeSegment::storedValues (y, std::fmod (y, 1.0f), source().getEditMapping());
    for (int i = 0; i < Utilities::gridSize; ++i)
    {
        const bool touched = i >= 101 && i <= 140;
        ASSERT_FLOAT_EQ (after[(size_t) i], touched ? re : 0.1f) << i;
        ASSERT_FLOAT_EQ (after[(size_t) (Utilities::gridSize + i)], touched ? im : 0.1f) << i;
    }
    EXPECT_EQ (params.undoManager.getUndoDescription(), "Edit Initial Wave I");
    EXPECT_EQ (revision(), startRevision + 1) << "one host step for the whole stroke";

    hostUndo();
    EXPECT_EQ (initialWave(), before);
}

TEST_F (CursorBoxTest, ParticlesOfEveryShapeAndTheLoadedSampleLandInTheWave)
{
    setWave (0.0f);
    const Wave start = initialWave();
    const int startRevision = revision();
    const auto press = at (200.0f, 0.8f);
    const auto norm = CursorBoxComponent::toNorm (press, layer().getWidth(), layer().getHeight());
    const float u = DisplayPositionMapping::screenToWave (
        norm.x, { source().getEditMapping().stretch, source().getEditMapping().warp });

    layer().setCursorMode (Constants::cursorParticle);
    setParameter ("velocityParticle_I", 0.4f);
    setParameter ("iPhaseParticle_I", 30.0f);
    for (int shape = 0; shape < Constants::numParticleShapes; ++shape)
    {
        SCOPED_TRACE (Constants::ParticleModeValues[shape]);
        setParameter ("particleMode_I", (float) shape);
        const Wave before = initialWave();
        mouse.click (layer(), press);
        deliverPostedMessages();
        const Wave after = initialWave();

        EditBuffers expected;
        juce::Random random;
        ParticleInsertion::fill (expected, u, norm.y, CursorToolSettings::read (source().uiParams).particle,
                                 source().getEditMapping(), random);
        int changed = 0;
        for (int i = 0; i < Utilities::gridSize; ++i)
        {
            const float dRe = after[(size_t) i] - before[(size_t) i];
            const float dIm = after[(size_t) (Utilities::gridSize + i)] - before[(size_t) (Utilities::gridSize + i)];
            changed += (dRe != 0.0f || dIm != 0.0f) ? 1 : 0;
            if (shape != Constants::noiseParticle)
            {
                ASSERT_NEAR (dRe, expected.re[(size_t) i], 1e-5f) << i;
                ASSERT_NEAR (dIm, expected.im[(size_t) i], 1e-5f) << i;
            }
        }
        EXPECT_GT (changed, 20);
        EXPECT_EQ (params.undoManager.getUndoDescription(), "Edit Initial Wave I");
    }

    // The wave tool inserts the loaded sample's first channel, scaled by the height. The
    // editor's wave page loads its selected built-in wave at once; a layer whose store holds
    // no sample yet does nothing.
    const Wave beforeWave = initialWave();
    {
        CursorBoxComponent bare (params, 0);
        bare.setCursorMode (Constants::cursorWave);
        bare.setSize (layer().getWidth(), layer().getHeight());
        WidgetWindow window (bare, bare.getWidth(), bare.getHeight());
        window.click (bare, press.toInt());
        deliverPostedMessages();
        EXPECT_EQ (initialWave(), beforeWave) << "no sample loaded yet: nothing happens";
    }
    layer().setCursorMode (Constants::cursorWave);
    ASSERT_TRUE (layer().sampleStore.loadBuiltIn ("Saw Soft"));
    setParameter ("widthWave_I", 0.3f);
    mouse.click (layer(), press);
    deliverPostedMessages();
    const Wave afterWave = initialWave();
    EditBuffers expected;
    std::array<float, Utilities::gridSize> scratch {};
    const auto sample = layer().sampleStore.getCurrentSample();
    ASSERT_TRUE (WaveInsertion::fill (expected, scratch, sample->buffer.getReadPointer (0),
                                      sample->buffer.getNumSamples(), u, norm.y,
                                      CursorToolSettings::read (source().uiParams).wave));
    for (int i = 0; i < Utilities::gridSize; ++i)
        ASSERT_NEAR (afterWave[(size_t) i] - beforeWave[(size_t) i], expected.re[(size_t) i], 1e-5f) << i;

    // Every insertion was one step; the host walks them all back.
    EXPECT_EQ (revision(), startRevision + Constants::numParticleShapes + 1);
    hostUndo();
    EXPECT_EQ (initialWave(), beforeWave);
    while (revision() > startRevision)
        hostUndo();
    EXPECT_EQ (initialWave(), start);
}

TEST_F (CursorBoxTest, PotentialsArePlacedMovedAndRemovedAndEachStepUndoes)
{
    layer().setCursorMode (Constants::cursorPotential);
    setParameter ("potentialMode_I", 3.0f);
    const int count = source().getNumPotentials();
    const auto field = *source().getPotentialField();

    mouse.click (layer(), at (300.0f, 0.5f));
    deliverPostedMessages();
    ASSERT_EQ (source().getNumPotentials(), count + 1);
    EXPECT_NEAR (source().getPotentialList()->positions[(size_t) count], 300, 1);
    EXPECT_EQ (source().getPotentialList()->types[(size_t) count], 3);
    EXPECT_NE (*source().getPotentialField(), field);
    EXPECT_EQ (params.undoManager.getUndoDescription(), "Edit Potentials I");

    // A drag from the marker moves it by the distance dragged; recorded on release.
    mouse.drag (layer(), at (301.0f, 0.5f), at (341.0f, 0.5f), 5);
    deliverPostedMessages();
    EXPECT_NEAR (source().getPotentialList()->positions[(size_t) count], 340, 2);
    EXPECT_EQ (source().getNumPotentials(), count + 1);

    // A click on it without a drag removes it.
    mouse.click (layer(), at (340.0f, 0.5f));
    deliverPostedMessages();
    EXPECT_EQ (source().getNumPotentials(), count);

    undo();
    EXPECT_EQ (source().getNumPotentials(), count + 1);
    EXPECT_NEAR (source().getPotentialList()->positions[(size_t) count], 340, 2);
    hostUndo();
    EXPECT_NEAR (source().getPotentialList()->positions[(size_t) count], 300, 1);
    hostUndo();
    EXPECT_EQ (source().getNumPotentials(), count);
    EXPECT_EQ (*source().getPotentialField(), field);
}

TEST_F (CursorBoxTest, ShiftChangingDuringADragKeepsTheGesturesTool)
{
    setWave (0.1f);
    // A potential where the stroke will pass.
    layer().setCursorMode (Constants::cursorPotential);
    mouse.click (layer(), at (130.0f, 0.5f));
    deliverPostedMessages();
    ASSERT_EQ (source().getNumPotentials(), 1);
    const auto list = source().getPotentialList();
    const int position = list->positions[0];
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto shiftAndButton = shift.withFlags (juce::ModifierKeys::leftButtonModifier);

    // A stroke that Shift interrupts half way stays a stroke. A press at a new point is a
    // drag to it.
    layer().setCursorMode (Constants::cursorDraw);
    mouse.moveTo (layer(), at (100.0f, 0.75f));
    mouse.press (layer(), at (100.0f, 0.75f));
    mouse.press (layer(), at (115.0f, 0.75f));
    PeerInput::setKeyModifiers (shift);
    ASSERT_TRUE (waitUntil ([this] { return layer().isShiftDown(); }));
    mouse.press (layer(), at (140.0f, 0.75f), shiftAndButton);
    mouse.release (layer(), at (140.0f, 0.75f), shift);
    deliverPostedMessages();

    EXPECT_EQ (source().getNumPotentials(), 1);
    EXPECT_EQ (source().getPotentialList(), list) << "no potential moved or removed";
    const Wave after = initialWave();
    for (int i : { 101, 120, 130, 140 })
        EXPECT_NE (after[(size_t) i], 0.1f) << i;
    EXPECT_FLOAT_EQ (after[141], 0.1f);
    EXPECT_EQ (params.undoManager.getUndoDescription(), "Edit Initial Wave I");

    // A potential drag begun with Shift keeps moving the potential after Shift goes up.
    mouse.moveTo (layer(), at ((float) position, 0.5f), shift);
    mouse.press (layer(), at ((float) position, 0.5f), shift);
    PeerInput::setKeyModifiers ({});
    ASSERT_TRUE (waitUntil ([this] { return ! layer().isShiftDown(); }));
    mouse.press (layer(), at ((float) position + 30.0f, 0.5f));
    mouse.release (layer(), at ((float) position + 30.0f, 0.5f));
    deliverPostedMessages();
    EXPECT_EQ (source().getNumPotentials(), 1);
    EXPECT_NEAR (source().getPotentialList()->positions[0], position + 30, 2);
    EXPECT_EQ (initialWave(), after) << "the drag drew nothing";
}

TEST_F (CursorBoxTest, APotentialListReplacedDuringADragIsLeftAloneAndAFullListTakesNoMore)
{
    layer().setCursorMode (Constants::cursorPotential);
    mouse.click (layer(), at (200.0f, 0.5f));
    mouse.click (layer(), at (300.0f, 0.5f));
    deliverPostedMessages();
    ASSERT_EQ (source().getNumPotentials(), 2);

    // A press picks the second potential; then the list changes under the drag (a preset, an
    // undo) to one potential only. The drag and the release leave the new list alone.
    mouse.moveTo (layer(), at (300.0f, 0.5f));
    mouse.press (layer(), at (300.0f, 0.5f));
    auto replaced = std::make_shared<Utilities::PTables> (*source().getPotentialList());
    replaced->positions[0] = 50;
    source().publishPotentialList (replaced);
    source().setNumPotentials (1);
    mouse.press (layer(), at (340.0f, 0.5f));
    mouse.release (layer(), at (340.0f, 0.5f));
    deliverPostedMessages();
    EXPECT_EQ (source().getNumPotentials(), 1);
    EXPECT_EQ (source().getPotentialList(), replaced);
    EXPECT_EQ (replaced->positions[0], 50);

    // The mouse places 23 at most; a marker can still be picked and removed then.
    auto full = std::make_shared<Utilities::PTables>();
    for (int i = 0; i < 23; ++i)
        full->positions[(size_t) i] = 10 * i;
    source().publishPotentialList (full);
    source().setNumPotentials (23);
    mouse.click (layer(), at (450.0f, 0.5f));
    EXPECT_EQ (source().getNumPotentials(), 23);
    mouse.click (layer(), at (100.0f, 0.5f));
    EXPECT_EQ (source().getNumPotentials(), 22);
    EXPECT_EQ (source().getPotentialList()->positions[10], 110) << "the entries behind it moved down";
}

// With a note sounding, the edits go to the voice as live edits and the sound changes; the
// initial wave stays. A second processor without an editor plays the same note as reference.
class CursorBoxLiveTest : public CursorBoxTest, public ::testing::WithParamInterface<int>
{};

TEST_P (CursorBoxLiveTest, EditsReachASoundingVoiceAndChangeWhatItPlays)
{
    QuorvaneAudioProcessor reference;
    ASSERT_TRUE (waitUntil ([&] { return reference.params.wasDefaultLoaded(); }));
    auto& referenceSource = reference.params.synthParams.sources[0];
    referenceSource.publishPotentialList (source().getPotentialList());
    referenceSource.setNumPotentials (source().getNumPotentials());
    referenceSource.populatePotentialsVector();
    QuorvaneAudioProcessor& played = shown.processor;
    for (auto* processor : { &played, &reference })
    {
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }
    const Wave initial = initialWave();
    const int potentials = source().getNumPotentials();

    ASSERT_EQ (render (played, 40, noteOn (60)), render (reference, 40, noteOn (60))) << "the twins play alike";
    ASSERT_FALSE (source().isShowingInitialWave());
    switch (GetParam())
    {
        case Constants::cursorDraw:
            layer().setCursorMode (Constants::cursorDraw);
            mouse.drag (layer(), at (60.0f, 0.9f), at (200.0f, 0.1f), 6);
            break;
        case Constants::cursorParticle:
            layer().setCursorMode (Constants::cursorParticle);
            mouse.click (layer(), at (256.0f, 0.9f));
            break;
        default:
            layer().setCursorMode (Constants::cursorPotential);
            mouse.click (layer(), at (128.0f, 0.5f));
            EXPECT_EQ (source().getNumPotentials(), potentials + 1);
            break;
    }
    EXPECT_NE (render (played, 40), render (reference, 40));
    EXPECT_EQ (initialWave(), initial) << "live edits leave the initial wave";
}

INSTANTIATE_TEST_SUITE_P (Tools, CursorBoxLiveTest,
                          ::testing::Values (Constants::cursorDraw, Constants::cursorParticle,
                                             Constants::cursorPotential));

// A click of the X server's own pointer over the wave view, whose OpenGL context has a
// native window of its own on top, reaches the editing layer below it.
TEST_F (CursorBoxTest, RealPointerClickOverTheOpenGLViewReachesTheLayer)
{
    auto& view = shown.editor->getMainPanel().getWaveView();
    ASSERT_TRUE (waitUntil ([&] { return view.isAttached(); })) << "the view draws through its own OpenGL window";
    EXPECT_TRUE (view.getScreenBounds().contains (layer().getScreenBounds().getCentre()));
    layer().setCursorMode (Constants::cursorPotential);
    const int count = source().getNumPotentials();

    const auto target = layer().getScreenBounds().getCentre();
    const auto command = juce::String ("xdotool mousemove --sync ") + juce::String (target.x) + " "
                         + juce::String (target.y) + " click 1";
    ASSERT_EQ (std::system (command.toRawUTF8()), 0);
    EXPECT_TRUE (waitUntil ([&] { return source().getNumPotentials() == count + 1; }));
    EXPECT_NEAR (source().getPotentialList()->positions[(size_t) count], 256, 3);
    XScreen::parkPointer();
}

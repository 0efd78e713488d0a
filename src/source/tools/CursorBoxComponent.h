#pragma once

#include "params/SourceParams.h"
#include "shared/MessageThread.h"
#include "source/DisplayPositionMapping.h"
#include "source/samples/SampleStore.h"
#include "source/tools/CursorToolSettings.h"
#include "source/tools/EditValues.h"
#include "source/tools/ToolCursors.h"
#include "widgets/ShiftBroadcast.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

class Params;

// The transparent mouse layer over one source's wave display. Presses and drags become edits
// of the source's wave and potential list: the particle and wave tools add a packet or the
// loaded sample at a press, the draw tool draws or erases along a drag, and the potential tool
// (also while Shift is held) places, moves and removes potentials. While the source shows its
// initial wave, edits change the initial wave and are recorded for undo; while voices sound,
// they go to the voices as a live edit.
//
// Host automation of "extDrawX_" and "extDrawY_" draws too while "extDraw_" is on. It may
// arrive on the audio thread: there it only stores the position and triggers the drawing
// step, which runs on the message thread like every other edit.
class CursorBoxComponent : public juce::Component,
                           public ShiftListener,
                           private juce::Timer,
                           private juce::AsyncUpdater,
                           private juce::AudioProcessorParameter::Listener
{
public:
    // source 0 = "I", 1 = "II".
    CursorBoxComponent (Params& params, juce::uint8 source);
    ~CursorBoxComponent() override;

    // The tool of the mouse (Constants::CursorMode), as the cursor tool panel reports it.
    void setCursorMode (int mode);
    int getCursorMode() const noexcept { return cursorMode; }

    // Called after every addition, move and removal of a potential.
    std::function<void()> onPotentialsChanged;

    // The source's wave-tool sample, which the wave tool inserts.
    SampleStore sampleStore;

    void shiftChanged (bool down) override;
    bool isShiftDown() const noexcept { return shiftDown; }

    // A point in a component of the given size as (x, y) in 0..1: x from the left edge,
    // y from the bottom.
    static juce::Point<float> toNorm (juce::Point<float> position, int width, int height) noexcept;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override {}

private:
    // What a gesture does, fixed when the mouse goes down.
    enum class Gesture
    {
        none,
        particle,
        potential,
        draw,
        wave
    };

    DisplayPositionMapping::ViewAmounts viewAmounts() const noexcept;
    Gesture gestureFor (int mode) const noexcept;

    // The potential tool.
    void checkPotential (float screenX, DisplayPositionMapping::ViewAmounts amounts);
    void addPotential (int position);
    void movePotential (float u, DisplayPositionMapping::ViewAmounts amounts);
    void removePotential (int index);
    void publishPotentials (const Utilities::PTables& list, int count);
    // False when the list picked from was replaced meanwhile (undo, a preset, another edit).
    bool selectionStillValid() const;

    // One stroke segment, committed by overwriting; true when it went to the initial wave.
    bool drawAction (float u, float y, float lastU, float lastY);
    void addParticle (float u, float y);
    void addWave (float u, float y);
    // Commits deltas by adding them.
    void applyDeltasToBuffer();

    // External drawing: one step towards the latest automated position (message thread).
    void triggerExtDraw();
    void handleAsyncUpdate() override;
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    // Records the initial wave 500 ms after the last external step.
    void timerCallback() override;

    Params& params;
    SourceParams& sourceParams;
    juce::uint8 sourceIndex;

    int cursorMode = Constants::cursorParticle;
    CursorToolSettings tools;
    EditBuffers edit;
    std::array<float, Utilities::gridSize> waveScratch {};

    bool shiftDown = false;
    Gesture gesture = Gesture::none;
    juce::Point<float> downPoint;
    juce::Point<float> lastPoint;
    bool dragged = false;
    bool strokeEditedInitial = false;
    int selectedPotential = -1;
    int selectedStartPos = 0;
    std::shared_ptr<const Utilities::PTables> selectionList;
    int selectionCount = 0;

    CallbackParameterFloat<false, false>* extDrawXParameter;
    CallbackParameterFloat<false, false>* extDrawYParameter;
    std::atomic<float> extDrawX { 0.5f }, extDrawY { 0.5f };
    juce::Point<float> lastExtPoint { 0.5f, 0.5f };

    ToolCursors cursors;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CursorBoxComponent)
};

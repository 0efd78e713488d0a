#pragma once

#include "params/CallbackParameters.h"
#include "params/DisplayFrames.h"
#include "params/LiveEditMailbox.h"
#include "params/ParameterBuilder.h"
#include "params/PotentialField.h"
#include "params/SourceUIParams.h"
#include "params/VoiceStatePublisher.h"
#include "params/WaveTables.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Everything one source ("I" or "II") shares between editor, hub and voices. The
// parameter fields (ParameterSlot) are filled by the parameter layout; the parameters are
// owned by the hub's value-tree state.
//
// The blocks shared with the audio thread (initial wave, newest voice state, live edit,
// potential list and field) are immutable once stored and are exchanged only through
// atomic shared pointers: a writer copies, changes the copy and stores it.
//
// Its jobs are done by helpers it owns, one each, to which its methods forward: the live
// edits (LiveEditMailbox), the newest voice's publications (VoiceStatePublisher), the display
// frames of the wave view (DisplayFrames, built on the message thread only; any other thread
// just marks a refresh as pending, and the hub's next tick builds it), and the
// potential field (PotentialFieldBuilder).
class SourceParams
{
public:
    // The choice lists; each index is the value of the named enumeration beside it.
    static const juce::StringArray ValueModeValues;     // Constants::ValueMode
    static const juce::StringArray CombinedModeValues;  // Constants::CombinedMode
    static const juce::StringArray CollapseModeValues;  // Constants::CollapseMode
    static const juce::StringArray FramerateModeValues; // Constants::SimulationRate
    static const juce::StringArray AmpModeValues;       // Constants::AmpMode
    static const juce::StringArray EdgeModeValues;      // Constants::EdgeMode

    // Creates the sound parameters in host order into this object's fields.
    // sourceIndex 0 = "I", 1 = "II".
    void addSoundParameters (ParameterBuilder& builder, int sourceIndex);

    // Pushes the current value of every parameter of the source through all its
    // callbacks: the editing block first, then the sound parameters.
    void initializeParameters();

    SourceParams();
    ~SourceParams();
    SourceParams (const SourceParams&) = delete;
    SourceParams& operator= (const SourceParams&) = delete;

    // Subscribes to the view mode, the wave-shaping parameters the display copies, autosave
    // and the twelve potential strengths, so that the field always follows the strengths.
    // Called once, after the layout has filled the parameter fields and before
    // their values are pushed.
    void registerParameterCallbacks();

    //==============================================================================
    // Initial wave and potentials, and their state-tree forms. The readers return false
    // and change nothing when the node is missing or damaged.
    void resetInitialWaveToDefault();
    bool readInitialWaveFromValueTree (const juce::ValueTree& parent, const juce::String& nodeName);
    void writeInitialWaveToValueTree (juce::ValueTree& parent, const juce::String& nodeName,
                                      juce::UndoManager* undo) const;
    bool readPotentialsFromValueTree (const juce::ValueTree& parent, const juce::String& nodeName);
    void writePotentialsToValueTree (juce::ValueTree& parent, const juce::String& nodeName,
                                     juce::UndoManager* undo) const;

    // Rebuilds potentialField from potentialList, numPotentials and the strengths. Any
    // thread, the audio thread included: allocates nothing and never waits.
    void populatePotentialsVector() noexcept;
    // Strength of a potential type in engine units, as its parameter last set it.
    float getPotentialStrength (int type) const noexcept;

    //==============================================================================
    // Live edits for the sounding voices. The editor posts an edit (message thread only);
    // the audio thread takes it once, kind and payload together, at the start of every
    // block, and so becomes the thread this object asserts audio-thread rules against.
    // An edit posted before the previous one was taken replaces it.
    void postLiveEdit (int kind, std::shared_ptr<const Utilities::WFTables> payload);
    std::shared_ptr<const Utilities::LiveEdit> takeLiveEdit() noexcept { return liveEdits.take(); }

    // The thread that took the last block's live edit, or true before any block.
    bool isAudioThread() const noexcept { return liveEdits.isAudioThread(); }

    //==============================================================================
    // The newest sounding voice: -1 when none sounds.
    void setLatestActiveVoice (int voice) noexcept;

    // Audio thread only: the newest voice's real and imaginary parts and shaped wave (null for
    // zeros) into the next of the two preallocated buffers, which becomes latestVoiceState.
    // The only way to publish: its sequence counts let copiers on other threads detect a
    // buffer rewritten under them.
    void publishVoiceState (const float* re, const float* im, const float* shaped) noexcept;

    // Any thread: copies the newest published state (512 values each; shaped may be null).
    // A copy that the audio thread overwrote meanwhile is retried a few times; returns
    // false when no whole copy could be made, leaving the outputs unspecified.
    bool copyLatestVoiceState (float* re, float* im, float* shaped) const noexcept
    {
        return voiceStates.copyLatest (re, im, shaped);
    }

    //==============================================================================
    // Display frames. The wave view polls frameCounter; when it moved, frameLastSlot names
    // the slot that holds the newest complete frame (-1 before the first).

    // Asks for a refresh, from any thread. On the message thread a frame is built at once
    // unless one was built less than throttleMs ago; then, and on every other thread, the
    // request waits for the next display tick.
    void updateWaveVisual() noexcept { display.updateWaveVisual(); }

    // Builds a frame at once and lets the next request through unthrottled (message
    // thread). Elsewhere it only marks a refresh as pending.
    void forceWaveVisualUpdateNow() noexcept { display.forceWaveVisualUpdateNow(); }

    // Builds a frame now, without throttling (message thread). Elsewhere it only marks a
    // refresh as pending.
    void triggerWaveVisualUpdate() noexcept { display.triggerWaveVisualUpdate(); }

    // Builds a pending frame once throttleMs have passed since the last throttled one.
    // Second half of every display tick; message thread.
    void maybeRunThrottledVisual() noexcept { display.maybeRunThrottledVisual(); }

    // The display's tick, which the hub runs with its other periodic work (30 times a
    // second while an editor shows frames): a frame for each new publication of the newest
    // voice while the source renders, then the throttled requests. Does nothing off the
    // message thread.
    void runDisplayTick() noexcept { display.tick(); }
    bool hasFramesToBuild() const noexcept { return display.hasFramesToBuild(); }

    // Shapes 512 values in place as the voices shape their tables, with the clip mode,
    // post-gain and edge fade of the display copies.
    void formatWaveform (float* wave, float preGain, float fmDepth, float fmRatio, float smooth, float peakWidth,
                         int steps, float warp, float stretch) noexcept
    {
        display.formatWaveform (wave, preGain, fmDepth, fmRatio, smooth, peakWidth, steps, warp, stretch);
    }

    // displayPolarValues: every value of a frame is of one sign (absolute values,
    // "r² + i²" or "Softmax"), so frames are mapped by 2 v - 1 to fill the view.
    void calcIsPolarValues() noexcept { display.calcIsPolarValues(); }

    // showInitialWave follows the view mode and whether a voice is the newest.
    void checkIfInitialView() noexcept { display.checkIfInitialView(); }

    //==============================================================================
    // The read-only interface of the editor and the engine (any thread unless stated),
    // with the few writes they make.

    // The initial wave a note starts from (2 tables), never null. Replaced only as a whole,
    // on the message thread or the thread that restores a state.
    std::shared_ptr<const Utilities::WFTables> getInitialWave() const noexcept { return initialWave.load(); }
    void setInitialWave (std::shared_ptr<const Utilities::WFTables> wave) noexcept
    {
        initialWave.store (std::move (wave));
    }

    // The newest voice's published state (3 tables), never null. A publication buffer is
    // rewritten two publications later: off the audio thread, copy with copyLatestVoiceState.
    std::shared_ptr<const Utilities::WFTables> getLatestVoiceState() const noexcept { return voiceStates.getLatest(); }
    // Counts the publications.
    int getPublishVersion() const noexcept { return voiceStates.getVersion(); }

    // The placed potentials; only the first getNumPotentials() entries count. Writers (the
    // message thread or the thread that restores a state) store the list first
    // (publishPotentialList), then the count, which is clamped to 0..24.
    std::shared_ptr<const Utilities::PTables> getPotentialList() const noexcept { return potentialList.load(); }
    void publishPotentialList (std::shared_ptr<const Utilities::PTables> list);
    int getNumPotentials() const noexcept { return numPotentials.load(); }
    void setNumPotentials (int count) noexcept;
    std::shared_ptr<const Utilities::FieldValues> getPotentialField() const noexcept { return potentialField.load(); }

    // The newest sounding voice, -1 when none sounds.
    int getNewestVoice() const noexcept { return voiceStates.getLatestVoice(); }
    bool isVoiceSounding() const noexcept { return voiceStates.isVoiceSounding(); }
    // The display shows, and the editor edits, the initial wave rather than the newest voice.
    bool isShowingInitialWave() const noexcept { return display.isShowingInitialWave(); }
    // "autoSaveEdits_": the hub records the initial wave after an edit.
    bool isAutoSaveOn() const noexcept { return autoSaveEditsOn.load(); }

    // Set by the hub: the source is enabled, shown, and the editor is visible.
    void setRenderingActive (bool active) noexcept { display.setRenderingActive (active); }
    bool isRenderingActive() const noexcept { return display.isRenderingActive(); }

    // Display frames, message thread. When the counter moved, the last slot (-1 before the
    // first frame) holds the newest complete frame: 512 values, nominally -1..1, and 512
    // flags, 1 where the phase does not turn counter-clockwise to the next point.
    using FrameValues = DisplayFrames::FrameValues;
    using FrameFlags = DisplayFrames::FrameFlags;
    int getFrameCounter() const noexcept { return display.getFrameCounter(); }
    int getLastFrameSlot() const noexcept { return display.getLastFrameSlot(); }
    int getNextFrameSlot() const noexcept { return display.getNextFrameSlot(); }
    // Hands a ready-made frame to the view as a built one would be (message thread): the
    // view's tests show known pictures through it.
    void publishFrame (const FrameValues& values, const FrameFlags& flags) noexcept
    {
        display.publishFrame (values, flags);
    }
    const FrameValues& getFrameValues (int slot) const noexcept { return display.getFrameValues (slot); }
    const FrameFlags& getFrameFlags (int slot) const noexcept { return display.getFrameFlags (slot); }

    // What the editor maps drawn values and mouse positions with: the value mapping of the
    // display copies, and the stretch and warp of the wave it shows (the display copies
    // while the initial wave is shown, the newest voice's modulated ones otherwise).
    using EditMapping = DisplayFrames::EditMapping;
    EditMapping getEditMapping() const noexcept { return display.getEditMapping(); }

    // The display copies of the wave-shaping parameters, in display units.
    using DisplaySettings = DisplayFrames::DisplaySettings;
    DisplaySettings getDisplaySettings() const noexcept { return display.getDisplaySettings(); }

    // The newest voice's modulated wave-shaping values and level, written by its source on
    // the audio thread, in display units.
    using VoiceShaping = VoiceStatePublisher::VoiceShaping;
    using enum VoiceStatePublisher::VoiceShaping;
    void setVoiceShaping (VoiceShaping which, float value) noexcept { voiceStates.setShaping (which, value); }
    void setOutputLevel (float level) noexcept { voiceStates.setOutputLevel (level); }
    float getOutputLevel() const noexcept { return voiceStates.getOutputLevel(); }

    //==============================================================================
    // Hooks and bindings.

    // The activity lights' handler; called with true while the source renders. Never empty.
    std::function<void (bool)> setLightActiveState = [] (bool) {};

    SourceUIParams uiParams;

    // The hub binds it to the "numPotentials" property of the source's potentials node.
    juce::CachedValue<int> numPotentialsValue;

    //==============================================================================
    // Tests install fields of their own; the engine reads it through getPotentialField.
    std::atomic<std::shared_ptr<const Utilities::FieldValues>> potentialField;

    ParameterSlot<CallbackParameterBool<true>> enabledSource_ { "enabledSource_" };
    ParameterSlot<CallbackParameterInt<false, false>> transpose_ { "transpose_" };
    ParameterSlot<CallbackParameterFloat<false, false>> fineTuning_ { "fineTuning_" };
    ParameterSlot<CallbackParameterChoice<true>> valueMode_ { "valueMode_" };
    ParameterSlot<CallbackParameterChoice<true>> combinedMode_ { "combinedMode_" };
    ParameterSlot<CallbackParameterChoice<true>> collapseMode_ { "collapseMode_" };
    ParameterSlot<CallbackParameterChoice<false>> collapseShape_ { "collapseShape_" };
    ParameterSlot<CallbackParameterBool<true>> absValues_ { "absValues_" };
    ParameterSlot<CallbackParameterBool<false>> bandlimit_ { "bandlimit_" };
    ParameterSlot<CallbackParameterBool<true>> useImaginary_ { "useImaginary_" };
    ParameterSlot<CallbackParameterBool<true>> stereoPlanes_ { "stereoPlanes_" };
    ParameterSlot<CallbackParameterFloat<false, false>> simSpeed_ { "simSpeed_" };
    ParameterSlot<CallbackParameterBool<false>> linkSpeed_ { "linkSpeed_" };
    ParameterSlot<CallbackParameterBool<false>> simReverse_ { "simReverse_" };
    ParameterSlot<CallbackParameterChoice<false>> simFramerate_ { "simFramerate_" };
    ParameterSlot<CallbackParameterFloat<false, true>> kineticStrength_ { "kineticStrength_" };
    ParameterSlot<CallbackParameterFloat<false, true>> potentialStrength_ { "potentialStrength_" };
    ParameterSlot<CallbackParameterChoice<true>> ampMode_ { "ampMode_" };
    ParameterSlot<CallbackParameterFloat<true, false>> compressThreshold_ { "compressThreshold_" };
    ParameterSlot<CallbackParameterFloat<true, false>> preGain_ { "preGain_" };
    ParameterSlot<CallbackParameterFloat<true, true>> postGain_ { "postGain_" };
    ParameterSlot<CallbackParameterFloat<true, false>> waveSmooth_ { "waveSmooth_" };
    ParameterSlot<CallbackParameterFloat<false, false>> waveDamp_ { "waveDamp_" };
    ParameterSlot<CallbackParameterFloat<true, false>> waveStretch_ { "waveStretch_" };
    ParameterSlot<CallbackParameterFloat<true, false>> waveWarp_ { "waveWarp_" };
    ParameterSlot<CallbackParameterFloat<true, false>> fmDepth_ { "fmDepth_" };
    ParameterSlot<CallbackParameterFloat<true, false>> fmRatio_ { "fmRatio_" };
    ParameterSlot<CallbackParameterFloat<true, false>> peakWidth_ { "peakWidth_" };
    ParameterSlot<CallbackParameterInt<true, true>> waveStep_ { "waveStep_" };
    ParameterSlot<CallbackParameterChoice<false>> edgeMode_ { "edgeMode_" };
    ParameterSlot<CallbackParameterFloat<true, true>> edgeFade_ { "edgeFade_" };
    ParameterSlot<CallbackParameterBool<false>> flipEdges_ { "flipEdges_" };
    ParameterSlot<CallbackParameterBool<false>> dirtyEdges_ { "dirtyEdges_" };
    ParameterSlot<CallbackParameterBool<false>> legatoReinit_ { "legatoReinit_" };
    ParameterSlot<CallbackParameterBool<true>> autoReinit_ { "autoReinit_" };
    ParameterSlot<CallbackParameterBool<true>> autoReinitSync_ { "autoReinitSync_" };
    ParameterSlot<CallbackParameterFloat<false, false>> autoReinitTimeMs_ { "autoReinitTimeMs_" };
    ParameterSlot<CallbackParameterChoice<false>> autoReinitTimeSync_ { "autoReinitTimeSync_" };
    ParameterSlot<CallbackParameterFloat<false, false>> gain_ { "gain_" };
    ParameterSlot<CallbackParameterFloat<false, false>> pan_ { "pan_" };
    ParameterSlot<CallbackParameterFloat<false, true>> toFilterA_ { "toFilterA_" };
    ParameterSlot<CallbackParameterFloat<false, true>> toFilterB_ { "toFilterB_" };
    ParameterSlot<CallbackParameterFloat<false, true>> ampEnvA_ { "ampEnvA_" };
    ParameterSlot<CallbackParameterFloat<false, true>> ampEnvD_ { "ampEnvD_" };
    ParameterSlot<CallbackParameterFloat<false, false>> ampEnvS_ { "ampEnvS_" };
    ParameterSlot<CallbackParameterFloat<false, true>> ampEnvR_ { "ampEnvR_" };

private:
    //==============================================================================
    // Blocks shared with the audio thread: immutable once stored, exchanged only through
    // atomic shared pointers (a writer copies, changes the copy and stores it).
    std::atomic<std::shared_ptr<const Utilities::WFTables>> initialWave; // 2 tables
    std::atomic<std::shared_ptr<const Utilities::PTables>> potentialList;
    // Lists replaced while a field build on another thread may still hold them, kept until
    // no build does, so that the audio thread never frees one.
    std::array<std::shared_ptr<const Utilities::PTables>, 8> retiredPotentialLists;
    // Valid entries of potentialList, 0..24; writers store the list first, then the count.
    std::atomic<int> numPotentials { 0 };

    std::atomic<bool> autoSaveEditsOn { true };

    // The helpers; the display reads the initial wave and the newest voice, so it comes
    // after them and is destroyed first.
    LiveEditMailbox liveEdits;
    VoiceStatePublisher voiceStates;
    DisplayFrames display { initialWave, voiceStates };

    // Keeps the remover of one subscription, for the destructor. Subscriptions are made
    // while the layout is built, so the list grows then and never on the audio thread.
    void addRemover (std::function<void()> remover);

    // The tests' way to the helpers (tests/support/SourceParamsProbe.h).
    friend struct SourceParamsProbe;

    std::vector<std::function<void()>> callbackRemovers;
    PotentialFieldBuilder fieldBuilder { potentialList, numPotentials, potentialField };
};

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "params/ModulatorParams.h"
#include "params/SynthParams.h"
#include "presets/PresetManager.h"
#include "shared/MessageThread.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The parameter and state hub that engine and editor share: the undo manager, the
// parameter blocks, the value-tree state holding every host parameter and the
// state tree of type "Quorvane" with its sub-trees "SAMPLES", "WAVES", "POTENTIALS" and
// "MODS", the default state, and the switch that decides which source's display renders.
class Params
{
public:
    explicit Params (juce::AudioProcessor& processor);
    ~Params();

    static const juce::String kEditRevId;
    static const juce::String kEditRevName;
    static const juce::Identifier kStateType;
    static const juce::Identifier kPropPresetSchema;
    static const juce::Identifier kPropCreatedWith;
    static const juce::Identifier kPropBuildCode;

    // Applies the embedded default state at once, on the calling thread (the processor's
    // constructor, which a plug-in host may run on any thread), unless a host state or the
    // default itself has been applied before. A host state restored later replaces it.
    void loadDefaultState();
    // The embedded default state as a tree.
    static juce::ValueTree defaultStateTree();

    // Why a state is refused for what the program could save of it (see StoredStateSize):
    // empty when whatever it saves of the state reads back.
    static juce::String findStoredSizeExcess (const juce::ValueTree& state);

    // Every host parameter's identifier, in host order: the layout's, made once aside, so
    // that a state can be checked before any instance exists.
    static const juce::StringArray& parameterIds();

    // Replaces the state with a restored host state and re-syncs everything derived from
    // it; the sections it lacks (see StateSections) come from the default state. A tree of
    // another type is refused (returns false, nothing changes). Any thread; replacements
    // are serialised.
    bool loadState (const juce::ValueTree& tree);

    // Readies a state tree that is about to replace the state (host state, default state,
    // preset): parameters the tree has no usable PARAM child for (none, or one whose value
    // is not a finite number) keep their current values, and the schema is fixed up.
    void prepareIncomingState (juce::ValueTree& tree);

    // "presetSchema" 1, "createdWith" the program version, "buildCode" the packed version.
    void stampPresetMetadata (juce::ValueTree& tree) const;

    // Gives a state without a usable "presetSchema" the schema 1.
    static void migrateStateInPlace (juce::ValueTree& tree);

    // Readies a copy of the state that is about to be saved (host state, preset): every
    // PARAM child gets its parameter's current value, whichever way the state came in (a
    // child the framework adds for a parameter a loaded state lacked has none, and would
    // restore the default), every text is made storable (see StorableText) and the copy is
    // stamped.
    void prepareOutgoingState (juce::ValueTree& copy);

    // The state as the host keeps it: a prepared copy, never one that a replacement on
    // another thread has only half made.
    juce::ValueTree copyStateForSaving();

    // Brings engine, display state and panels in line with the tree: pushes every
    // parameter value through its callbacks, adds the sub-trees and nodes a state lacks,
    // re-reads waves, potentials and the modulation matrix, re-evaluates the rendering.
    void initializeParameters();

    void restoreInitialStateFromTree();
    void restorePotentialsFromTree();
    void restoreModsFromTree();

    // Re-evaluates which source's display renders: a source renders while it is enabled,
    // shown by the editor and an editor is visible. Parameter callbacks may call this on
    // the host's or the audio thread; there it only raises a flag that the message thread
    // picks up, because switching reaches components.
    void setActiveRenderings();
    // An editor's visibility, by the editor (any token it keeps for its life). A host may
    // open two editors of one processor: the displays render while either is visible.
    // Message thread.
    void setEditorVisibility (const void* editor, bool visible);
    bool isEditorVisible() const noexcept { return ! visibleEditors.empty(); }

    // Runs fn on the message thread later, unless the hub is gone by then (also when the
    // host destroys it on another thread while fn would run).
    void postToMessageThread (std::function<void (Params&)> fn);

    // Posted calls that have not run yet will do nothing; one under way is waited for.
    // The owner calls this first when it is destroyed, before the objects the
    // parameter callbacks reach go.
    void stopPostedCalls();

    //==============================================================================
    // The hub's periodic work, on the message thread: what parameter changes off that
    // thread asked for (a rendering switch, a host undo step) and each source's display
    // tick. It runs periodicWorkHz times a second on the clock of an editor while one shows,
    // so that the message thread wakes once for both, and unwatchedWorkHz times a second on
    // the hub's own timer otherwise: then nobody sees the frames, and a host's undo step
    // waits a tenth of a second at most. (Every instance in a host runs that timer, its
    // editor closed.)
    static constexpr int periodicWorkHz = 30;
    static constexpr int unwatchedWorkHz = 10;
    // An editor's clock ticks it restingWorkHz times a second while no source has frames to
    // build: the first frame of a note then waits 50 ms at most for the tick that sees it.
    static constexpr int restingWorkHz = 20;
    void runPeriodicWork();
    // Whether a source has frames to build, for which the editor's ticks come at the full rate.
    bool hasFramesToBuild() const noexcept;

    // An editor that starts showing attaches and from then on calls runPeriodicWork on
    // its clock's ticks while isTickedBy says so; the hub's own timer rests while any
    // editor is attached. Of several attached editors the first one ticks and the others'
    // ticks are left out, so that the rate stays the same; the next one takes over when it
    // detaches. Message thread.
    void attachEditorTicks (const void* editor);
    void detachEditorTicks (const void* editor);
    bool isTickedBy (const void* editor) const noexcept;
    // Whether the hub's own timer runs, which it does while no editor is attached.
    bool isOwnTickerRunning() const noexcept;

    bool wasStateLoaded() const { return stateLoaded.load(); }
    bool wasDefaultLoaded() const { return defaultLoaded.load(); }

    //==============================================================================
    // Edits that are no host parameters (initial waves, potentials, the modulation matrix,
    // external samples) are recorded in the state tree, each as one named transaction of
    // undoManager that advances "editRevision" by one, so that the host records a step
    // of its own; the host's undo and redo of that step come back through the bridge
    // below and walk the transactions. Message thread only. `source` 0 = I, 1 = II.
    void snapshotInitialStateToTree (int source);
    // After a finished edit of the initial wave: records it while autosave is on.
    void initialEditTrigger (int source);
    // Back to the recorded initial wave; a missing or damaged record changes nothing.
    void revertInitialState (int source);
    // The newest voice's wave becomes the initial wave and is recorded; nothing happens
    // before any voice has sounded.
    void saveVoiceToInitial (int source);
    // The other source takes this one's initial wave and potentials, both recorded.
    void copyOverState (int source);
    void snapshotPotentialsToTree (int source);
    void setNumPotentials (int source, int count);
    void snapshotModsToTree();
    void setExternalSamplePath (int source, const juce::File& file);
    juce::String getExternalSamplePath (int source) const;
    void clearExternalSamplePath (int source);

    // Advances "editRevision" by one (later, on the message thread). Edits advance it
    // themselves; reason only says why.
    void bumpHostEditCounter (const juce::String& reason);
    void rehydrateAllFromTreeAfterUndo();

    std::array<std::function<void()>, 2> sourceEnabledRemovers;
    std::atomic<bool> suppressEcho { false };
    // The revision the history stands at: the hub's last advance, or the last host
    // revision it applied or took over from a loaded state.
    std::atomic<int> knownRevision { 0 };
    std::atomic<bool> undoStepPosted { false };
    std::atomic<int> pendingHostRevision { -1 };

    // Turns host changes of "editRevision" into undo and redo steps.
    class HostUndoBridge;
    std::unique_ptr<HostUndoBridge> hostUndoBridge;

    // Follows "numPotentials" of one source's potentials node, so that any change of the
    // count (undo included) rebuilds that source's potential field at once.
    class MirrorListener;
    std::array<std::unique_ptr<MirrorListener>, 2> mirrorListeners; // created by the first re-sync

    juce::String version { "1.0.0" };
    // Holds only the edits above, never parameter changes: the host undoes those itself,
    // and a parameter change among the edits would be undone in place of the edit that
    // advanced the revision.
    juce::UndoManager undoManager { 30000, 30 };

    // The parameter blocks come before apvts: building the layout fills their fields
    // (ParameterSlot), so they must exist by then. The parameters themselves are
    // handed to the processor, which outlives the hub, so subscribers may still call
    // their removers when the blocks are destroyed after apvts.
    SynthParams synthParams;
    ModulatorParams modulatorParams;

    juce::AudioProcessorValueTreeState apvts;
    std::unique_ptr<PresetManager> presetManager;

    std::array<std::atomic<bool>, 2> sourceEnabled { false, false };
    std::atomic<int> activeDisplay { 0 };

private:
    class PostedCallGate;
    class PeriodicWorkTimer;

    // Every host parameter in host order: global, sources, filters, modulators, then the
    // edit revision. Fills the blocks' fields on the way.
    static ParameterList makeParameters (SynthParams& synth, ModulatorParams& modulators);
    juce::AudioProcessorValueTreeState::ParameterLayout makeLayout();

    void applyActiveRenderings();

    // Every state replacement (host state, default state, preset) ends here: the
    // re-sync, an empty history, and the loaded revision taken as known without being
    // acted on. Called with stateReplacement held.
    void finishStateReplacement();

    juce::AudioParameterInt* editRevisionParameter() const;
    // Begins the named transaction, runs change and advances the revision when the
    // change recorded anything.
    void recordEdit (const juce::String& transactionName, const std::function<void()>& change);
    void advanceEditRevision();
    // Called by the bridge on whatever thread changed "editRevision".
    void hostRevisionChanged (int revision);
    // Applies the newest host revision, also one that arrives meanwhile.
    void runHostUndoStep();
    void applyHostRevision (int revision);

    // The named child of parent, appended (and recorded in undo, where that is not null) when
    // it is missing.
    juce::ValueTree ensureNode (juce::ValueTree parent, const juce::Identifier& type, bool withVersion,
                                juce::UndoManager* undo);

    std::shared_ptr<PostedCallGate> postedCallGate;

    // Serialises state replacement with everything that uses the tree's history: a host
    // may restore its state on its own thread while a preset load, an edit or
    // a host undo step runs on the message thread. Recursive, because what a re-sync or
    // an undo step notifies (route and selection listeners) may record an edit.
    std::recursive_mutex stateReplacement;
    std::atomic<bool> stateLoaded { false };
    std::atomic<bool> defaultLoaded { false };

    std::atomic<bool> renderingsPending { false };
    // A host undo step asked for off the message thread, where nothing may be posted.
    std::atomic<bool> hostUndoStepWaiting { false };
    std::unique_ptr<PeriodicWorkTimer> periodicWorkTimer;
    static constexpr size_t expectedEditors = 4;
    // The attached editors, in the order they attached, and the visible ones; message thread.
    // (Tests show the displays without an editor's clock, so the two are kept apart.)
    std::vector<const void*> editorTickSources;
    std::vector<const void*> visibleEditors;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Params)
    JUCE_DECLARE_NON_COPYABLE (Params)
};

class Params::HostUndoBridge : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit HostUndoBridge (Params& owner) : hub (owner) {}

    // On whatever thread changed the parameter, the audio thread included: touches only
    // atomics and posts nothing there.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

private:
    Params& hub;
};

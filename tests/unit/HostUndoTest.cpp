/*
 * Builds a whole processor and checks how edits are recorded against the host's view. Each edit of
 * a wave, potentials, the modulation matrix or a sample path becomes one named undo transaction
 * and raises the "editRevision" parameter by one. A host that sets that parameter from its own
 * thread gets its change turned into undo or redo steps, which are posted to the message thread.
 * knownRevision holds the revision the hub last accounted for, and undoStepPosted marks a host
 * step that is still waiting. The helpers stand in for the editor and the host, and they pump the
 * message loop so that posted work runs before each check.
 */
#include "processor/PluginProcessor.h"
#include "MessageLoop.h"
#include "SourceParamsProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

// The host is scripted: it sets "editRevision" from a thread of its own, as a host's undo
// and redo do, and the message loop is pumped until the hub has taken the step.
namespace
{
using Processor = QuorvaneAudioProcessor;

// Posted revision advances and host steps run only while the loop is pumped, so each edit is
// followed by a pump before its result is checked.
void pump (int milliseconds = 20)
{
    runMessageLoop (milliseconds);
}

juce::AudioParameterInt& revisionParameter (Params& params)
{
    // The dynamic_cast result is dereferenced without a check, so the id must name an
    // AudioParameterInt.
    return *dynamic_cast<juce::AudioParameterInt*> (params.apvts.getParameter (Params::kEditRevId));
}

int revision (Params& params)
{
    return revisionParameter (params).get();
}

void hostSets (Params& params, int value)
{
    auto& parameter = revisionParameter (params);
    // The write comes from a thread other than the message thread, and join makes it complete
    // before the caller goes on; the value is normalised with the parameter's own range.
    std::thread host ([&] { parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) value)); });
    host.join();
}

// Host undo or redo: sets the revision, then lets the hub take its step.
void hostGoesTo (Params& params, int value)
{
    hostSets (params, value);
    // Up to 100 pumps of 10 ms, about one second, for the posted step to run and clear
    // undoStepPosted.
    for (int i = 0; i < 100 && params.undoStepPosted.load(); ++i)
        pump (10);
    ASSERT_FALSE (params.undoStepPosted.load()) << "the step was never taken";
}

float waveMarker (Params& params, int source)
{
    // The first sample of table 0 is the marker setInitialWave filled it with, so it identifies
    // which wave a source holds.
    return params.synthParams.sources[(size_t) source].getInitialWave()->table (0)[0];
}

void setInitialWave (Params& params, int source, float marker)
{
    // Two tables, of which only table 0 is filled, with the marker at all gridSize points.
    auto wave = std::make_shared<Utilities::WFTables> (2);
    std::fill_n (wave->table (0), Utilities::gridSize, marker);
    // Handed over as a pointer to const, so the tests can compare pointers to see whether a
    // source's block was replaced.
    params.synthParams.sources[(size_t) source].setInitialWave (std::shared_ptr<const Utilities::WFTables> (wave));
}

// The draw tool's finished stroke on the initial wave, with the posted revision advance run.
void drawWave (Params& params, int source, float marker)
{
    setInitialWave (params, source, marker);
    params.initialEditTrigger (source);
    pump();
}

void placePotentials (Params& params, int source, int count)
{
    auto& sourceParams = params.synthParams.sources[(size_t) source];
    auto list = std::make_shared<Utilities::PTables>();
    for (int i = 0; i < count; ++i)
    {
        // Positions 40, 80, 120 and so on, with types cycling through numPotentialTypes; count
        // must fit the tables' arrays.
        list->positions[(size_t) i] = 40 * (i + 1);
        list->types[(size_t) i] = i % Utilities::numPotentialTypes;
    }
    // Nothing here writes the tree or advances the revision; callers snapshot with
    // snapshotPotentialsToTree when they want an edit recorded.
    sourceParams.publishPotentialList (std::shared_ptr<const Utilities::PTables> (list));
    sourceParams.setNumPotentials (count);
}

juce::ValueTree stateNode (Params& params, const char* subTree, const char* child)
{
    // An invalid tree comes back when either node is missing.
    return params.apvts.state.getChildWithName (subTree).getChildWithName (child);
}

std::unique_ptr<Processor> withDefaultState()
{
    auto processor = std::make_unique<Processor>();
    // The pump lets the constructor's posted work finish, after which the default state stands at
    // revision 73 with no history.
    pump (40);
    return processor;
}
} // namespace

TEST (EditRecording, EachEditIsOneNamedTransactionThatTheRevisionFollows)
{
    auto processor = withDefaultState();
    auto& params = processor->params;
    ASSERT_EQ (revision (params), 73) << "the default state's revision";
    ASSERT_EQ (params.knownRevision.load(), 73);
    ASSERT_FALSE (params.undoManager.canUndo()) << "a loaded state starts without history";

    const juce::TemporaryFile sample (".wav");
    ASSERT_TRUE (sample.getFile().replaceWithText ("RIFF"));

    // Each edit is paired with the transaction name it must leave on top of the undo manager; they
    // run in order, so the revision goes from 73 to 80.
    const struct
    {
        const char* transaction;
        std::function<void()> edit;
    } edits[] = {
        { "Edit Initial Wave I", [&] { drawWave (params, 0, 0.5f); } },
        { "Edit Initial Wave II",
          [&] {
              setInitialWave (params, 1, -0.25f);
              // Setting the wave alone records nothing; the snapshot to the tree is what makes the
              // transaction.
              params.snapshotInitialStateToTree (1);
          } },
        { "Edit Potentials II",
          [&] {
              placePotentials (params, 1, 3);
              params.snapshotPotentialsToTree (1);
          } },
        { "Edit Modulation Matrix",
          [&] {
              params.modulatorParams.tables[3].add (destPan, 0.5f);
              params.snapshotModsToTree();
          } },
        { "Change # Potentials I", [&] { params.setNumPotentials (0, 2); } },
        { "Set external sample (II)", [&] { params.setExternalSamplePath (1, sample.getFile()); } },
        { "Clear external sample (II)", [&] { params.clearExternalSamplePath (1); } },
    };

    int expected = 73;
    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.transaction);
        edit.edit();
        pump();
        ++expected;
        EXPECT_EQ (params.undoManager.getUndoDescription(), edit.transaction);
        EXPECT_EQ (revision (params), expected);
        EXPECT_EQ (params.knownRevision.load(), expected);
        // The parameter change the hub makes itself must not come back as a host step.
        EXPECT_FALSE (params.undoStepPosted.load()) << "the hub's own advance taken for a host undo";
    }

    // What the edits wrote.
    const auto mods = params.apvts.state.getChildWithName ("MODS");
    // The fourth edit put its destPan route on child 3 as d_1, while child 7 keeps its default
    // route in d_0.
    ASSERT_EQ (mods.getNumChildren(), 12);
    EXPECT_EQ ((int) mods.getChild (3)["index"], 3);
    EXPECT_EQ ((double) mods.getChild (3)["d_1"], 0.5);
    EXPECT_TRUE (mods.getChild (7).hasProperty ("d_0")) << "the default state's velocity route";
    EXPECT_EQ ((int) stateNode (params, "POTENTIALS", "SRC_II_POTENTIALS")["numPotentials"], 3);
    // The count edit reaches the source itself, not only the tree.
    EXPECT_EQ (params.synthParams.sources[0].getNumPotentials(), 2);

    const auto sampleNode = stateNode (params, "SAMPLES", "SRC_II_SAMPLE");
    EXPECT_EQ (params.getExternalSamplePath (1), "") << "cleared";
    // Clearing empties the path but keeps the file's name, its size of 4 bytes (the "RIFF" text)
    // and its modification time in milliseconds.
    EXPECT_EQ (sampleNode["name"].toString(), sample.getFile().getFileName()) << "kept by the clear";
    EXPECT_EQ ((juce::int64) sampleNode["size"], 4);
    EXPECT_EQ ((juce::int64) sampleNode["mtime"], sample.getFile().getLastModificationTime().toMilliseconds());

    // Edits that change nothing record nothing, and the revision stays.
    const auto undoSteps = params.undoManager.getUndoDescriptions().size();
    // These edits repeat stored states or clear a path already cleared, and with autoSaveEdits_ at
    // 0 the stroke below is not recorded either, so the undo count and the revision stay.
    params.snapshotModsToTree();
    params.snapshotInitialStateToTree (0);
    params.clearExternalSamplePath (1);
    static_cast<juce::AudioProcessorParameter*> (params.synthParams.sources[0].uiParams.autoSaveEdits_)
        ->setValue (0.0f); // as a host sets it
    drawWave (params, 0, 0.75f);
    pump();
    EXPECT_EQ (params.undoManager.getUndoDescriptions().size(), undoSteps);
    EXPECT_EQ (revision (params), expected);
}

TEST (EditRecording, ExternalSamplePathIsReadWithoutCreatingNodes)
{
    auto processor = withDefaultState();
    auto& params = processor->params;
    // With the SAMPLES node gone, a read must not bring it back.
    params.apvts.state.removeChild (params.apvts.state.getChildWithName ("SAMPLES"), nullptr);

    EXPECT_EQ (params.getExternalSamplePath (0), "");
    EXPECT_FALSE (params.apvts.state.getChildWithName ("SAMPLES").isValid());

    // The file need not exist: the path is stored and returned as given.
    const juce::File file ("/tmp/quorvane-missing.wav");
    params.setExternalSamplePath (0, file);
    EXPECT_EQ (params.getExternalSamplePath (0), file.getFullPathName());
    EXPECT_EQ (params.getExternalSamplePath (1), "");

    // Undoing the edit also takes back the nodes it had to create.
    params.undoManager.undo();
    EXPECT_FALSE (params.apvts.state.getChildWithName ("SAMPLES").isValid());
}

TEST (EditOperations, CopyOverGivesTheOtherSourceTheSameBlocksAsTwoEdits)
{
    auto processor = withDefaultState();
    auto& params = processor->params;
    auto& sourceI = params.synthParams.sources[0];
    auto& sourceII = params.synthParams.sources[1];
    setInitialWave (params, 0, 0.3f);
    placePotentials (params, 0, 4);

    params.copyOverState (0);
    pump();

    // Both sources now hold the same shared blocks, not copies, since the pointers compare equal.
    EXPECT_EQ (sourceII.getInitialWave(), sourceI.getInitialWave());
    EXPECT_EQ (sourceII.getPotentialList(), sourceI.getPotentialList());
    EXPECT_EQ (sourceII.getNumPotentials(), 4);
    EXPECT_EQ (sourceII.numPotentialsValue.get(), 4);
    EXPECT_EQ (revision (params), 75);
    // Descriptions come newest first.
    EXPECT_EQ (params.undoManager.getUndoDescriptions(),
               (juce::StringArray { "Edit Potentials II", "Edit Initial Wave II" }));

    // One host undo takes the potentials back, count included.
    hostGoesTo (params, 74);
    // Undoing the potentials edit restores both the empty list and the count of 0, while the wave
    // copy, one step further back, stays.
    EXPECT_EQ (sourceII.getNumPotentials(), 0);
    EXPECT_EQ (waveMarker (params, 1), 0.3f);
}

TEST (EditOperations, SaveVoiceToInitialTakesOnlyAWholePublishedWave)
{
    auto processor = withDefaultState();
    auto& params = processor->params;
    auto& source = params.synthParams.sources[1];

    // The real part becomes table 0 and the imaginary part table 1 of the saved wave, so 0.125 and
    // -0.5 are read back from them.
    std::array<float, Utilities::gridSize> re {}, im {};
    re.fill (0.125f);
    im.fill (-0.5f);
    source.publishVoiceState (re.data(), im.data(), nullptr);

    params.saveVoiceToInitial (1);
    pump();
    const auto saved = source.getInitialWave();
    EXPECT_EQ (saved->numTables, 2u);
    EXPECT_EQ (saved->table (0)[511], 0.125f);
    EXPECT_EQ (saved->table (1)[0], -0.5f);
    EXPECT_EQ (params.undoManager.getUndoDescription(), "Edit Initial Wave II");
    EXPECT_EQ (revision (params), 74);

    // The audio thread is rewriting the published buffer: nothing is taken.
    re.fill (0.9f);
    source.publishVoiceState (re.data(), im.data(), nullptr);
    // The probe exposes the two buffers behind the published voice state. The sequence picked is
    // the one whose handle is the latest state, so beginWrite marks exactly the buffer
    // saveVoiceToInitial would read.
    auto& voiceStates = SourceParamsProbe::voiceStates (source);
    auto& sequence = voiceStates.getSequence (source.getLatestVoiceState() == voiceStates.getHandle (0) ? 0 : 1);
    sequence.beginWrite();
    // Called while that write is open, it takes nothing, so the initial wave pointer and the
    // revision stay as they were.
    params.saveVoiceToInitial (1);
    sequence.endWrite();
    pump();
    EXPECT_EQ (source.getInitialWave(), saved);
    EXPECT_EQ (revision (params), 74);
}

TEST (EditOperations, RevertReadsBackTheRecordedWave)
{
    auto processor = withDefaultState();
    auto& params = processor->params;
    drawWave (params, 0, 0.4f);
    static_cast<juce::AudioProcessorParameter*> (params.synthParams.sources[0].uiParams.autoSaveEdits_)
        ->setValue (0.0f); // as a host sets it
    // With auto-save at 0 this stroke changes the source but not its recorded node, which still
    // holds 0.4.
    drawWave (params, 0, 0.8f);

    // The revert reads the wave back from WAVES/SRC_I_INITIAL at once, without a pump.
    params.revertInitialState (0);
    EXPECT_EQ (waveMarker (params, 0), 0.4f);

    // A damaged record leaves the wave as it is.
    setInitialWave (params, 0, 0.8f);
    // A size that disagrees with the stored data makes the record unreadable.
    stateNode (params, "WAVES", "SRC_I_INITIAL").setProperty ("size", 100, nullptr);
    params.revertInitialState (0);
    EXPECT_EQ (waveMarker (params, 0), 0.8f);
    EXPECT_EQ (revision (params), 74) << "reverting records nothing";
}

TEST (HostUndo, UndoAndRedoWalkTheEditsAsFarAsTheHostMoves)
{
    auto processor = withDefaultState();
    auto& params = processor->params;
    auto& matrix = params.modulatorParams;
    const auto defaultWave = waveMarker (params, 0);

    // The numbers are the revision each edit leaves once its posted advance runs; the single pump
    // below runs the last two.
    drawWave (params, 0, 1.0f); // 74
    matrix.tables[2].add (destPitch, 0.25f);
    matrix.rebuildRoutes();
    params.snapshotModsToTree(); // 75
    placePotentials (params, 1, 5);
    params.snapshotPotentialsToTree (1); // 76
    pump();
    ASSERT_EQ (revision (params), 76);

    // From 76 to 75 is one undo, the potentials.
    hostGoesTo (params, 75);
    EXPECT_EQ (params.synthParams.sources[1].getNumPotentials(), 0);
    EXPECT_FALSE (matrix.tables[2].snapshot()->empty()) << "one step only";

    // Two undos in one host change; the routes are rebuilt from the restored tables, not only the
    // tables themselves.
    hostGoesTo (params, 73);
    EXPECT_EQ (waveMarker (params, 0), defaultWave);
    EXPECT_TRUE (matrix.tables[2].snapshot()->empty());
    EXPECT_FALSE (matrix.hasAnyModFor (destPitch)) << "routes compiled from the restored tables";
    EXPECT_EQ (params.knownRevision.load(), 73);

    // Three redos, back to 76.
    hostGoesTo (params, 76);
    EXPECT_EQ (waveMarker (params, 0), 1.0f);
    EXPECT_TRUE (matrix.hasAnyModFor (destPitch));
    EXPECT_EQ (params.synthParams.sources[1].getNumPotentials(), 5);

    // Further than the history reaches: what it holds is undone, the rest refused, and
    // the host's way back meets the edits in their places.
    hostGoesTo (params, 60);
    // Only three steps exist, so knownRevision stops at 73 while the parameter shows 60.
    EXPECT_EQ (params.knownRevision.load(), 73);
    EXPECT_EQ (waveMarker (params, 0), defaultWave);
    hostGoesTo (params, 74);
    EXPECT_EQ (waveMarker (params, 0), 1.0f);
    EXPECT_TRUE (matrix.tables[2].snapshot()->empty());

    // Two host values before the step runs: only the newest counts.
    hostSets (params, 200);
    hostGoesTo (params, 75);
    EXPECT_EQ (params.knownRevision.load(), 75);
    EXPECT_TRUE (matrix.hasAnyModFor (destPitch));
    EXPECT_EQ (params.synthParams.sources[1].getNumPotentials(), 0);

    // The revision it already stands at changes nothing.
    hostGoesTo (params, 75);
    EXPECT_EQ (params.knownRevision.load(), 75);
    // The potentials edit can still be redone.
    EXPECT_TRUE (params.undoManager.canRedo());
}

TEST (HostUndo, AKnobGestureIsNotWhatHostUndoTakesBack)
{
    auto processor = withDefaultState();
    auto& params = processor->params;
    auto& gain = *params.apvts.getParameter ("mainGain_");
    const auto defaultWave = waveMarker (params, 0);
    drawWave (params, 0, 1.0f);

    // A control's gesture, as every attached control makes it, then the tree catches up.
    juce::ParameterAttachment control (
        gain, [] (float) {}, params.apvts.undoManager);
    control.setValueAsCompleteGesture (-3.0f);
    // copyState makes the tree take the parameter's new value before the pump.
    params.apvts.copyState();
    pump();

    hostGoesTo (params, 73);
    EXPECT_EQ (waveMarker (params, 0), defaultWave) << "the host's undo reached the wave edit";
    EXPECT_FLOAT_EQ (params.apvts.getRawParameterValue ("mainGain_")->load(), -3.0f)
        << "the host undoes its own parameter changes";
}

TEST (HostUndo, ALoadedStateStartsANewHistoryAtItsOwnRevision)
{
    // The host restores its state on a thread of its own.
    const auto restoreHostState = [] (Params& params, const juce::ValueTree& state) {
        bool loaded = false;
        // loaded is read only after join, once the other thread has finished.
        std::thread host ([&] { loaded = params.loadState (state); });
        host.join();
        ASSERT_TRUE (loaded);
    };
    juce::File presetFile;
    const auto loadPreset = [&] (Params& params, const juce::ValueTree& state) {
        auto& presets = *params.presetManager;
        // The preset is written as a file in the user category and loaded by name, so it goes
        // through the preset manager's own reading.
        presetFile = presets.getUserCategoryDirectory().getChildFile ("Undo Test." + PresetManager::extension);
        ASSERT_TRUE (presetFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (state.createXml()->writeTo (presetFile));
        presets.setCurrentCategory ("User");
        ASSERT_TRUE (presets.loadPreset ("Undo Test"));
    };

    const struct
    {
        const char* how;
        int storedRevision;
        std::function<void (Params&, const juce::ValueTree&)> load;
    } loads[] = {
        { "host state", 10, restoreHostState },
        { "host state at the top of the range", 255, restoreHostState },
        { "preset", 10, loadPreset },
    };

    for (const auto& load : loads)
    {
        SCOPED_TRACE (load.how);
        auto processor = withDefaultState();
        auto& params = processor->params;

        drawWave (params, 0, 1.0f);
        // The stored state holds the 1.0 wave under a revision overwritten with storedRevision;
        // the 2.0 stroke after it is what the load must replace.
        auto stored = params.copyStateForSaving();
        stored.getChildWithProperty ("id", Params::kEditRevId).setProperty ("value", load.storedRevision, nullptr);
        drawWave (params, 0, 2.0f);

        // The load sets the revision parameter itself, and that change must be taken as known
        // rather than as a host undo or redo.
        load.load (params, stored);
        pump();
        EXPECT_EQ (revision (params), load.storedRevision);
        EXPECT_EQ (params.knownRevision.load(), load.storedRevision) << "the loaded revision taken as known";
        EXPECT_EQ (waveMarker (params, 0), 1.0f) << "the load's own revision change undid or redid something";
        EXPECT_FALSE (params.undoManager.canUndo());

        drawWave (params, 0, 3.0f);
        // Revisions run modulo 256: 10 gives 11, and 255 gives 0.
        const int edited = (load.storedRevision + 1) % 256;
        EXPECT_EQ (revision (params), edited);

        // An undo of the one new edit takes the wave back to the loaded one, and the redo after it
        // brings back 3.0.
        hostGoesTo (params, load.storedRevision);
        EXPECT_EQ (waveMarker (params, 0), 1.0f) << "the first host undo after the load";
        hostGoesTo (params, edited);
        EXPECT_EQ (waveMarker (params, 0), 3.0f);
    }
    // Only the preset load assigns presetFile, and the file is removed once after all the loads.
    presetFile.deleteFile();
}

TEST (HostUndo, AHostChangeWhileAStepIsTakenIsTakenAfterIt)
{
    auto processor = withDefaultState();
    auto& params = processor->params;
    const auto defaultWave = waveMarker (params, 0);
    drawWave (params, 0, 1.0f);
    drawWave (params, 0, 2.0f);

    // While the first undo rewrites the wave node, the host undoes once more.
    struct HostUndoesAgain : juce::ValueTree::Listener
    {
        explicit HostUndoesAgain (Params& p) : params (p) {}
        // Fires on the first property write of the undo's own step and sets the host value to 73
        // from inside it; done stops it on the writes that follow.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            if (! done)
                hostSets (params, 73);
            done = true;
        }
        Params& params;
        bool done = false;
    } listener (params);
    auto node = stateNode (params, "WAVES", "SRC_I_INITIAL");
    node.addListener (&listener);

    // The loop waits until undoStepPosted clears, which happens only after the change made during
    // the first step has also run, ending at the default wave.
    hostGoesTo (params, 74);
    node.removeListener (&listener);
    ASSERT_TRUE (listener.done);
    EXPECT_EQ (params.knownRevision.load(), 73);
    EXPECT_EQ (waveMarker (params, 0), defaultWave);
}

TEST (HostUndo, TheEchoFlagIsSetOnlyWhenTheRevisionChanges)
{
    auto processor = withDefaultState();
    auto& params = processor->params;
    const auto defaultWave = waveMarker (params, 0);

    // A redo with nothing to redo: the parameter is ahead of the history.
    hostGoesTo (params, 74);
    ASSERT_EQ (params.knownRevision.load(), 73);

    drawWave (params, 0, 1.0f); // advances to 74, which the parameter already shows
    EXPECT_EQ (revision (params), 74);
    // The edit's advance leaves the parameter value as it was, so there is no echo of the hub's
    // own change to expect, and the next host change is still taken as an undo.
    EXPECT_FALSE (params.suppressEcho.load());

    hostGoesTo (params, 73);
    EXPECT_EQ (waveMarker (params, 0), defaultWave);
}

TEST (HostUndo, PostedWorkDoesNothingOnceTheHubIsGone)
{
    auto processor = withDefaultState();
    drawWave (processor->params, 0, 1.0f);
    setInitialWave (processor->params, 0, 2.0f);
    processor->params.initialEditTrigger (0); // advance posted, not yet run
    hostSets (processor->params, 73);         // step waiting for the timer
    // The processor is destroyed while an advance and a host step are both posted. Pumping
    // afterwards must run neither against the freed params, so the test has no expectation and
    // fails only by crashing.
    processor.reset();
    pump (60);
}

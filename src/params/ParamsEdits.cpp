// The hub's edit recording and host undo: edits that are no host parameters become named
// transactions of the undo manager, each advancing "editRevision" by one, and the host's
// own undo and redo of that parameter walk the transactions back and forth.
#include "params/ModsTree.h"
#include "params/Params.h"
#include "params/StateTreeIds.h"

#include <algorithm>
#include <cstdint>

namespace
{
namespace ids = StateTreeIds;

constexpr int numRevisions = 256;

bool isSource (int source)
{
    return source == 0 || source == 1;
}

juce::String sourceName (int source)
{
    return source == 0 ? "I" : "II";
}

bool holdsSameChildren (const juce::ValueTree& parent, const std::vector<juce::ValueTree>& children)
{
    if (parent.getNumChildren() != (int) children.size())
        return false;
    for (size_t i = 0; i < children.size(); ++i)
        if (! parent.getChild ((int) i).isEquivalentTo (children[i]))
            return false;
    return true;
}
} // namespace

juce::AudioParameterInt* Params::editRevisionParameter() const
{
    return dynamic_cast<juce::AudioParameterInt*> (apvts.getParameter (kEditRevId));
}

void Params::recordEdit (const juce::String& transactionName, const std::function<void()>& change)
{
    // Every edit below comes through here, from the editor.
    QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), "message thread only");
    bool recorded = false;
    {
        const std::lock_guard lock (stateReplacement);
        // Nodes the change has to create belong to its own transaction, so that host undo
        // never meets a transaction that did not advance the revision.
        undoManager.beginNewTransaction (transactionName);
        change();
        recorded = undoManager.getNumActionsInCurrentTransaction() > 0;
    }

    // An edit that changed nothing has no transaction; a revision step for it would make
    // the host's next undo reach an older edit.
    if (recorded)
        bumpHostEditCounter (transactionName);
}

//==============================================================================
void Params::snapshotInitialStateToTree (int source)
{
    if (! isSource (source))
        return;

    recordEdit ("Edit Initial Wave " + sourceName (source), [this, source] {
        auto waves = ensureNode (apvts.state, ids::waves, true, &undoManager);
        synthParams.sources[(size_t) source].writeInitialWaveToValueTree (waves, ids::initialNodes[(size_t) source],
                                                                          &undoManager);
    });
}

void Params::initialEditTrigger (int source)
{
    if (isSource (source) && synthParams.sources[(size_t) source].isAutoSaveOn())
        snapshotInitialStateToTree (source);
}

void Params::revertInitialState (int source)
{
    QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), "message thread only");
    if (! isSource (source))
        return;

    auto& sourceParams = synthParams.sources[(size_t) source];
    const std::lock_guard lock (stateReplacement);
    const auto waves = apvts.state.getChildWithName (ids::waves);
    if (waves.isValid() && sourceParams.readInitialWaveFromValueTree (waves, ids::initialNodes[(size_t) source]))
        sourceParams.updateWaveVisual();
}

void Params::saveVoiceToInitial (int source)
{
    if (! isSource (source))
        return;

    auto& sourceParams = synthParams.sources[(size_t) source];
    // Before any voice has sounded there is only the all-zero start state to take, which
    // would wipe the initial wave with one click.
    if (sourceParams.getPublishVersion() == 0)
        return;

    auto wave = std::make_shared<Utilities::WFTables> (2);
    // The audio thread may be rewriting the published wave: a copy it kept tearing is
    // not taken, and the initial wave stays.
    if (! sourceParams.copyLatestVoiceState (wave->table (0), wave->table (1), nullptr))
        return;

    sourceParams.setInitialWave (std::shared_ptr<const Utilities::WFTables> (std::move (wave)));
    snapshotInitialStateToTree (source);
    sourceParams.updateWaveVisual();
}

void Params::copyOverState (int source)
{
    if (! isSource (source))
        return;

    const int target = 1 - source;
    auto& from = synthParams.sources[(size_t) source];
    auto& to = synthParams.sources[(size_t) target];

    to.setInitialWave (from.getInitialWave());
    snapshotInitialStateToTree (target);

    // The list first, then its count, as every writer does. The potentials snapshot
    // stores the count with the list, so one undo step brings both back.
    to.publishPotentialList (from.getPotentialList());
    to.setNumPotentials (from.getNumPotentials());
    snapshotPotentialsToTree (target);

    to.populatePotentialsVector();
    to.updateWaveVisual();
}

void Params::snapshotPotentialsToTree (int source)
{
    if (! isSource (source))
        return;

    recordEdit ("Edit Potentials " + sourceName (source), [this, source] {
        auto potentials = ensureNode (apvts.state, ids::potentials, true, &undoManager);
        synthParams.sources[(size_t) source].writePotentialsToValueTree (
            potentials, ids::potentialNodes[(size_t) source].toString(), &undoManager);
    });
}

void Params::setNumPotentials (int source, int count)
{
    if (! isSource (source))
        return;

    recordEdit ("Change # Potentials " + sourceName (source), [this, source, count] {
        auto& sourceParams = synthParams.sources[(size_t) source];
        sourceParams.numPotentialsValue = std::clamp (count, 0, Utilities::maxPotentials);
        sourceParams.setNumPotentials (sourceParams.numPotentialsValue.get());
    });
}

void Params::snapshotModsToTree()
{
    recordEdit ("Edit Modulation Matrix", [this] {
        auto mods = ensureNode (apvts.state, ids::mods, true, &undoManager);
        const auto nodes = ModsTree::makeModNodes (modulatorParams.tables);
        if (holdsSameChildren (mods, nodes))
            return;

        mods.removeAllChildren (&undoManager);
        for (const auto& node : nodes)
            mods.appendChild (node, &undoManager);
    });
}

void Params::setExternalSamplePath (int source, const juce::File& file)
{
    if (! isSource (source))
        return;

    recordEdit ("Set external sample (" + sourceName (source) + ")", [this, source, &file] {
        auto node = ensureNode (ensureNode (apvts.state, ids::samples, true, &undoManager),
                                ids::sampleNodes[(size_t) source], false, &undoManager);
        node.setProperty (ids::samplePath, file.getFullPathName(), &undoManager);
        node.setProperty (ids::sampleName, file.getFileName(), &undoManager);
        node.setProperty (ids::sampleSize, (juce::int64) file.getSize(), &undoManager);
        node.setProperty (ids::sampleModified, file.getLastModificationTime().toMilliseconds(), &undoManager);
    });
}

juce::String Params::getExternalSamplePath (int source) const
{
    if (! isSource (source))
        return {};

    return apvts.state.getChildWithName (ids::samples)
        .getChildWithName (ids::sampleNodes[(size_t) source])
        .getProperty (ids::samplePath)
        .toString();
}

void Params::clearExternalSamplePath (int source)
{
    if (! isSource (source))
        return;

    recordEdit ("Clear external sample (" + sourceName (source) + ")", [this, source] {
        auto node = ensureNode (ensureNode (apvts.state, ids::samples, true, &undoManager),
                                ids::sampleNodes[(size_t) source], false, &undoManager);
        node.setProperty (ids::samplePath, juce::String(), &undoManager);
    });
}

//==============================================================================
void Params::bumpHostEditCounter (const juce::String&)
{
    if (editRevisionParameter() != nullptr)
        postToMessageThread ([] (Params& hub) { hub.advanceEditRevision(); });
}

void Params::advanceEditRevision()
{
    auto* parameter = editRevisionParameter();
    if (parameter == nullptr)
        return;

    const std::lock_guard lock (stateReplacement);
    const int revision = (knownRevision.load() + 1) % numRevisions;
    knownRevision = revision;

    // The flag marks the one change that comes back as our own echo; without a change
    // there is no echo, and a flag left set would swallow the host's next undo.
    if (parameter->get() == revision)
        return;

    suppressEcho = true;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) revision));
    parameter->endChangeGesture();
    suppressEcho = false;
}

void Params::finishStateReplacement()
{
    initializeParameters();

    // A loaded state starts a history of its own. An empty one is left as it is: clearing
    // posts a change message, which a state restored on a host's worker would leave waiting.
    if (undoManager.canUndo() || undoManager.canRedo())
        undoManager.clearUndoHistory();

    // The load may have changed "editRevision" (the default state carries 73). That
    // change is no host undo: the revision is taken as where the new history stands, and
    // a step it queued finds nothing to do.
    if (auto* parameter = editRevisionParameter())
        knownRevision = parameter->get();
}

void Params::HostUndoBridge::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == kEditRevId)
        hub.hostRevisionChanged (juce::roundToInt (newValue));
}

void Params::hostRevisionChanged (int revision)
{
    // The hub advances the revision on the message thread only, so a change from any
    // other thread is the host's even while an advance is under way.
    if (MessageThread::isCurrent() && suppressEcho.exchange (false))
    {
        knownRevision = revision;
        return;
    }

    pendingHostRevision = revision;
    if (undoStepPosted.exchange (true))
        return; // the queued step takes the newest revision

    if (MessageThread::isCurrent())
        postToMessageThread ([] (Params& hub) { hub.runHostUndoStep(); });
    else
        hostUndoStepWaiting = true;
}

void Params::runHostUndoStep()
{
    for (;;)
    {
        const int requested = pendingHostRevision.exchange (-1);
        if (requested >= 0)
            applyHostRevision (requested);
        undoStepPosted = false;

        // A host change that came while the step ran saw the flag still set and queued
        // nothing: take it now, unless a new step has been queued for it meanwhile.
        if (pendingHostRevision.load() < 0 || undoStepPosted.exchange (true))
            return;
    }
}

void Params::applyHostRevision (int revision)
{
    const std::lock_guard lock (stateReplacement);

    // Forward up to half the circle is a redo, further is an undo.
    const int distance = (std::uint8_t) (revision - knownRevision.load());
    if (distance == 0)
        return;

    int applied = 0;
    if (distance <= numRevisions / 2)
    {
        for (; applied < distance && undoManager.canRedo(); ++applied)
        {
            undoManager.redo();
            knownRevision = (knownRevision.load() + 1) % numRevisions;
        }
    }
    else
    {
        for (; applied < numRevisions - distance && undoManager.canUndo(); ++applied)
        {
            undoManager.undo();
            knownRevision = (knownRevision.load() + numRevisions - 1) % numRevisions;
        }
    }

    // Steps the history no longer holds are refused: the revision stays where the
    // history stands, so the host's later steps still meet their own transactions.
    if (applied > 0)
        rehydrateAllFromTreeAfterUndo();
}

void Params::rehydrateAllFromTreeAfterUndo()
{
    restoreInitialStateFromTree();
    restorePotentialsFromTree();
    restoreModsFromTree();
}

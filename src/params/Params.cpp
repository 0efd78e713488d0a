#include "params/Params.h"

#include "BinaryData.h"
#include "params/ModsTree.h"
#include "params/StateSections.h"
#include "params/StoredStateSize.h"
#include "params/StateTreeIds.h"
#include "params/StateValues.h"
#include "shared/StorableText.h"
#include "shared/UntrustedTree.h"
#include "shared/UntrustedXml.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

const juce::String Params::kEditRevId { "editRevision" };
const juce::String Params::kEditRevName { "Edit Revision" };
const juce::Identifier Params::kStateType { "Quorvane" };
const juce::Identifier Params::kPropPresetSchema { "presetSchema" };
const juce::Identifier Params::kPropCreatedWith { "createdWith" };
const juce::Identifier Params::kPropBuildCode { "buildCode" };

namespace
{
namespace ids = StateTreeIds;

// major × 65536 + minor × 256 + patch of a "major.minor.patch" text.
int packedVersion (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, ".", {});
    int code = 0;
    for (int i = 0; i < 3; ++i)
        code = code * 256 + (i < parts.size() ? parts[i].getIntValue() : 0);
    return code;
}

// Puts an editor's token into a list once, or takes it out; whether the list changed.
bool keepListed (std::vector<const void*>& editors, const void* editor, bool listed)
{
    const auto found = std::find (editors.begin(), editors.end(), editor);
    if (listed == (found != editors.end()))
        return false;
    if (listed)
        editors.push_back (editor);
    else
        editors.erase (found);
    return true;
}
} // namespace

// Calls posted to the message thread check and run under one lock that the hub's
// destructor takes as well, so a hub that the host destroys on its own thread is never
// entered by a call already under way.
class Params::PostedCallGate
{
public:
    explicit PostedCallGate (Params& owner) : hub (&owner) {}

    void run (const std::function<void (Params&)>& fn)
    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        if (hub != nullptr)
        {
            // Runs on the message thread only: noting it lets other code tell that thread
            // apart without a lock.
            MessageThread::noteIfCurrent();
            fn (*hub);
        }
    }

    void close()
    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        hub = nullptr;
    }

private:
    std::recursive_mutex mutex;
    Params* hub;
};

class Params::MirrorListener : private juce::ValueTree::Listener
{
public:
    MirrorListener (Params& owner, size_t sourceIndex) : hub (owner), source (sourceIndex) {}
    ~MirrorListener() override { detach(); }

    void attach (juce::ValueTree potentialsNode)
    {
        detach();
        node = std::move (potentialsNode);
        node.addListener (this);
    }

    void detach()
    {
        node.removeListener (this);
        node = {};
    }

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        if (property != ids::numPotentials || tree != node)
            return;

        auto& sourceParams = hub.synthParams.sources[source];
        const auto count = StateValues::integer (tree.getProperty (property)).value_or (0);
        sourceParams.setNumPotentials (count);
        sourceParams.populatePotentialsVector();
        sourceParams.updateWaveVisual();
    }

    Params& hub;
    size_t source;
    juce::ValueTree node;
};

// The hub's own tick for its periodic work, while no editor's clock ticks it.
class Params::PeriodicWorkTimer : private juce::Timer
{
public:
    explicit PeriodicWorkTimer (Params& owner) : hub (owner) { resume(); }
    ~PeriodicWorkTimer() override { rest(); }

    void resume() { startTimerHz (unwatchedWorkHz); }
    // Returns with no tick under way, also when called off the message thread.
    void rest() { stopTimerWaitingForTick (*this); }
    bool isRunning() const noexcept { return isTimerRunning(); }

private:
    // The hub closes its gate and stops this timer, waiting for a tick under way, before
    // anything that the tick reaches goes.
    void timerCallback() override { hub.runPeriodicWork(); }

    Params& hub;
};

// The value-tree state gets no undo manager: parameter changes stay out of the edit
// history that host undo walks (see undoManager).
Params::Params (juce::AudioProcessor& processor)
    : apvts (processor, nullptr, kStateType, makeLayout()),
      postedCallGate (std::make_shared<PostedCallGate> (*this))
{
    apvts.state.setProperty ("presetName", "", nullptr);
    apvts.state.setProperty (ids::version, version, nullptr);

    presetManager = std::make_unique<PresetManager> (apvts);
    presetManager->setStateLock (stateReplacement);
    presetManager->onBeforeSave = [this] (juce::ValueTree& tree) { prepareOutgoingState (tree); };
    presetManager->onBeforeLoad = [this] (juce::ValueTree& tree) { prepareIncomingState (tree); };
    presetManager->findMissingSections = StateSections::findMissing;
    presetManager->findSizeExcess = findStoredSizeExcess;
    presetManager->onPresetLoaded = [this] {
        const std::lock_guard lock (stateReplacement);
        finishStateReplacement();
    };

    hostUndoBridge = std::make_unique<HostUndoBridge> (*this);
    apvts.addParameterListener (kEditRevId, hostUndoBridge.get());
    if (auto* revision = editRevisionParameter())
        knownRevision = revision->get();

    for (size_t i = 0; i < 2; ++i)
        sourceEnabledRemovers[i] = synthParams.sources[i].enabledSource_->addCallback ([this, i] (bool enabled) {
            sourceEnabled[i] = enabled;
            setActiveRenderings();
        });

    MessageThread::noteIfCurrent();
    // Room for every editor a host might open at once, so that attaching one rarely allocates.
    editorTickSources.reserve (expectedEditors);
    visibleEditors.reserve (expectedEditors);
    periodicWorkTimer = std::make_unique<PeriodicWorkTimer> (*this);
}

Params::~Params()
{
    stopPostedCalls();
    masterReference.clear();
    periodicWorkTimer.reset();
    apvts.removeParameterListener (kEditRevId, hostUndoBridge.get());

    for (auto& remove : sourceEnabledRemovers)
        if (remove)
            remove();
}

ParameterList Params::makeParameters (SynthParams& synth, ModulatorParams& modulators)
{
    ParameterList parameters;
    synth.makeLayout (parameters);
    modulators.makeLayout (parameters);
    parameters.push_back (
        std::make_unique<juce::AudioParameterInt> (juce::ParameterID { kEditRevId, 1 }, kEditRevName, 0, 255, 0));
    return parameters;
}

juce::AudioProcessorValueTreeState::ParameterLayout Params::makeLayout()
{
    auto parameters = makeParameters (synthParams, modulatorParams);
    return { parameters.begin(), parameters.end() };
}

const juce::StringArray& Params::parameterIds()
{
    static const juce::StringArray ids = [] {
        // The parameters outlive the blocks, which reach them when they go.
        ParameterList parameters;
        SynthParams synth;
        ModulatorParams modulators;
        parameters = makeParameters (synth, modulators);
        juce::StringArray all;
        for (const auto& parameter : parameters)
            all.add (parameter->getParameterID());
        return all;
    }();
    return ids;
}

void Params::postToMessageThread (std::function<void (Params&)> fn)
{
    juce::MessageManager::callAsync ([gate = postedCallGate, fn = std::move (fn)] { gate->run (fn); });
}

void Params::stopPostedCalls()
{
    postedCallGate->close();
}

//==============================================================================
void Params::runPeriodicWork()
{
    // Through the gate, like a posted call: a hub that the host destroys on its own thread
    // waits for the work under way and is never entered afterwards.
    postedCallGate->run ([] (Params& hub) {
        // Picks up what parameter changes off the message thread asked for: a rendering
        // switch and a host undo step.
        if (hub.renderingsPending.exchange (false))
            hub.applyActiveRenderings();
        if (hub.hostUndoStepWaiting.exchange (false))
            hub.runHostUndoStep();
        for (auto& source : hub.synthParams.sources)
            source.runDisplayTick();
    });
}

void Params::attachEditorTicks (const void* editor)
{
    QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), "message thread only");
    if (keepListed (editorTickSources, editor, true) && editorTickSources.size() == 1)
        periodicWorkTimer->rest();
}

void Params::detachEditorTicks (const void* editor)
{
    QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), "message thread only");
    if (keepListed (editorTickSources, editor, false) && editorTickSources.empty())
        periodicWorkTimer->resume();
}

bool Params::hasFramesToBuild() const noexcept
{
    for (const auto& source : synthParams.sources)
        if (source.hasFramesToBuild())
            return true;
    return false;
}

bool Params::isTickedBy (const void* editor) const noexcept
{
    return ! editorTickSources.empty() && editorTickSources.front() == editor;
}

bool Params::isOwnTickerRunning() const noexcept
{
    return periodicWorkTimer->isRunning();
}

//==============================================================================
namespace
{
// The embedded default state, read once through the same reader as every state, and only
// ever copied.
const juce::ValueTree& embeddedDefaultState()
{
    static const juce::ValueTree tree = [] {
        const auto read = UntrustedXml::parse (BinaryData::Init_xml, (std::size_t) BinaryData::Init_xmlSize,
                                               UntrustedXml::Text::dropped);
        return read.xml != nullptr ? UntrustedTree::fromXml (*read.xml).tree : juce::ValueTree();
    }();
    return tree;
}
} // namespace

juce::ValueTree Params::defaultStateTree()
{
    return embeddedDefaultState().createCopy();
}

juce::String Params::findStoredSizeExcess (const juce::ValueTree& state)
{
    return StoredStateSize::findExcess (state, embeddedDefaultState(), parameterIds());
}

void Params::loadDefaultState()
{
    const std::lock_guard lock (stateReplacement);
    if (stateLoaded || defaultLoaded)
        return;

    if (auto tree = defaultStateTree(); tree.isValid())
    {
        prepareIncomingState (tree);
        apvts.replaceState (tree);
    }

    finishStateReplacement();
    defaultLoaded = true;
}

bool Params::loadState (const juce::ValueTree& tree)
{
    if (! tree.hasType (kStateType))
        return false;

    // Taken first, so that the tree this state replaces is released under the lock too.
    const std::lock_guard lock (stateReplacement);
    auto copy = tree.createCopy();
    // A state without waves or routes would restore a silent instance: what it lacks
    // comes from the default state.
    StateSections::fillFrom (copy, embeddedDefaultState());
    prepareIncomingState (copy);
    apvts.replaceState (copy);
    finishStateReplacement();
    stateLoaded = true;
    return true;
}

void Params::stampPresetMetadata (juce::ValueTree& tree) const
{
    tree.setProperty (kPropPresetSchema, 1, nullptr);
    tree.setProperty (kPropCreatedWith, version, nullptr);
    tree.setProperty (kPropBuildCode, packedVersion (version), nullptr);
}

void Params::migrateStateInPlace (juce::ValueTree& tree)
{
    if (! tree.hasProperty (kPropPresetSchema) || (int) tree.getProperty (kPropPresetSchema) <= 0)
        tree.setProperty (kPropPresetSchema, 1, nullptr);
}

void Params::prepareIncomingState (juce::ValueTree& tree)
{
    // A PARAM child whose value is not a finite number would hand NaN, or a text read as
    // 0, to its parameter: drop it, so that the parameter is treated as missing.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (child.hasType (ids::param) && child.hasProperty (ids::paramValue)
            && ! StateValues::finiteNumber (child.getProperty (ids::paramValue)).has_value())
            tree.removeChild (i, nullptr);
    }

    // The framework would give a parameter without a PARAM child its default; it keeps
    // its current value instead, written into a child of its own.
    std::set<juce::String> present;
    for (const auto& child : tree)
        if (child.hasType (ids::param))
            present.insert (child.getProperty (ids::paramIdProperty).toString());

    for (auto* parameter : apvts.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (present.count (ranged->getParameterID()) == 0)
            {
                juce::ValueTree child (ids::param);
                child.setProperty (ids::paramIdProperty, ranged->getParameterID(), nullptr);
                child.setProperty (ids::paramValue, apvts.getRawParameterValue (ranged->getParameterID())->load(),
                                   nullptr);
                tree.appendChild (child, nullptr);
            }

    migrateStateInPlace (tree);
}

void Params::prepareOutgoingState (juce::ValueTree& copy)
{
    for (auto child : copy)
        if (child.hasType (ids::param))
            if (auto* value = apvts.getRawParameterValue (child.getProperty (ids::paramIdProperty).toString()))
                child.setProperty (ids::paramValue, value->load(), nullptr);

    // Names and paths taken from the file system keep their bytes in the live state, so
    // that their files and folders are found again; what is saved holds only text that
    // reads back.
    StorableText::cleanTree (copy);
    stampPresetMetadata (copy);
}

juce::ValueTree Params::copyStateForSaving()
{
    const std::lock_guard lock (stateReplacement);
    auto copy = apvts.copyState();
    prepareOutgoingState (copy);
    return copy;
}

//==============================================================================
juce::ValueTree Params::ensureNode (juce::ValueTree parent, const juce::Identifier& type, bool withVersion,
                                    juce::UndoManager* undo)
{
    auto node = parent.getChildWithName (type);
    if (! node.isValid())
    {
        node = juce::ValueTree (type);
        parent.appendChild (node, undo);
        if (withVersion)
            node.setProperty (ids::version, 1, undo);
    }
    return node;
}

void Params::initializeParameters()
{
    // What a load adds to the tree belongs to the load, not to an edit: recorded nowhere, so
    // that a state restored on a host's worker leaves no change message of the history
    // waiting for the message thread.
    juce::UndoManager* const noUndo = nullptr;

    synthParams.initializeParameters();
    modulatorParams.initializeParameters();

    auto samples = ensureNode (apvts.state, ids::samples, true, noUndo);
    for (const auto& name : ids::sampleNodes)
    {
        auto node = ensureNode (samples, name, false, noUndo);
        if (! node.hasProperty (ids::samplePath))
            node.setProperty (ids::samplePath, juce::String(), noUndo);
    }

    ensureNode (apvts.state, ids::waves, true, noUndo);

    auto potentials = ensureNode (apvts.state, ids::potentials, true, noUndo);
    for (size_t i = 0; i < 2; ++i)
    {
        auto& source = synthParams.sources[i];
        auto node = ensureNode (potentials, ids::potentialNodes[i], false, noUndo);
        source.numPotentialsValue.referTo (node, ids::numPotentials, &undoManager);

        // A node without a list gets the source's current one, so its potentials stay.
        if (! node.hasProperty (ids::potentialPositions) || ! node.hasProperty (ids::potentialTypes))
            source.writePotentialsToValueTree (potentials, ids::potentialNodes[i].toString(), noUndo);
        if (! node.hasProperty (ids::numPotentials))
            node.setProperty (ids::numPotentials, source.getNumPotentials(), noUndo);

        source.setNumPotentials (source.numPotentialsValue.get());
    }

    for (size_t i = 0; i < 2; ++i)
    {
        if (mirrorListeners[i] == nullptr)
            mirrorListeners[i] = std::make_unique<MirrorListener> (*this, i);
        mirrorListeners[i]->attach (potentials.getChildWithName (ids::potentialNodes[i]));
    }

    ensureNode (apvts.state, ids::mods, true, noUndo);

    restoreInitialStateFromTree();
    restorePotentialsFromTree();
    restoreModsFromTree();
    setActiveRenderings();
}

void Params::restoreInitialStateFromTree()
{
    const auto waves = apvts.state.getChildWithName (ids::waves);
    for (size_t i = 0; i < 2; ++i)
        if (! waves.isValid() || ! synthParams.sources[i].readInitialWaveFromValueTree (waves, ids::initialNodes[i]))
            synthParams.sources[i].resetInitialWaveToDefault();

    for (auto& source : synthParams.sources)
        source.updateWaveVisual();
}

void Params::restorePotentialsFromTree()
{
    // Unreadable potential data leaves that source's potentials as they are.
    const auto potentials = apvts.state.getChildWithName (ids::potentials);
    if (potentials.isValid())
        for (size_t i = 0; i < 2; ++i)
            synthParams.sources[i].readPotentialsFromValueTree (potentials, ids::potentialNodes[i].toString());
}

void Params::restoreModsFromTree()
{
    // initializeParameters has ensured "MODS": a state without routes clears every table.
    const auto mods = apvts.state.getChildWithName (ids::mods);
    if (! mods.isValid())
        return;

    // Each table is built whole and published once, so that the work grows with the routes
    // read. A destination takes one route per source, as the modulation map edits it: a
    // repeat in the stored tree is left out.
    std::array<ModulationTable::Entries, numModSources> restored;
    std::array<std::array<bool, numDestinations>, numModSources> taken {};
    for (const auto& route : ModsTree::readRoutes (mods))
        if (! std::exchange (taken[(size_t) route.source][(size_t) route.destination], true))
            restored[(size_t) route.source].push_back ({ (DestinationType) route.destination, route.amount });

    for (size_t source = 0; source < restored.size(); ++source)
        modulatorParams.tables[source].replaceAll (std::move (restored[source]));

    modulatorParams.rebuildRoutes();
    modulatorParams.displayModSettings (modulatorParams.selectedDestination.load(), false);
}

//==============================================================================
void Params::setActiveRenderings()
{
    if (MessageThread::isCurrent())
        applyActiveRenderings();
    else
        renderingsPending = true;
}

void Params::applyActiveRenderings()
{
    for (size_t i = 0; i < 2; ++i)
    {
        auto& source = synthParams.sources[i];
        const bool active = sourceEnabled[i] && activeDisplay == (int) i && isEditorVisible();
        source.setRenderingActive (active);
        if (active)
            source.updateWaveVisual();
        source.setLightActiveState (active);

        // And a frame past the throttle once the switch has settled, so that the view
        // shows the source at once.
        if (active)
            postToMessageThread ([i] (Params& hub) { hub.synthParams.sources[i].forceWaveVisualUpdateNow(); });
    }
}

void Params::setEditorVisibility (const void* editor, bool visible)
{
    QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), "message thread only");
    keepListed (visibleEditors, editor, visible);
    setActiveRenderings();
    if (visible)
        synthParams.recallVisualCallbacks();
}

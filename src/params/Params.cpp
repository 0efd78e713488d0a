#include "params/Params.h"

#include "BinaryData.h"
#include "params/ModsTree.h"
#include "params/StateValues.h"

#include <algorithm>
#include <set>

const juce::String Params::kEditRevId { "editRevision" };
const juce::String Params::kEditRevName { "Edit Revision" };
const juce::Identifier Params::kStateType { "Quorvane" };
const juce::Identifier Params::kPropPresetSchema { "presetSchema" };
const juce::Identifier Params::kPropCreatedWith { "createdWith" };
const juce::Identifier Params::kPropBuildCode { "buildCode" };

namespace
{
const juce::Identifier versionId ("version");
const juce::Identifier pathId ("path");
const juce::Identifier samplesId ("SAMPLES");
const juce::Identifier wavesId ("WAVES");
const juce::Identifier potentialsId ("POTENTIALS");
const juce::Identifier modsId ("MODS");
const juce::Identifier paramId ("PARAM");
const juce::Identifier paramIdId ("id");
const juce::Identifier paramValueId ("value");

const std::array<juce::Identifier, 2> sampleNodes { juce::Identifier ("SRC_I_SAMPLE"), juce::Identifier ("SRC_II_SAMPLE") };
const juce::Identifier numPotentialsId ("numPotentials");
const juce::Identifier potPosId ("potPos_b64");
const juce::Identifier potTypeId ("potType_b64");

const std::array<juce::String, 2> initialNodes { "SRC_I_INITIAL", "SRC_II_INITIAL" };
const std::array<juce::Identifier, 2> potentialNodes { juce::Identifier ("SRC_I_POTENTIALS"),
                                                        juce::Identifier ("SRC_II_POTENTIALS") };

// major × 65536 + minor × 256 + patch of a "major.minor.patch" text.
int packedVersion (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, ".", {});
    int code = 0;
    for (int i = 0; i < 3; ++i)
        code = code * 256 + (i < parts.size() ? parts[i].getIntValue() : 0);
    return code;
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
            fn (*hub);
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
        if (property != numPotentialsId || tree != node)
            return;

        auto& sourceParams = hub.synthParams.sources[source];
        const auto count = StateValues::integer (tree.getProperty (property)).value_or (0);
        sourceParams.numPotentials = std::clamp (count, 0, Utilities::maxPotentials);
        sourceParams.populatePotentialsVector();
        sourceParams.updateWaveVisual();
    }

    Params& hub;
    size_t source;
    juce::ValueTree node;
};

// Picks up a rendering switch that a parameter callback asked for off the message thread.
class Params::PendingRenderingsTimer : private juce::Timer
{
public:
    explicit PendingRenderingsTimer (Params& owner) : hub (owner) { startTimerHz (30); }
    ~PendingRenderingsTimer() override { stopTimer(); }

private:
    void timerCallback() override
    {
        if (hub.renderingsPending.exchange (false))
            hub.applyActiveRenderings();
    }

    Params& hub;
};

Params::Params (juce::AudioProcessor& processor)
    : apvts (processor, &undoManager, kStateType, makeLayout()),
      postedCallGate (std::make_shared<PostedCallGate> (*this))
{
    apvts.state.setProperty ("presetName", "", nullptr);
    apvts.state.setProperty (versionId, version, nullptr);

    presetManager = std::make_unique<PresetManager> (apvts);
    presetManager->onBeforeSave = [this] (juce::ValueTree& tree) { prepareOutgoingState (tree); };
    presetManager->onBeforeLoad = [this] (juce::ValueTree& tree) { prepareIncomingState (tree); };
    presetManager->onPresetLoaded = [this] { initializeParameters(); };

    if (auto* revision = dynamic_cast<juce::AudioParameterInt*> (apvts.getParameter (kEditRevId)))
        knownRevision = revision->get();

    for (size_t i = 0; i < 2; ++i)
        sourceEnabledRemovers[i] = synthParams.sources[i].enabledSource_->addCallback ([this, i] (bool enabled)
                                                                                      {
                                                                                          sourceEnabled[i] = enabled;
                                                                                          setActiveRenderings();
                                                                                      });

    pendingRenderingsTimer = std::make_unique<PendingRenderingsTimer> (*this);
}

Params::~Params()
{
    stopPostedCalls();
    masterReference.clear();
    pendingRenderingsTimer.reset();

    for (auto& remove : sourceEnabledRemovers)
        if (remove)
            remove();
}

juce::AudioProcessorValueTreeState::ParameterLayout Params::makeLayout()
{
    ParameterList parameters;
    synthParams.makeLayout (parameters);
    modulatorParams.makeLayout (parameters);
    parameters.push_back (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { kEditRevId, 1 },
                                                                     kEditRevName, 0, 255, 0));
    return { parameters.begin(), parameters.end() };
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
void Params::loadDefaultState()
{
    postToMessageThread ([] (Params& hub) { hub.applyDefaultState(); });
}

void Params::applyDefaultState()
{
    const std::lock_guard<std::mutex> lock (stateReplacement);
    if (stateLoaded || defaultLoaded)
        return;

    if (auto xml = juce::parseXML (juce::String::fromUTF8 (BinaryData::Init_xml, BinaryData::Init_xmlSize)))
    {
        auto tree = juce::ValueTree::fromXml (*xml);
        prepareIncomingState (tree);
        apvts.replaceState (tree);
    }

    initializeParameters();
    defaultLoaded = true;
}

bool Params::loadState (const juce::ValueTree& tree)
{
    if (! tree.hasType (kStateType))
        return false;

    auto copy = tree.createCopy();
    prepareIncomingState (copy);

    const std::lock_guard<std::mutex> lock (stateReplacement);
    apvts.replaceState (copy);
    initializeParameters();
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
        if (child.hasType (paramId) && child.hasProperty (paramValueId)
            && ! StateValues::finiteNumber (child.getProperty (paramValueId)).has_value())
            tree.removeChild (i, nullptr);
    }

    // The framework would give a parameter without a PARAM child its default; it keeps
    // its current value instead, written into a child of its own.
    std::set<juce::String> present;
    for (const auto& child : tree)
        if (child.hasType (paramId))
            present.insert (child.getProperty (paramIdId).toString());

    for (auto* parameter : apvts.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (present.count (ranged->getParameterID()) == 0)
            {
                juce::ValueTree child (paramId);
                child.setProperty (paramIdId, ranged->getParameterID(), nullptr);
                child.setProperty (paramValueId, apvts.getRawParameterValue (ranged->getParameterID())->load(), nullptr);
                tree.appendChild (child, nullptr);
            }

    migrateStateInPlace (tree);
}

void Params::prepareOutgoingState (juce::ValueTree& copy)
{
    for (auto child : copy)
        if (child.hasType (paramId))
            if (auto* value = apvts.getRawParameterValue (child.getProperty (paramIdId).toString()))
                child.setProperty (paramValueId, value->load(), nullptr);

    stampPresetMetadata (copy);
}

juce::ValueTree Params::copyStateForSaving()
{
    const std::lock_guard<std::mutex> lock (stateReplacement);
    auto copy = apvts.copyState();
    prepareOutgoingState (copy);
    return copy;
}

//==============================================================================
juce::ValueTree Params::ensureNode (juce::ValueTree parent, const juce::Identifier& type, bool withVersion)
{
    auto node = parent.getChildWithName (type);
    if (! node.isValid())
    {
        node = juce::ValueTree (type);
        parent.appendChild (node, &undoManager);
        if (withVersion)
            node.setProperty (versionId, 1, &undoManager);
    }
    return node;
}

void Params::initializeParameters()
{
    synthParams.initializeParameters();
    modulatorParams.initializeParameters();

    auto samples = ensureNode (apvts.state, samplesId, true);
    for (const auto& name : sampleNodes)
    {
        auto node = ensureNode (samples, name, false);
        if (! node.hasProperty (pathId))
            node.setProperty (pathId, juce::String(), &undoManager);
    }

    ensureNode (apvts.state, wavesId, true);

    auto potentials = ensureNode (apvts.state, potentialsId, true);
    for (size_t i = 0; i < 2; ++i)
    {
        auto& source = synthParams.sources[i];
        auto node = ensureNode (potentials, potentialNodes[i], false);
        source.numPotentialsValue.referTo (node, numPotentialsId, &undoManager);

        // A node without a list gets the source's current one, so its potentials stay.
        if (! node.hasProperty (potPosId) || ! node.hasProperty (potTypeId))
            source.writePotentialsToValueTree (potentials, potentialNodes[i].toString(), &undoManager);
        if (! node.hasProperty (numPotentialsId))
            node.setProperty (numPotentialsId, source.numPotentials.load(), &undoManager);

        source.numPotentials = std::clamp (source.numPotentialsValue.get(), 0, Utilities::maxPotentials);
    }

    for (size_t i = 0; i < 2; ++i)
    {
        if (mirrorListeners[i] == nullptr)
            mirrorListeners[i] = std::make_unique<MirrorListener> (*this, i);
        mirrorListeners[i]->attach (potentials.getChildWithName (potentialNodes[i]));
    }

    ensureNode (apvts.state, modsId, true);

    restoreInitialStateFromTree();
    restorePotentialsFromTree();
    restoreModsFromTree();
    setActiveRenderings();
}

void Params::restoreInitialStateFromTree()
{
    const auto waves = apvts.state.getChildWithName (wavesId);
    for (size_t i = 0; i < 2; ++i)
        if (! waves.isValid() || ! synthParams.sources[i].readInitialWaveFromValueTree (waves, initialNodes[i]))
            synthParams.sources[i].resetInitialWaveToDefault();

    for (auto& source : synthParams.sources)
        source.updateWaveVisual();
}

void Params::restorePotentialsFromTree()
{
    // Unreadable potential data leaves that source's potentials as they are.
    const auto potentials = apvts.state.getChildWithName (potentialsId);
    if (potentials.isValid())
        for (size_t i = 0; i < 2; ++i)
            synthParams.sources[i].readPotentialsFromValueTree (potentials, potentialNodes[i].toString());
}

void Params::restoreModsFromTree()
{
    // Without "MODS" the modulation tables stay as they are.
    const auto mods = apvts.state.getChildWithName (modsId);
    if (! mods.isValid())
        return;

    for (auto& table : modulatorParams.tables)
        table.clear();
    for (const auto& route : ModsTree::readRoutes (mods))
        modulatorParams.tables[(size_t) route.source].add ((DestinationType) route.destination, route.amount);

    modulatorParams.rebuildRoutes();
    modulatorParams.displayModSettings (modulatorParams.selectedDestination.load(), false);
}

//==============================================================================
void Params::setActiveRenderings()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        applyActiveRenderings();
    else
        renderingsPending = true;
}

void Params::applyActiveRenderings()
{
    for (size_t i = 0; i < 2; ++i)
    {
        auto& source = synthParams.sources[i];
        const bool active = sourceEnabled[i] && activeDisplay == (int) i && editorVisible;
        source.renderingActive = active;
        if (active)
            source.updateWaveVisual();
        source.setLightActiveState (active);

        // And a frame past the throttle once the switch has settled, so that the view
        // shows the source at once.
        if (active)
            postToMessageThread ([i] (Params& hub) { hub.synthParams.sources[i].forceWaveVisualUpdateNow(); });
    }
}

void Params::setEditorVisibility (bool visible)
{
    editorVisible = visible;
    setActiveRenderings();
    if (visible)
        synthParams.recallVisualCallbacks();
}

#include "params/StoredStateSize.h"

#include "params/ModsTree.h"
#include "params/Params.h"
#include "params/StateSections.h"
#include "params/StateTreeIds.h"
#include "params/StateValues.h"
#include "params/WaveTreeCodec.h"
#include "presets/PresetManager.h"
#include "shared/ByteCount.h"
#include "shared/WrittenSize.h"

#include <climits>
#include <set>

namespace ids = StateTreeIds;

namespace
{
// A file or folder name (a preset, its category, a sample) and the path of a file the system
// opened (a sample). Each byte of one that is no UTF-8 becomes U+FFFD when the state is saved,
// which is written as "&#65533;".
constexpr int maxFileNameBytes = NAME_MAX;
constexpr int maxPathBytes = PATH_MAX;

juce::String longestText (int bytesFromFileSystem)
{
    return juce::String::repeatedString (juce::String::charToString (0xfffd), bytesFromFileSystem);
}

// The nodes the program writes into a state, each with every property it writes there: the
// texts at their longest, numbers (and any short text: the version it stamps) with any value.
struct OwnNodes
{
    juce::ValueTree root { Params::kStateType };
    juce::ValueTree param { ids::param };
    std::array<juce::ValueTree, 2> samples { juce::ValueTree (ids::sampleNodes[0]),
                                             juce::ValueTree (ids::sampleNodes[1]) };
    juce::ValueTree waves { ids::waves };
    juce::ValueTree potentials { ids::potentials };
    std::vector<juce::ValueTree> mods;

    OwnNodes()
    {
        root.setProperty (PresetManager::presetNameProperty, longestText (maxFileNameBytes), nullptr);
        root.setProperty (PresetManager::presetCategoryProperty, longestText (maxFileNameBytes), nullptr);
        for (const auto& stamp : { Params::kPropPresetSchema, Params::kPropCreatedWith, Params::kPropBuildCode })
            root.setProperty (stamp, {}, nullptr);

        param.setProperty (ids::paramValue, {}, nullptr);

        for (auto& sample : samples)
        {
            sample.setProperty (ids::samplePath, longestText (maxPathBytes), nullptr);
            sample.setProperty (ids::sampleName, longestText (maxFileNameBytes), nullptr);
            sample.setProperty (ids::sampleSize, {}, nullptr);
            sample.setProperty (ids::sampleModified, {}, nullptr);
        }

        const Utilities::WFTables wave (2);
        const Utilities::PTables list;
        for (size_t source = 0; source < 2; ++source)
        {
            WaveTreeCodec::writeInitialWave (waves, ids::initialNodes[source], &wave, nullptr);
            WaveTreeCodec::writePotentials (potentials, ids::potentialNodes[source].toString(), &list,
                                            Utilities::maxPotentials, nullptr);
        }

        // A route to every destination from every source.
        std::array<ModulationTable, numModSources> tables;
        for (auto& table : tables)
            for (int destination = 0; destination < numDestinations; ++destination)
                table.add ((DestinationType) destination, 1.0f);
        mods = ModsTree::makeModNodes (tables);
    }
};

const OwnNodes& ownNodes()
{
    static const OwnNodes nodes;
    return nodes;
}

std::size_t tagBytes (const juce::ValueTree& node)
{
    return node.getType().toString().getNumBytesAsUTF8();
}

// A property of `own` at its longest.
std::size_t longest (const juce::ValueTree& own, int depth, const juce::Identifier& name)
{
    return juce::jmax (WrittenSize::ofProperty (own, depth, name),
                       WrittenSize::ofAttribute (tagBytes (own), depth, name.toString().getNumBytesAsUTF8(),
                                                 StoredStateSize::maxNumberBytes));
}

// What the program may add to `node` by writing into it the properties `own` holds.
std::size_t roomFor (const juce::ValueTree& own, const juce::ValueTree& node, int depth)
{
    std::size_t room = 0;
    for (int i = 0; i < own.getNumProperties(); ++i)
    {
        const auto name = own.getPropertyName (i);
        const auto most = longest (own, depth, name);
        const auto now = node.hasProperty (name) ? WrittenSize::ofProperty (node, depth, name) : 0;
        room += most - juce::jmin (most, now);
    }
    return room;
}

// The same for a node the program finds by its name (the first of that name) and writes the
// properties of `own` into; a missing one it would add whole.
std::size_t roomForChild (const juce::ValueTree& parent, const juce::ValueTree& own, int depth)
{
    const auto node = parent.getChildWithName (own.getType());
    return node.isValid()
               ? roomFor (own, node, depth)
               : WrittenSize::ofTag (tagBytes (own), depth) + roomFor (own, juce::ValueTree (own.getType()), depth);
}

// The parameters' values, written into every child that names a parameter (the hub's into
// its PARAM children, the framework's into the last child of that name), and a PARAM child
// for each parameter without a usable one.
std::size_t roomForParameters (const juce::ValueTree& state, const juce::StringArray& parameterIds)
{
    const auto& own = ownNodes().param;
    const std::set<juce::String> known (parameterIds.begin(), parameterIds.end());
    auto missing = known;

    std::size_t room = 0;
    for (const auto& child : state)
    {
        const auto id = child[ids::paramIdProperty].toString();
        if (known.count (id) == 0)
            continue;
        room += roomFor (own, child, 1);
        // A PARAM child whose value is no finite number is dropped when the state is loaded.
        if (child.hasType (ids::param)
            && (! child.hasProperty (ids::paramValue)
                || StateValues::finiteNumber (child[ids::paramValue]).has_value()))
            missing.erase (id);
    }

    const auto paramTag = tagBytes (own);
    for (const auto& id : missing)
        room += WrittenSize::ofTag (paramTag, 1)
                + WrittenSize::ofAttribute (paramTag, 1, ids::paramIdProperty.toString().getNumBytesAsUTF8(),
                                            WrittenSize::ofText (id, true))
                + longest (own, 1, ids::paramValue);
    return room;
}

// The routes, whose children the program replaces whole.
std::size_t roomForRoutes (const juce::ValueTree& mods)
{
    constexpr int depth = 2;
    std::size_t most = 0;
    for (const auto& own : ownNodes().mods)
    {
        most += WrittenSize::ofTag (tagBytes (own), depth);
        for (int i = 0; i < own.getNumProperties(); ++i)
            most += longest (own, depth, own.getPropertyName (i));
    }
    std::size_t now = 0;
    for (const auto& child : mods)
        now += WrittenSize::ofTree (child, depth);
    return most - juce::jmin (most, now);
}
} // namespace

std::size_t StoredStateSize::of (const juce::ValueTree& state, const juce::ValueTree& defaults,
                                 const juce::StringArray& parameterIds)
{
    auto completed = state.createCopy();
    StateSections::fillFrom (completed, defaults);

    const auto& own = ownNodes();
    auto bytes = WrittenSize::documentBytes + WrittenSize::ofTree (completed, 0) + roomFor (own.root, completed, 0)
                 + roomForParameters (completed, parameterIds) + roomForRoutes (completed.getChildWithName (ids::mods));

    const auto samples = completed.getChildWithName (ids::samples);
    for (const auto& sample : own.samples)
        bytes += roomForChild (samples, sample, 2);
    for (const auto& [section, nodes] :
         { std::pair (ids::waves, own.waves), std::pair (ids::potentials, own.potentials) })
    {
        const auto node = completed.getChildWithName (section);
        for (const auto& child : nodes)
            bytes += roomForChild (node, child, 2);
    }
    return bytes;
}

juce::String StoredStateSize::findExcess (const juce::ValueTree& state, const juce::ValueTree& defaults,
                                          const juce::StringArray& parameterIds)
{
    if (of (state, defaults, parameterIds) <= maxBytes)
        return {};
    return "it would be saved larger than " + describeByteCount (maxBytes);
}

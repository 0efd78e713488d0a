/*
 * Checks and repairs the fixed sub-trees of a saved state. A static table lists each section with
 * the children it needs. findMissing names the sections that are absent or incomplete. fillFrom
 * copies whatever is lacking out of the default state.
 */
#include "params/StateSections.h"

#include "params/StateTreeIds.h"

#include <vector>

namespace ids = StateTreeIds;

namespace
{
struct Section
{
    juce::Identifier type;
    std::vector<juce::Identifier> children; // each present at least once
};

const std::vector<Section>& sections()
{
    static const std::vector<Section> all {
        { ids::samples, { ids::sampleNodes[0], ids::sampleNodes[1] } },
        { ids::waves, { ids::initialNodes[0], ids::initialNodes[1] } },
        { ids::potentials, { ids::potentialNodes[0], ids::potentialNodes[1] } },
        { ids::mods, { ids::mod } },
    };
    return all;
}

bool isComplete (const juce::ValueTree& node, const Section& section)
{
    // An absent section arrives as an invalid node and counts as incomplete, so findMissing
    // reports it by name.
    if (! node.isValid())
        return false;
    for (const auto& child : section.children)
        if (! node.getChildWithName (child).isValid())
            return false;
    return true;
}
} // namespace

juce::StringArray StateSections::findMissing (const juce::ValueTree& state)
{
    juce::StringArray missing;
    for (const auto& section : sections())
        if (! isComplete (state.getChildWithName (section.type), section))
            missing.add (section.type.toString());
    return missing;
}

void StateSections::fillFrom (juce::ValueTree& state, const juce::ValueTree& defaults)
{
    for (const auto& section : sections())
    {
        const auto fallback = defaults.getChildWithName (section.type);
        // A present section gets each missing child from every matching default child. It is
        // inserted at the default's index, clamped to the current child count: a default child at
        // index 1, in a section holding none, lands at 0.
        auto node = state.getChildWithName (section.type);
        if (! node.isValid())
        {
            // If the defaults lack the section too, nothing is added.
            if (fallback.isValid())
                state.appendChild (fallback.createCopy(), nullptr);
            continue;
        }

        // Each where the default state has it, so that the section reads as the program writes it.
        for (const auto& name : section.children)
            if (! node.getChildWithName (name).isValid())
                for (int i = 0; i < fallback.getNumChildren(); ++i)
                    if (fallback.getChild (i).hasType (name))
                        node.addChild (fallback.getChild (i).createCopy(), juce::jmin (i, node.getNumChildren()),
                                       nullptr);
    }
}

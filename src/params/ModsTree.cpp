/*
 * Translates between the modulation tables and the state tree's MOD nodes. readRoutes turns stored
 * children back into checked routes, and makeModNodes writes one node per source from each table's
 * current snapshot.
 */
#include "params/ModsTree.h"

#include "params/ModulationTypes.h"
#include "params/StateTreeIds.h"
#include "params/StateValues.h"

#include <cmath>

namespace ModsTree
{
namespace
{
const juce::Identifier indexId ("index");
constexpr float negligibleAmount = 1.0e-6f;
} // namespace

std::vector<StoredRoute> readRoutes (const juce::ValueTree& mods)
{
    std::vector<StoredRoute> routes;

    for (const auto& child : mods)
    {
        if (! child.hasType (StateTreeIds::mod))
            continue;

        const auto source = StateValues::integer (child.getProperty (indexId));
        // If the index is missing, is not a whole number, or lies outside 0..numModSources-1, the
        // whole child is skipped.
        if (! source || *source < 0 || *source >= numModSources)
            continue;

        for (int p = 0; p < child.getNumProperties(); ++p)
        {
            const auto name = child.getPropertyName (p).toString();
            if (! name.startsWith ("d_"))
                continue;

            const auto destination = StateValues::decimalDigits (name.substring (2));
            const auto amount = StateValues::finiteNumber (child.getProperty (child.getPropertyName (p)));
            if (! destination || ! isValidDestination (*destination) || ! amount)
                continue;

            // The amount is checked again after narrowing, because a finite double such as 1e300
            // becomes infinite as a float.
            const auto single = (float) *amount;
            if (std::isfinite (single) && std::abs (single) > negligibleAmount)
                routes.push_back ({ *source, *destination, single });
        }
    }

    return routes;
}

std::vector<juce::ValueTree> makeModNodes (const std::array<ModulationTable, numModSources>& tables)
{
    std::vector<juce::ValueTree> nodes;
    for (int source = 0; source < numModSources; ++source)
    {
        juce::ValueTree node (StateTreeIds::mod);
        node.setProperty (indexId, source, nullptr);
        // Near-zero amounts are left out, using the same threshold readRoutes uses to skip them; a
        // source with no routes still gets its node with just the index.
        for (const auto& entry : *tables[(size_t) source].snapshot())
            if (std::abs (entry.amount) > negligibleAmount)
                node.setProperty ("d_" + juce::String ((int) entry.destination), (double) entry.amount, nullptr);
        nodes.push_back (std::move (node));
    }
    return nodes;
}
} // namespace ModsTree

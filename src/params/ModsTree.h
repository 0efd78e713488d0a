#pragma once

#include "params/ModulationTable.h"
#include "params/ModulationTypes.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <vector>

// The "MODS" sub-tree of the state: twelve "MOD" children, one per modulation source,
// with "index" (the source, 0..11) and one property "d_<destination>" per route whose
// value is the amount.
namespace ModsTree
{
struct StoredRoute
{
    int source;      // 0..11
    int destination; // 0..40
    float amount;    // finite, magnitude above 1e-6
};

// The usable routes in stored order: children in tree order, properties in stored order.
// Children that are not "MOD" or whose "index" is missing, not a whole number or outside
// 0..11 are skipped, and so are properties whose name is not "d_" followed by decimal
// digits, destinations outside 0..40, and amounts that are not finite numbers (as a
// float) or lie within 1e-6 of zero.
std::vector<StoredRoute> readRoutes (const juce::ValueTree& mods);

// The twelve "MOD" children that store the tables, in source order; routes within 1e-6
// of zero are left out.
std::vector<juce::ValueTree> makeModNodes (const std::array<ModulationTable, numModSources>& tables);
} // namespace ModsTree

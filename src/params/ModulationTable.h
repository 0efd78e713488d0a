#pragma once

#include "params/ModulationTypes.h"

#include <memory>
#include <vector>

// One modulation source's routes, in insertion order. The vector is immutable and only
// ever replaced as a whole, by compare-and-swap, so concurrent writers (the modulation
// map, a state restore on the host's thread) never lose each other's updates and
// readers always see a complete list.
class ModulationTable
{
public:
    using Entries = std::vector<ModulationEntry>;

    ModulationTable();
    ModulationTable (const ModulationTable&) = delete;
    ModulationTable& operator= (const ModulationTable&) = delete;

    // Appends a route. A non-finite amount is refused and publishes nothing.
    void add (DestinationType destination, float amount);

    // Replaces the amount of the route at index; out of range or non-finite: nothing.
    void setValue (std::size_t index, float amount);

    // Removes the route at index, keeping the others in order; out of range: nothing.
    void removeIndex (std::size_t index);

    // Replaces the table by an empty one.
    void clear();

    // Replaces the whole table by these routes in one step (a restored state), leaving
    // out those with a non-finite amount.
    void replaceAll (Entries routes);

    // The current routes. The list never changes once published.
    std::shared_ptr<const Entries> snapshot() const { return std::atomic_load (&entries); }

private:
    // Touched only through the standard atomic shared-pointer functions.
    std::shared_ptr<const Entries> entries;

    // Retries the edit on a fresh copy until no other writer got in between. The edit
    // returns false to publish nothing.
    template <typename Edit>
    void update (Edit&& edit);
};

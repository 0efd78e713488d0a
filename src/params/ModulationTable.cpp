/*
 * Keeps one source's route list as an immutable vector behind an atomically swapped shared
 * pointer. Appending, changing an amount and removing a route go through update, which copies the
 * current list, edits the copy and publishes it by compare-and-swap. clear and replaceAll
 * overwrite the list outright without looking at what was there.
 */
#include "params/ModulationTable.h"

#include <algorithm>
#include <cmath>

// The table starts with an empty list rather than null, and every write stores a non-null list, so
// snapshot never returns null.
ModulationTable::ModulationTable() : entries (std::make_shared<const Entries>()) {}

template <typename Edit>
void ModulationTable::update (Edit&& edit)
{
    auto current = snapshot();
    for (;;)
    {
        auto next = std::make_shared<Entries>();
        next->reserve (current->size() + 1);
        // The edit sees the freshest list on each try, so a range check inside it is made against
        // the list that would actually be replaced.
        if (! edit (*current, *next))
            return;
        std::shared_ptr<const Entries> published (std::move (next));
        // On failure `current` is reloaded with what the other writer published.
        if (std::atomic_compare_exchange_strong (&entries, &current, published))
            return;
    }
}

void ModulationTable::add (DestinationType destination, float amount)
{
    if (! std::isfinite (amount))
        return;
    update ([&] (const Entries& from, Entries& to) {
        to = from;
        to.push_back ({ destination, amount });
        return true;
    });
}

void ModulationTable::setValue (std::size_t index, float amount)
{
    if (! std::isfinite (amount))
        return;
    update ([&] (const Entries& from, Entries& to) {
        if (index >= from.size())
            return false;
        to = from;
        to[index].amount = amount;
        return true;
    });
}

void ModulationTable::removeIndex (std::size_t index)
{
    update ([&] (const Entries& from, Entries& to) {
        if (index >= from.size())
            return false;
        to.assign (from.begin(), from.begin() + (std::ptrdiff_t) index);
        to.insert (to.end(), from.begin() + (std::ptrdiff_t) index + 1, from.end());
        return true;
    });
}

void ModulationTable::clear()
{
    std::atomic_store (&entries, std::make_shared<const Entries>());
}

void ModulationTable::replaceAll (Entries routes)
{
    routes.erase (std::remove_if (routes.begin(), routes.end(),
                                  [] (const ModulationEntry& e) { return ! std::isfinite (e.amount); }),
                  routes.end());
    std::atomic_store (&entries, std::shared_ptr<const Entries> (std::make_shared<Entries> (std::move (routes))));
}

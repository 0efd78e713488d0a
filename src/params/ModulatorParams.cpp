/*
 * Builds the host parameters of the two LFOs and two envelopes, and compiles the per-source route
 * tables into per-destination lists that voices read on the audio thread. rebuildRoutes snapshots
 * every table under a mutex, filters the entries into a fresh CompiledRoutesDense, publishes it,
 * and then notifies the route listeners on the message thread. Readers take a RoutesView, which
 * holds the published object alive, and sum its terms. onMessageThread either runs a callback at
 * once or posts it behind the weak reference made in the constructor.
 */
#include "params/ModulatorParams.h"

#include <cmath>

namespace
{
// Routes at most this far from zero are left out of the compiled matrix.
constexpr float negligibleAmount = 0.000001f;
} // namespace

ModulatorParams::CompiledRoutesDense::CompiledRoutesDense()
{
    // Room for four routes per destination up front, so a compile with few routes per destination
    // appends without regrowing lists.
    for (auto& list : lists)
        list.reserve (4);
}

ModulatorParams::ModulatorParams()
{
    selfReference = this;
}

ModulatorParams::~ModulatorParams() = default;

void ModulatorParams::makeLayout (ParameterList& layout)
{
    for (size_t i = 0; i < 2; ++i)
    {
        // Index i gives suffix "1" or "2", so the two LFOs' identical stems become distinct
        // identifiers and names.
        ParameterBuilder builder (layout, juce::String ((int) i + 1));
        lfos[i].addParameters (builder);
        envs[i].addParameters (builder);
    }
}

void ModulatorParams::initializeParameters()
{
    for (size_t i = 0; i < 2; ++i)
    {
        lfos[i].initializeParameters();
        envs[i].initializeParameters();
    }
}

template <typename Fn>
void ModulatorParams::onMessageThread (Fn&& fn)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        fn (*this);
        return;
    }
    // The weak reference is copied into the posted call; if the object is destroyed before the
    // message loop runs it, get() yields null and fn is skipped.
    juce::MessageManager::callAsync ([weak = selfReference, fn = std::forward<Fn> (fn)]() mutable {
        if (auto* self = weak.get())
            fn (*self);
    });
}

void ModulatorParams::rebuildRoutes()
{
    {
        // Snapshot, compile and publish all happen under the lock, so two concurrent rebuilds
        // publish in the order they compiled.
        const std::lock_guard<std::mutex> lock (compileMutex);
        std::array<std::shared_ptr<const ModulationTable::Entries>, numModSources> snapshot;
        for (size_t s = 0; s < tables.size(); ++s)
            snapshot[s] = tables[s].snapshot();

        auto compiled = std::make_shared<CompiledRoutesDense>();
        // An entry is dropped for an invalid destination, a NaN or infinite amount, or a magnitude
        // of at most 0.000001: an amount of 0.0000005 is dropped, one of 0.01 is kept.
        for (size_t s = 0; s < snapshot.size(); ++s)
            for (const auto& entry : *snapshot[s])
                if (isValidDestination (entry.destination) && std::isfinite (entry.amount)
                    && std::abs (entry.amount) > negligibleAmount)
                    compiled->lists[entry.destination].push_back ({ (std::uint8_t) s, entry.amount });

        routes.publish (std::move (compiled));
    }
    // Runs after the lock is released, so listeners are not called while compileMutex is held.
    onMessageThread (
        [] (ModulatorParams& self) { self.routesListeners.call ([] (RoutesListener& l) { l.routesRebuilt(); }); });
}

ModulatorParams::RoutesView ModulatorParams::getRoutesView() const noexcept
{
    return { routes.acquire() };
}

float ModulatorParams::modulateParam (DestinationType destination, float base, const float* sourceValues) const noexcept
{
    return modulateParamWithRoutes (getRoutesView(), destination, base, sourceValues);
}

bool ModulatorParams::hasAnyModFor (DestinationType destination) const noexcept
{
    const auto view = getRoutesView();
    // False before the first compile, for an invalid destination, or when every route to it was
    // filtered out.
    return view.routes != nullptr && isValidDestination (destination) && ! view.routes->lists[destination].empty();
}

void ModulatorParams::displayModSettings (DestinationType destination, bool show)
{
    // Stored before the notification, so a listener reading selectedDestination, even from a
    // posted call, sees this value.
    selectedDestination.store (destination);
    onMessageThread ([destination, show] (ModulatorParams& self) {
        self.modSelectListeners.call ([=] (ModSelectListener& l) { l.modDisplayRequested (destination, show); });
    });
}

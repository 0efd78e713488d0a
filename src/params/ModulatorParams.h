#pragma once

#include <juce_events/juce_events.h>

#include "params/ModEnvParams.h"
#include "params/ModLFOParams.h"
#include "params/ModulationTable.h"
#include "params/ModulationTypes.h"
#include "params/ParameterBuilder.h"
#include "params/SnapshotPublisher.h"

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

// The two LFOs and two modulation envelopes shared by all voices, and the modulation
// matrix: one route table per modulation source, compiled into one list of routes per
// destination that voices read on the audio thread.
class ModulatorParams
{
public:
    struct CompiledEntry
    {
        std::uint8_t source;
        float amount;
    };

    // Per destination its routes, ordered by source index and, within a source, by table
    // order: the order in which their terms are summed.
    struct alignas (64) CompiledRoutesDense
    {
        CompiledRoutesDense();
        std::array<std::vector<CompiledEntry>, numDestinations> lists;
    };

    // A snapshot of the compiled routes; it stays valid while held, whatever is compiled
    // meanwhile. Empty before the first compile.
    struct RoutesView
    {
        std::shared_ptr<const CompiledRoutesDense> routes;
    };

    class RoutesListener
    {
    public:
        virtual ~RoutesListener() = default;
        virtual void routesRebuilt() = 0;
    };

    class ModSelectListener
    {
    public:
        virtual ~ModSelectListener() = default;
        virtual void modDisplayRequested (DestinationType destination, bool show) = 0;
    };

    ModulatorParams();
    ~ModulatorParams();

    // For index 1 and then 2, appends the LFO's and then the envelope's parameters.
    void makeLayout (ParameterList& layout);

    // Pushes the current values in the order LFO 1, envelope 1, LFO 2, envelope 2.
    void initializeParameters();

    // Compiles all twelve tables and publishes the result, then tells the route
    // listeners on the message thread. Any thread but the audio thread.
    void rebuildRoutes();

    // Audio-thread safe: no lock, no allocation, and dropping a view frees nothing.
    RoutesView getRoutesView() const noexcept;

    // base plus the sum of source value times amount over the destination's routes,
    // clamped to 0..1 (a non-finite sum gives 0). Without compiled routes, or for no
    // destination, the base comes back unchanged. sourceValues holds numModSources values.
    float modulateParamWithRoutes (const RoutesView& view, DestinationType destination, float base,
                                   const float* sourceValues) const noexcept;
    float modulateParam (DestinationType destination, float base, const float* sourceValues) const noexcept;

    bool hasAnyModFor (DestinationType destination) const noexcept;

    // Selects the destination the user interface shows and tells the select listeners
    // on the message thread.
    void displayModSettings (DestinationType destination, bool show);

    std::array<ModulationTable, numModSources> tables;
    std::array<ModLFOParams, 2> lfos;
    std::array<ModEnvParams, 2> envs;
    std::atomic<DestinationType> selectedDestination { destNone };
    SnapshotPublisher<CompiledRoutesDense> routes;

    // Added to, removed from and called on the message thread only.
    juce::ListenerList<ModSelectListener> modSelectListeners;
    juce::ListenerList<RoutesListener> routesListeners;

private:
    // Runs fn now on the message thread, or posts it there; a posted call does nothing
    // once this object is gone.
    template <typename Fn>
    void onMessageThread (Fn&& fn);

    // Compiles run one at a time, so the snapshot published last is the newest one.
    std::mutex compileMutex;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ModulatorParams)
    // Made on the constructing thread, so that posting from another thread only copies it.
    juce::WeakReference<ModulatorParams> selfReference;

    JUCE_DECLARE_NON_COPYABLE (ModulatorParams)
};

// Inline: a voice calls it for every destination at every control step.
inline float ModulatorParams::modulateParamWithRoutes (const RoutesView& view, DestinationType destination, float base,
                                                       const float* sourceValues) const noexcept
{
    if (view.routes == nullptr || ! isValidDestination (destination))
        return base;

    float sum = base;
    for (const auto& entry : view.routes->lists[destination])
        sum += sourceValues[entry.source] * entry.amount;

    // A plain two-sided clamp would let NaN through.
    if (! std::isfinite (sum))
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, sum);
}

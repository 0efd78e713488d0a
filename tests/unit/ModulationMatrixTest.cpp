/*
 * Tests the modulation matrix in ModulatorParams, where each source has a ModulationTable of
 * routes. rebuildRoutes compiles those tables into per-destination lists, and modulateParam or
 * modulateParamWithRoutes add source value times amount to a base and then clamp the result. Other
 * tests check the threading rules: tables and SnapshotPublisher publish snapshots that are never
 * changed afterwards, overlapping compiles leave the newest routes published, listeners are called
 * on the message thread, and voices read and drop views without allocating. The last test ties the
 * destination values to the DestinationTypeValues name list.
 */
#include "AllocationCounter.h"
#include "MessageLoop.h"
#include "params/ModulatorParams.h"
#include "shared/ValueLists.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// Source indices as these tests use them: they index both the tables and the Sources array,
// starting at LFO1 = 0 and counting up by one.
enum Source : int
{
    LFO1 = 0,
    LFO2,
    Env1,
    Env2,
    Spray1,
    Spray2,
    Key,
    Vel,
    After,
    ModW,
    MSlide,
    MPress
};

struct Route
{
    int source;
    int destination;
    float amount;
};

using Sources = std::array<float, numModSources>;

// Returns an array with every source at 0 except the listed ones; if a source is listed twice, the
// later pair wins.
Sources sources (std::initializer_list<std::pair<int, float>> set)
{
    Sources values {};
    for (auto [source, value] : set)
        values[(size_t) source] = value;
    return values;
}

// Reads the amounts from the table's current snapshot, in stored order.
std::vector<float> amounts (const ModulationTable& table)
{
    std::vector<float> out;
    for (const auto& e : *table.snapshot())
        out.push_back (e.amount);
    return out;
}
} // namespace

TEST (ModulationMatrix, ModulatedValueIsBasePlusSourceTimesAmountClamped)
{
    struct Case
    {
        const char* what;
        std::vector<Route> routes;
        int destination;
        float base;
        Sources values;
        float wanted;
    };
    // Worked sums: inside the range, 0.5 + 0.8 * 0.25 = 0.7; clamped above, 0.5 + 1 * 0.8 = 1.3,
    // which becomes 1.0; several sources, 0.5 + 0.5 * -0.5 + 1 * 0.25 = 0.5; 0.000002 counts,
    // because 0.5 + 100000 * 0.000002 = 0.7. Clamping applies to real destinations only: None and
    // values above it return the base unchanged, even 1.5 or -3.
    const Case cases[] = {
        { "no route to the destination: the base is clamped", {}, destGain, 1.5f, {}, 1.0f },
        { "clamped above", { { LFO1, destGain, 0.8f } }, destGain, 0.5f, sources ({ { LFO1, 1.0f } }), 1.0f },
        { "clamped below", { { LFO1, destGain, 0.8f } }, destGain, 0.5f, sources ({ { LFO1, -1.0f } }), 0.0f },
        { "inside the range", { { Vel, destPan, 0.25f } }, destPan, 0.5f, sources ({ { Vel, 0.8f } }), 0.7f },
        { "two routes of one source both add",
          { { Env1, destSteps, 0.1f }, { Env1, destSteps, 0.2f } },
          destSteps,
          0.3f,
          sources ({ { Env1, 1.0f } }),
          0.6f },
        { "routes of several sources add",
          { { LFO2, destFilterCutA, -0.5f }, { MPress, destFilterCutA, 0.25f } },
          destFilterCutA,
          0.5f,
          sources ({ { LFO2, 0.5f }, { MPress, 1.0f } }),
          0.5f },
        { "source II destinations are source I + 16",
          { { Key, sourceDestination (1, destWarp), 0.5f } },
          destWarp + 16,
          0.25f,
          sources ({ { Key, 1.0f } }),
          0.75f },
        { "other destinations are unaffected",
          { { LFO1, destGain, 0.8f } },
          destPan,
          0.4f,
          sources ({ { LFO1, 1.0f } }),
          0.4f },
        { "an amount of 0.000001 is left out",
          { { LFO1, destGain, 0.000001f } },
          destGain,
          0.5f,
          sources ({ { LFO1, 100000.0f } }),
          0.5f },
        { "an amount of 0.000002 counts",
          { { LFO1, destGain, 0.000002f } },
          destGain,
          0.5f,
          sources ({ { LFO1, 100000.0f } }),
          0.7f },
        { "None returns the base unchanged",
          { { LFO1, destGain, 0.8f } },
          destNone,
          1.5f,
          sources ({ { LFO1, 1.0f } }),
          1.5f },
        { "any value above None is no destination", {}, 200, -3.0f, {}, -3.0f },
        { "a route to an invalid destination is never compiled",
          { { LFO1, 45, 0.8f } },
          destGain,
          0.5f,
          sources ({ { LFO1, 1.0f } }),
          0.5f },
        { "a NaN source value gives 0, not NaN",
          { { LFO1, destGain, 0.5f } },
          destGain,
          0.5f,
          sources ({ { LFO1, notANumber } }),
          0.0f },
        { "an infinite sum gives 0",
          { { LFO1, destGain, 0.5f } },
          destGain,
          0.5f,
          sources ({ { LFO1, infinity } }),
          0.0f },
        { "non-finite amounts never enter a table",
          { { LFO1, destGain, infinity }, { LFO2, destGain, notANumber } },
          destGain,
          0.5f,
          sources ({ { LFO1, 1.0f }, { LFO2, 1.0f } }),
          0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ModulatorParams mod;
        for (const auto& r : c.routes)
            mod.tables[(size_t) r.source].add ((DestinationType) r.destination, r.amount);
        // Table edits reach the modulation only through this compile.
        mod.rebuildRoutes();

        const auto dest = (DestinationType) c.destination;
        // Both entry points must give the same result: one takes an explicit view, the other reads
        // the current routes itself.
        EXPECT_NEAR (mod.modulateParamWithRoutes (mod.getRoutesView(), dest, c.base, c.values.data()), c.wanted, 1e-6f);
        EXPECT_NEAR (mod.modulateParam (dest, c.base, c.values.data()), c.wanted, 1e-6f);
    }
}

// Before any compile the routes are null, and modulateParam returns the base unclamped (1.5) even
// though a route sits in a table.
TEST (ModulationMatrix, BeforeTheFirstCompileNothingIsModulated)
{
    ModulatorParams mod;
    mod.tables[LFO1].add (destGain, 0.8f);
    const auto values = sources ({ { LFO1, 1.0f } });
    EXPECT_EQ (mod.getRoutesView().routes, nullptr);
    EXPECT_EQ (mod.modulateParam (destGain, 1.5f, values.data()), 1.5f);
    EXPECT_FALSE (mod.hasAnyModFor (destGain));
    EXPECT_EQ (mod.selectedDestination.load(), destNone);
}

TEST (ModulationMatrix, HasAnyModForFollowsTheCompiledRoutes)
{
    ModulatorParams mod;
    mod.tables[Vel].add (destGain, 0.16f);
    // An amount of 0.000001 is not compiled, so destFilterQB reports no modulation; 0.000002 is
    // compiled.
    mod.tables[Key].add (destFilterQB, 0.000001f);
    mod.tables[After].add (destLfoRate2, 0.000002f);
    mod.tables[ModW].add ((DestinationType) numDestinations, 0.5f); // past the last destination
    mod.rebuildRoutes();

    EXPECT_TRUE (mod.hasAnyModFor (destGain));
    EXPECT_FALSE (mod.hasAnyModFor (destPan));
    EXPECT_FALSE (mod.hasAnyModFor (destFilterQB));
    EXPECT_TRUE (mod.hasAnyModFor (destLfoRate2));
    EXPECT_FALSE (mod.hasAnyModFor (destNone));
    EXPECT_EQ (mod.tables[ModW].snapshot()->size(), 1u) << "kept in its table, only not compiled";

    // Removing the table entry leaves the compiled routes unchanged until rebuildRoutes runs
    // again.
    mod.tables[Vel].removeIndex (0);
    EXPECT_TRUE (mod.hasAnyModFor (destGain)) << "until the next compile";
    mod.rebuildRoutes();
    EXPECT_FALSE (mod.hasAnyModFor (destGain));
}

TEST (ModulationMatrix, CompiledListsKeepSourceThenTableOrder)
{
    ModulatorParams mod;
    mod.tables[Spray2].add (destSpeed, 0.5f);
    mod.tables[LFO1].add (destSpeed, 0.1f);
    mod.tables[LFO1].add (destPitch, 0.9f);
    mod.tables[LFO1].add (destSpeed, 0.2f);
    mod.rebuildRoutes();

    // Spray2's route was added first but comes last: lists are ordered by ascending source index,
    // then by order within a table.
    const auto& list = mod.getRoutesView().routes->lists[destSpeed];
    ASSERT_EQ (list.size(), 3u);
    EXPECT_EQ (list[0].source, LFO1);
    EXPECT_EQ (list[0].amount, 0.1f);
    EXPECT_EQ (list[1].source, LFO1);
    EXPECT_EQ (list[1].amount, 0.2f);
    EXPECT_EQ (list[2].source, Spray2);
    // The compiled block must start on a 64-byte boundary.
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (mod.getRoutesView().routes.get()) % 64, 0u);
}

TEST (ModulationTable, EditsPublishNewListsAndOutOfRangeOrNonFiniteEditsPublishNothing)
{
    ModulationTable table;
    table.add (destGain, 0.1f);
    table.add (destPan, 0.2f);
    table.add (destPitch, 0.3f);

    const auto before = table.snapshot();
    // Index 3 is past the three entries, so setValue and removeIndex ignore it; the non-finite
    // edits below are also rejected.
    table.setValue (3, 0.9f);
    table.removeIndex (3);
    table.setValue (1, notANumber);
    table.setValue (1, -infinity);
    table.add (destGain, infinity);
    EXPECT_EQ (table.snapshot(), before) << "the same list, not a copy";

    table.setValue (1, -0.5f);
    EXPECT_EQ (amounts (table), (std::vector<float> { 0.1f, -0.5f, 0.3f }));
    // Each edit publishes a new list, so a snapshot taken earlier still reads 0.2.
    EXPECT_EQ (before->at (1).amount, 0.2f) << "a published list never changes";

    table.removeIndex (0);
    const auto after = table.snapshot();
    ASSERT_EQ (after->size(), 2u);
    EXPECT_EQ ((*after)[0].destination, destPan);
    EXPECT_EQ ((*after)[1].destination, destPitch);

    table.clear();
    EXPECT_TRUE (table.snapshot()->empty());
}

TEST (ModulationTable, ConcurrentWritersLoseNoUpdate)
{
    ModulationTable table;
    // Four writers add 400 routes each at the same time; an add lost in a race would leave fewer
    // than 1600 entries.
    constexpr int writers = 4, perWriter = 400;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back ([&table, w] {
            for (int i = 0; i < perWriter; ++i)
                table.add ((DestinationType) w, (float) i);
        });
    for (auto& t : threads)
        t.join();

    const auto entries = table.snapshot();
    ASSERT_EQ (entries->size(), (size_t) (writers * perWriter));
    std::array<float, writers> next {};
    for (const auto& e : *entries)
    {
        // Each writer uses its own index as the destination and adds amounts 0, 1, 2, and so on,
        // so each destination's amounts must appear in ascending order.
        EXPECT_EQ (e.amount, next[e.destination]) << "each writer's routes in its own order";
        next[e.destination] += 1.0f;
    }
}

// A state restore on the host's thread and an edit on the message thread compile at the
// same time: whatever order they finish in, the routes published last are the newest.
TEST (ModulationMatrix, OverlappingCompilesLeaveTheNewestRoutesPublished)
{
    int stale = 0;
    for (int trial = 0; trial < 200; ++trial)
    {
        ModulatorParams mod;
        // With 100 routes, each compile takes long enough for the two threads to overlap.
        for (int i = 0; i < 100; ++i) // long enough compiles for the two to overlap
            mod.tables[Key].add (destPan, 0.01f);

        std::atomic<int> ready { 0 };
        // Both threads spin until both have arrived, so their edits and compiles start together.
        auto edit = [&mod, &ready] (int source) {
            ready.fetch_add (1);
            while (ready.load() < 2)
                std::this_thread::yield();
            mod.tables[(size_t) source].add (destGain, 0.5f);
            mod.rebuildRoutes();
        };
        std::thread host (edit, Env1);
        edit (Env2);
        host.join();

        // Each thread added one destGain route; fewer than two means a compile that missed the
        // other edit was published last.
        if (mod.getRoutesView().routes->lists[destGain].size() != 2)
            ++stale;
    }
    EXPECT_EQ (stale, 0) << "an older compile was published last";
}

namespace
{
// Records each call and whether it ran on the message thread; the check also fails when no
// MessageManager exists.
struct RoutesCounter : ModulatorParams::RoutesListener
{
    void routesRebuilt() override
    {
        ++calls;
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    }
    int calls = 0;
    bool onMessageThread = false;
};

struct SelectRecorder : ModulatorParams::ModSelectListener
{
    void modDisplayRequested (DestinationType destination, bool show) override
    {
        calls.push_back ({ destination, show });
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    }
    std::vector<std::pair<DestinationType, bool>> calls;
    bool onMessageThread = false;
};
} // namespace

TEST (ModulationMatrix, ListenersHearOfChangesOnTheMessageThreadExactlyOnce)
{
    ModulatorParams mod;
    RoutesCounter routes;
    SelectRecorder select;
    mod.routesListeners.add (&routes);
    mod.modSelectListeners.add (&select);

    // On the message thread: at once.
    mod.rebuildRoutes();
    EXPECT_EQ (routes.calls, 1);
    // On the message thread, displayModSettings calls its listeners at once.
    mod.displayModSettings (destZavrinAB, true);
    ASSERT_EQ (select.calls.size(), 1u);
    EXPECT_EQ (select.calls[0], std::make_pair (destZavrinAB, true));

    // From another thread: later, on the message thread, once per call.
    std::thread other ([&mod] {
        mod.rebuildRoutes();
        mod.displayModSettings (destFilterQA, false);
    });
    other.join();
    // Calls from another thread are only posted, so no listener has run yet.
    EXPECT_EQ (routes.calls, 1);
    EXPECT_EQ (select.calls.size(), 1u);
    // selectedDestination is stored at once, whatever the thread; only the listener call is
    // deferred.
    EXPECT_EQ (mod.selectedDestination.load(), destFilterQA) << "recorded at once";

    runMessageLoop();
    EXPECT_EQ (routes.calls, 2);
    EXPECT_TRUE (routes.onMessageThread);
    ASSERT_EQ (select.calls.size(), 2u);
    EXPECT_EQ (select.calls[1], std::make_pair (destFilterQA, false));
    EXPECT_TRUE (select.onMessageThread);

    // A second run of the loop must not deliver anything again.
    runMessageLoop();
    EXPECT_EQ (routes.calls, 2);
    mod.routesListeners.remove (&routes);
    mod.modSelectListeners.remove (&select);
}

TEST (ModulationMatrix, NotificationsPostedBeforeTheMatrixIsGoneDoNothing)
{
    RoutesCounter routes;
    {
        auto mod = std::make_unique<ModulatorParams>();
        mod->routesListeners.add (&routes);
        // The rebuild posts a notification, and then the matrix is destroyed before the message
        // loop runs; the delivery must not reach the listener.
        std::thread other ([&mod] { mod->rebuildRoutes(); });
        other.join();
    }
    runMessageLoop();
    EXPECT_EQ (routes.calls, 0);
}

// What a voice does at every control tick must neither allocate nor free, also when the
// view it drops holds routes that were replaced meanwhile.
TEST (ModulationMatrix, VoicesReadAndDropViewsWithoutAllocatingOrFreeing)
{
    ModulatorParams mod;
    mod.tables[LFO1].add (destGain, 0.5f);
    mod.rebuildRoutes();
    const auto values = sources ({ { LFO1, 0.5f } });

    // The weak pointer shows when the first compiled block is freed, without keeping it alive.
    std::weak_ptr<const ModulatorParams::CompiledRoutesDense> firstBlock;
    long allocations = -1;
    float result = 0.0f;
    std::thread audio ([&] {
        // Everything from here to count() models one control tick of a voice, and must not
        // allocate.
        AllocationCounter::Scope scope;
        auto view = mod.getRoutesView();
        firstBlock = view.routes;
        result = mod.modulateParamWithRoutes (view, destGain, 0.25f, values.data());
        result += mod.modulateParam (destPan, 0.25f, values.data());
        mod.hasAnyModFor (destGain);
        allocations = scope.count();
    });
    audio.join();
    EXPECT_EQ (allocations, 0);
    // Gain gives 0.25 + 0.5 * 0.5 = 0.5, and destPan has no route so it returns 0.25; together
    // they make 0.75.
    EXPECT_FLOAT_EQ (result, 0.75f);

    // A voice holds the view while the routes are replaced, then drops it.
    auto held = std::make_unique<ModulatorParams::RoutesView> (mod.getRoutesView());
    mod.tables[LFO1].setValue (0, 0.25f);
    mod.rebuildRoutes();
    std::thread dropper ([&held] { held.reset(); });
    dropper.join();
    // Once the voice drops its view, the publisher still retains the old block, so freeing never
    // happens on that thread.
    EXPECT_FALSE (firstBlock.expired()) << "the audio side never drops the last reference";

    // The next compile frees the retained block, and nothing is left retained.
    mod.rebuildRoutes();
    EXPECT_TRUE (firstBlock.expired()) << "freed by the next compile, off the audio thread";
    EXPECT_EQ (mod.routes.numRetained(), 0u);
}

TEST (SnapshotPublisher, ReadersAlwaysSeeWholeSnapshotsWhileWritersReplaceThem)
{
    struct Pair
    {
        int a, b;
    };
    SnapshotPublisher<Pair> publisher;
    // acquire returns null until the first publish.
    EXPECT_EQ (publisher.acquire(), nullptr);
    publisher.publish (std::make_shared<Pair> (Pair { 0, 0 }));

    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 }, reads { 0 };
    std::thread reader ([&] {
        while (! stop.load())
        {
            auto s = publisher.acquire();
            // Each snapshot is published with a equal to b, so a mismatch means a half-written
            // snapshot was read.
            if (s == nullptr || s->a != s->b)
                ++torn;
            ++reads;
        }
    });
    // Waits on the clock, not on a count, for the reader: a busy machine can starve it.
    int last = 0;
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 60000;
    // The writer publishes at least 3000 times, then keeps going until the reader has read 3000
    // times or 60 seconds have passed.
    while (last < 3000 || (reads.load() < 3000 && juce::Time::getMillisecondCounter() < giveUpAt))
    {
        ++last;
        publisher.publish (std::make_shared<Pair> (Pair { last, last }));
    }
    stop = true;
    reader.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_GE (reads.load(), 3000);
    EXPECT_EQ (publisher.acquire()->a, last);
    // After the reader stops, the publisher retains at most one old snapshot.
    EXPECT_LE (publisher.numRetained(), 1u);
}

TEST (ModulationMatrix, DestinationNamesFollowTheDestinationValues)
{
    // One name per destination, then "None": a missing or extra name is named by its place.
    const auto& names = Constants::DestinationTypeValues;
    // Every destination below numDestinations needs its own name, and that name must not be
    // "None".
    for (int d = 0; d < numDestinations; ++d)
        if (d >= names.size() || names[d] == "None")
            ADD_FAILURE() << "destination " << d << " has no name in DestinationTypeValues (shared/ValueLists.cpp)";
    // Index numDestinations holds "None", so any name after it is extra.
    for (int d = numDestinations + 1; d < names.size(); ++d)
        ADD_FAILURE() << "DestinationTypeValues has \"" << names[d] << "\" at " << d << ", past the last destination";
    EXPECT_EQ (names[destNone].toStdString(), "None") << "the name after the last destination";

    // A source's destination is named "<Name> I" for source I and "<Name> II" for source II.
    for (const auto& [d, parameterStem] : sourceDestinations)
    {
        const auto first = names[sourceDestination (0, d)];
        const auto second = names[sourceDestination (1, d)];
        EXPECT_TRUE (first.endsWith (" I") && second == first + "I")
            << "destinations " << (int) sourceDestination (0, d) << " and " << (int) sourceDestination (1, d)
            << " are named \"" << first << "\" and \"" << second << "\", not \"<Name> I\" and \"<Name> II\"";
    }

    EXPECT_EQ (names[destGain], "Gain I");
    EXPECT_EQ (names[sourceDestination (1, destAutoRate)], "Auto Rate II");
    EXPECT_EQ (names[destFilterCutA], "Filter Cut A");
    EXPECT_EQ (names[destZavrinBA], "Zavrin BA");
    EXPECT_EQ (names[destLfoRate2], "LFO Rate 2");
}

#include "params/CallbackParameters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
juce::ParameterID pid (const char* id)
{
    return { id, 1 };
}
} // namespace

TEST (CallbackParameters, ListCallbacksRunNewestFirstAndRemoversEraseExactlyTheirEntry)
{
    CallbackParameterFloat<true, false> p (pid ("p"), "P", { 0.0f, 1.0f }, 0.5f);
    std::vector<char> calls;
    p.setValueNotifyingHost (0.2f); // no entries: nothing to call, nothing breaks

    auto removeA = p.addCallback ([&] (float) { calls.push_back ('A'); });
    auto removeB = p.addCallback ([&] (float) { calls.push_back ('B'); });
    p.setValueNotifyingHost (0.3f);
    EXPECT_EQ (calls, (std::vector<char> { 'B', 'A' }));

    calls.clear();
    removeA();
    p.setValueNotifyingHost (0.4f);
    EXPECT_EQ (calls, (std::vector<char> { 'B' }));

    calls.clear();
    removeB();
    p.setValueNotifyingHost (0.5f);
    EXPECT_TRUE (calls.empty());
}

TEST (CallbackParameters, TransformRunsOncePerChangeAndEveryEntrySeesItsResult)
{
    int transforms = 0;
    CallbackParameterInt<true, true> step (pid ("waveStep_I"), "Steps I", 0, 24, 0, {}, [&] (int v) {
        ++transforms;
        return 25 - v;
    });
    std::vector<int> seen;
    auto r1 = step.addCallback ([&] (int v) { seen.push_back (v); });
    auto r2 = step.addCallback ([&] (int v) { seen.push_back (v); });
    step.setValueNotifyingHost (step.convertTo0to1 (5));
    EXPECT_EQ (transforms, 1);
    EXPECT_EQ (seen, (std::vector<int> { 20, 20 }));

    // Setting the same value again still calls: the classes compare nothing.
    step.setValueNotifyingHost (step.convertTo0to1 (5));
    EXPECT_EQ (transforms, 2);
    EXPECT_EQ (seen.size(), 4u);
    r1();
    r2();
}

TEST (CallbackParameters, SingleCallbacksAndTransformSwitch)
{
    // Transform false: the plain value is passed even though a transform exists.
    float received = -1.0f;
    CallbackParameterFloat<false, false> plain (pid ("a"), "A", { 0.0f, 10.0f }, 1.0f, {},
                                                [] (float v) { return v * 100.0f; });
    plain.callback = [&] (float v) { received = v; };
    plain.setValueNotifyingHost (plain.convertTo0to1 (4.0f));
    EXPECT_FLOAT_EQ (received, 4.0f);

    CallbackParameterFloat<false, true> mapped (pid ("b"), "B", { 0.0f, 10.0f }, 1.0f, {},
                                                [] (float v) { return v * 100.0f; });
    mapped.callback = [&] (float v) { received = v; };
    mapped.setValueNotifyingHost (mapped.convertTo0to1 (4.0f));
    EXPECT_FLOAT_EQ (received, 400.0f);

    bool flag = false;
    CallbackParameterBool<false> toggle (pid ("c"), "C", false);
    toggle.callback = [&] (bool v) { flag = v; };
    toggle.setValueNotifyingHost (1.0f);
    EXPECT_TRUE (flag);
}

TEST (CallbackParameters, ChoiceWithoutCallbackIgnoresChangesAndWithOneReceivesTheIndex)
{
    CallbackParameterChoice<false> choice (pid ("d"), "D", { "x", "y", "z" }, 0);
    choice.setValueNotifyingHost (choice.convertTo0to1 (2)); // no callback: nothing happens
    EXPECT_EQ (choice.getIndex(), 2);

    int index = -1;
    choice.callback = [&] (int i) { index = i; };
    choice.setValueNotifyingHost (choice.convertTo0to1 (1));
    EXPECT_EQ (index, 1);

    CallbackParameterChoice<true> multi (pid ("e"), "E", { "x", "y", "z" }, 0);
    std::vector<int> seen;
    auto r = multi.addCallback ([&] (int i) { seen.push_back (i); });
    multi.setValueNotifyingHost (multi.convertTo0to1 (2));
    EXPECT_EQ (seen, (std::vector<int> { 2 }));
    r();
}

// Panels subscribe and unsubscribe on the message thread while the host changes the
// parameter on its own thread: the walk must never meet an entry that is being freed.
TEST (CallbackParameters, ConcurrentAddAndRemoveWhileAnotherThreadChangesTheValue)
{
    CallbackParameterFloat<true, false> p (pid ("f"), "F", { 0.0f, 1.0f }, 0.0f);
    std::atomic<bool> stop { false };
    std::atomic<long> calls { 0 };
    auto keep = p.addCallback ([&] (float) { calls.fetch_add (1); });

    std::thread host ([&] {
        float v = 0.0f;
        while (! stop.load())
        {
            v = v > 0.9f ? 0.0f : v + 0.01f;
            p.setValueNotifyingHost (v);
        }
    });

    // Let the host thread get going first, so that the adds and removes below really overlap
    // its value changes (on a busy machine it may otherwise start only after the last round).
    while (calls.load() == 0)
        std::this_thread::yield();

    for (int round = 0; round < 3000; ++round)
    {
        auto counter = std::make_shared<std::atomic<int>> (0);
        auto remove = p.addCallback ([counter] (float) { counter->fetch_add (1); });
        if (round % 3 == 0)
            std::this_thread::yield();
        remove();
    }
    stop = true;
    host.join();
    keep();
    EXPECT_GT (calls.load(), 0);
    EXPECT_TRUE (p.callbacks.isEmpty());
}

#include "shared/MessageLoopTicker.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

// Ticks come on the message thread at about the period while the loop runs, and none once
// stopped; a tick may stop its own ticker.
TEST (MessageLoopTicker, TicksOnTheMessageThreadUntilStopped)
{
    int ticks = 0;
    bool offMessageThread = false;
    MessageLoopTicker ticker ([&] {
        ++ticks;
        offMessageThread |= ! juce::MessageManager::existsAndIsCurrentThread();
    });
    constexpr int periodMs = 20;
    ticker.start (periodMs);
    EXPECT_EQ (ticker.getInterval(), periodMs);
    constexpr int runMs = 400;
    runMessageLoop (runMs);
    // Only an upper bound on the count: a loaded machine delivers fewer, never more.
    EXPECT_GT (ticks, 0);
    EXPECT_LE (ticks, runMs / periodMs + 1);
    EXPECT_FALSE (offMessageThread);

    ticker.stop();
    EXPECT_FALSE (ticker.isRunning());
    const int ticksWhenStopped = ticks;
    runMessageLoop (5 * periodMs);
    EXPECT_EQ (ticks, ticksWhenStopped);

    MessageLoopTicker once ([&] { ++ticks; });
    MessageLoopTicker* self = &once;
    MessageLoopTicker stopsItself ([&] { self->stop(); });
    once.start (periodMs);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ticks > ticksWhenStopped; }));
    once.stop();
    self = &stopsItself;
    stopsItself.start (periodMs);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! stopsItself.isRunning(); }));
}

// A message thread held up for many periods gets one tick for all it missed, and the loop
// does not spin on the expired timer.
TEST (MessageLoopTicker, TicksMissedWhileTheThreadWasBusyComeAsOne)
{
    int ticks = 0;
    MessageLoopTicker ticker ([&] { ++ticks; });
    constexpr int periodMs = 5, busyMs = 200;
    ticker.start (periodMs);
    std::this_thread::sleep_for (std::chrono::milliseconds (busyMs));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    EXPECT_GE (ticks, 1);
    EXPECT_LE (ticks, 2) << "each missed period ticked";
    ticker.stop();
}

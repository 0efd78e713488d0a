#include "shared/ClockedTimer.h"
#include "shared/EditorClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// The clock's time, moved by the tests.
double fakeNowMs = 0.0;

struct RecordingTimer : ClockedTimer
{
    explicit RecordingTimer (EditorClock& editorClock) : ClockedTimer (editorClock) {}
    void timerCallback() override
    {
        calls.push_back (fakeNowMs);
        if (onCall)
            onCall();
    }
    std::vector<double> calls;
    std::function<void()> onCall;
};

struct EditorClockTest : ::testing::Test
{
    EditorClockTest()
    {
        fakeNowMs = 0.0;
        clock.setMillisecondSource ([] () noexcept { return fakeNowMs; });
    }

    // Ticks as the ticker would, every tickMs plus the given lateness.
    void runFor (double ms, const std::function<double (int)>& lateness = [] (int) { return 0.0; })
    {
        const double end = fakeNowMs + ms;
        for (int tick = 0; fakeNowMs < end; ++tick)
        {
            fakeNowMs += clock.getTickInterval() + lateness (tick);
            clock.runTick();
        }
    }

    EditorClock clock;
};
} // namespace

// The editor's periods (view poll, lights' chase and idle poll, keep-alive tick, help line,
// presets) on one clock: each keeps its own rate, within a tick of its own period per call.
TEST_F (EditorClockTest, EveryTimerKeepsItsOwnRateOnTheSharedTicks)
{
    const std::vector<int> periods { 16, 33, 50, 66, 35, 100, 200 };
    std::vector<std::unique_ptr<RecordingTimer>> timers;
    for (const int period : periods)
    {
        timers.push_back (std::make_unique<RecordingTimer> (clock));
        timers.back()->startTimer (period);
    }
    ASSERT_EQ (clock.getTickInterval(), 16);

    constexpr double runMs = 10000.0;
    runFor (runMs);
    for (size_t i = 0; i < periods.size(); ++i)
    {
        const auto& calls = timers[i]->calls;
        const double period = periods[i];
        SCOPED_TRACE (testing::Message() << "period " << period << " ms");
        EXPECT_NEAR ((double) calls.size(), runMs / period, 1.0);
        for (size_t c = 1; c < calls.size(); ++c)
        {
            EXPECT_GT (calls[c] - calls[c - 1], period - clock.getTickInterval());
            EXPECT_LT (calls[c] - calls[c - 1], period + clock.getTickInterval());
        }
    }

    // Late ticks, as a busy message thread delivers them: the rates hold over time.
    for (auto& timer : timers)
        timer->calls.clear();
    runFor (runMs, [] (int tick) { return (double) (tick % 4); });
    for (size_t i = 1; i < periods.size(); ++i)
        EXPECT_NEAR ((double) timers[i]->calls.size(), runMs / periods[i], 1.0) << "period " << periods[i];
}

TEST_F (EditorClockTest, TicksAtTheShortestRunningPeriodAndStopsWithTheLastTimer)
{
    RecordingTimer slow (clock), fast (clock);
    slow.startTimerHz (10);
    EXPECT_EQ (clock.getTickInterval(), 100);
    fast.startTimerHz (60);
    EXPECT_EQ (fast.getTimerInterval(), 16) << "rounded to whole milliseconds";
    EXPECT_EQ (clock.getTickInterval(), 16);
    fast.stopTimer();
    EXPECT_EQ (clock.getTickInterval(), 100);
    slow.stopTimer();
    EXPECT_EQ (clock.getTickInterval(), 0);
    EXPECT_FALSE (slow.isTimerRunning());
}

// A call may stop, restart or start timers, itself included, as the lights do when they
// change their rate; a stopped timer is not called again, even later in the same tick.
TEST_F (EditorClockTest, TimersStartAndStopFromInsideATick)
{
    RecordingTimer first (clock), second (clock), third (clock);
    auto later = std::make_unique<RecordingTimer> (clock);
    first.startTimer (20);
    second.startTimer (20);
    first.onCall = [&] {
        second.stopTimer();
        later.reset();
        first.startTimer (40); // its new period, from now
        third.startTimer (20);
    };
    later->startTimer (20);
    runFor (20);
    EXPECT_EQ (first.calls.size(), 1u);
    EXPECT_TRUE (second.calls.empty());
    EXPECT_TRUE (third.calls.empty()) << "a timer started in a tick waits for its period";
    EXPECT_EQ (clock.getTickInterval(), 20);

    first.onCall = nullptr;
    runFor (80);
    EXPECT_EQ (first.calls.size(), 3u);
    EXPECT_EQ (third.calls.size(), 4u);
    EXPECT_TRUE (second.calls.empty());
}

// A window's vertical blanks at 100 per second drive the clock: the ticker only
// watches, the timers keep their rates, and when the blanks stop the ticker ticks
// at the shortest period again.
TEST_F (EditorClockTest, TheDisplaysTicksDriveTheClockWhileTheyCome)
{
    const std::vector<int> periods { 16, 33, 100 };
    std::vector<std::unique_ptr<RecordingTimer>> timers;
    for (const int period : periods)
    {
        timers.push_back (std::make_unique<RecordingTimer> (clock));
        timers.back()->startTimer (period);
    }
    constexpr double blankMs = 10.0, runMs = 5000.0;
    for (double end = fakeNowMs + runMs; fakeNowMs < end;)
    {
        fakeNowMs += blankMs;
        clock.displayTick();
    }
    EXPECT_TRUE (clock.isDrivenByDisplay());
    EXPECT_GT (clock.getTimerInterval(), clock.getTickInterval()) << "the ticker still ticks at the clock's rate";
    for (size_t i = 0; i < periods.size(); ++i)
        EXPECT_NEAR ((double) timers[i]->calls.size(), runMs / periods[i], 1.0) << "period " << periods[i];

    // A watch tick while the blanks come runs nothing.
    const auto callsBefore = timers[0]->calls.size();
    fakeNowMs += 1.0;
    clock.timerTick();
    EXPECT_EQ (timers[0]->calls.size(), callsBefore);

    // The window closed: the next watch tick finds the blanks gone and ticks again.
    fakeNowMs += 100.0;
    clock.timerTick();
    EXPECT_FALSE (clock.isDrivenByDisplay());
    EXPECT_EQ (clock.getTimerInterval(), 16);
    EXPECT_EQ (timers[0]->calls.size(), callsBefore + 1);

    // Blanks slower than the shortest period do not drive it.
    for (int blank = 0; blank < 10; ++blank)
    {
        fakeNowMs += 33.0;
        clock.displayTick();
    }
    EXPECT_FALSE (clock.isDrivenByDisplay());
    EXPECT_EQ (clock.getTimerInterval(), 16);
}

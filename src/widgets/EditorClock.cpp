#include "widgets/EditorClock.h"

#include "shared/MessageThread.h"
#include "widgets/ClockedTimer.h"

#include <algorithm>

namespace
{
constexpr auto messageThreadOnly = "message thread only";
} // namespace

EditorClock::~EditorClock()
{
    ticker.stopTimer();
}

EditorClock& EditorClock::shared()
{
    static EditorClock clock;
    return clock;
}

void EditorClock::add (ClockedTimer& timer)
{
    QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), messageThreadOnly);
    if (std::find (running.begin(), running.end(), &timer) == running.end())
        running.push_back (&timer);
    followShortestPeriod();
}

void EditorClock::remove (ClockedTimer& timer)
{
    QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), messageThreadOnly);
    const auto found = std::find (running.begin(), running.end(), &timer);
    if (found == running.end())
        return;
    // A tick under way walks the list by index: it only skips the empty place.
    if (ticking)
        *found = nullptr;
    else
        running.erase (found);
    followShortestPeriod();
}

void EditorClock::runTick()
{
    QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), messageThreadOnly);
    MessageThread::noteIfCurrent();
    const double time = now();
    const double halfTick = 0.5 * tickMs;
    ticking = true;
    // By index: a call may start or stop timers, this one included.
    for (size_t i = 0; i < running.size(); ++i)
    {
        auto* timer = running[i];
        if (timer == nullptr || time < timer->dueMs - halfTick)
            continue;
        timer->dueMs += timer->periodMs;
        // Behind by a whole period (a long message, a paused loop): it goes on from now,
        // without calls to catch up.
        if (timer->dueMs <= time)
            timer->dueMs = time + timer->periodMs;
        timer->timerCallback();
    }
    ticking = false;
    running.erase (std::remove (running.begin(), running.end(), nullptr), running.end());
}

void EditorClock::followShortestPeriod()
{
    int shortest = 0;
    for (const auto* timer : running)
        if (timer != nullptr && (shortest == 0 || timer->periodMs < shortest))
            shortest = timer->periodMs;
    if (shortest == tickMs)
        return;
    tickMs = shortest;
    if (shortest > 0)
        ticker.startTimer (shortest);
    else
        ticker.stopTimer();
}

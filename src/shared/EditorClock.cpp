#include "shared/EditorClock.h"

#include "shared/ClockedTimer.h"
#include "shared/MessageThread.h"

#include <algorithm>

namespace
{
constexpr auto messageThreadOnly = "message thread only";
// The display's ticks drive the clock while the last came at most this long ago.
constexpr double displayTimeoutMs = 50.0;
// Meanwhile the ticker looks this often whether they still come.
constexpr int displayWatchMs = 100;
// A display tick may come this much later than the shortest period and still serve it
// (the framework rounds a rate to whole milliseconds).
constexpr double displayLatenessMs = 1.5;
} // namespace

EditorClock::~EditorClock()
{
    ticker.stop();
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
    // A call that runs the message loop (a modal dialog) must not tick the clock again inside.
    if (ticking)
        return;
    MessageThread::noteIfCurrent();
    const double time = now();
    const double halfTick = 0.5 * (displayIntervalMs > 0.0 ? std::min ((double) tickMs, displayIntervalMs) : tickMs);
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

void EditorClock::displayTick()
{
    QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), messageThreadOnly);
    const double time = now();
    const double since = time - lastDisplayTickMs;
    displayIntervalMs = since < displayTimeoutMs ? since : 0.0;
    lastDisplayTickMs = time;
    setTimerPeriod();
    runTick();
}

void EditorClock::timerTick()
{
    setTimerPeriod();
    if (! isDrivenByDisplay())
        runTick();
}

bool EditorClock::isDrivenByDisplay() const noexcept
{
    return displayIntervalMs > 0.0 && now() - lastDisplayTickMs < displayTimeoutMs
           && displayIntervalMs <= tickMs + displayLatenessMs;
}

void EditorClock::followShortestPeriod()
{
    int shortest = 0;
    for (const auto* timer : running)
        if (timer != nullptr && (shortest == 0 || timer->periodMs < shortest))
            shortest = timer->periodMs;
    tickMs = shortest;
    setTimerPeriod();
}

void EditorClock::setTimerPeriod()
{
    const int period = tickMs > 0 && isDrivenByDisplay() ? std::max (displayWatchMs, tickMs) : tickMs;
    if (period != ticker.getInterval())
        ticker.start (period);
}

#pragma once

#include "shared/MessageLoopTicker.h"

#include <juce_events/juce_events.h>

#include <vector>

class ClockedTimer;

// One clock for the periodic timers of every open editor. Each framework timer wakes the
// message thread on its own, and the editor's timers (the lights' chase, the wave view's
// frame poll, the help line, the keep-alive tick) ran out of step: a wake-up each. This
// clock runs one ticker (MessageLoopTicker, which wakes the message thread without the
// framework's timer thread) at the shortest period that any of its timers asks for
// and calls each of them on the tick nearest its own due time. A timer's due times step
// by its own period, not from the tick that ran it, so its rate over time stays its own
// while a single call may come up to half a tick early or late.
//
// An open editor's window also ticks the clock on each vertical blank of its display, just
// before the window paints what was asked: while those ticks come at least as often as the
// clock needs, the ticker only watches that they keep coming, and the message thread wakes
// once per frame for both. The window's vertical blanks pause while it has nothing to
// repaint; the ticker then ticks the clock again. Message thread.
class EditorClock
{
public:
    // Milliseconds from any fixed start; the tests drive the clock by hand with their own.
    using MillisecondSource = double (*)() noexcept;

    EditorClock() = default;
    ~EditorClock();

    // The clock of the process, which every ClockedTimer uses unless given another.
    static EditorClock& shared();

    // A timer's start, stop and change of period; its due time is already set.
    void add (ClockedTimer& timer);
    void remove (ClockedTimer& timer);

    // Calls every timer that is due at the current time, as the ticker does on each tick.
    void runTick();
    // A vertical blank of a display showing an editor: a tick, timed.
    void displayTick();
    // The ticker's tick: a tick unless the display's ticks drive the clock.
    void timerTick();
    // Whether the display's ticks came lately, and often enough for the shortest period.
    bool isDrivenByDisplay() const noexcept;

    double now() const noexcept { return millisecondSource(); }
    void setMillisecondSource (MillisecondSource source) noexcept { millisecondSource = source; }

    // The shortest running period; 0 while no timer runs.
    int getTickInterval() const noexcept { return tickMs; }
    // The ticker's period: the shortest running one, or the watch's.
    int getTimerInterval() const noexcept { return ticker.getInterval(); }

private:
    // Sets the ticker to the shortest running period, or stops it.
    void followShortestPeriod();
    // Runs the ticker at the shortest period, or as the watch over the display.
    void setTimerPeriod();

    std::vector<ClockedTimer*> running; // a stopped one is left as null during a tick
    bool ticking = false;
    int tickMs = 0;
    double lastDisplayTickMs = 0.0;
    double displayIntervalMs = 0.0; // between the last two display ticks; 0 before two came
    MillisecondSource millisecondSource = [] () noexcept { return juce::Time::getMillisecondCounterHiRes(); };
    MessageLoopTicker ticker { [this] { timerTick(); } };

    JUCE_DECLARE_NON_COPYABLE (EditorClock)
};

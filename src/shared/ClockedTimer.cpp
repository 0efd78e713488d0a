/*
 * Keeps a timer's period and next due time, which its EditorClock reads to decide when to call
 * timerCallback, and enters or leaves that clock on start and stop.
 */
#include "shared/ClockedTimer.h"

#include "shared/EditorClock.h"

ClockedTimer::ClockedTimer (EditorClock& editorClock) : clock (editorClock) {}

ClockedTimer::ClockedTimer() : ClockedTimer (EditorClock::shared()) {}

ClockedTimer::~ClockedTimer()
{
    stopTimer();
}

void ClockedTimer::startTimer (int newPeriodMs)
{
    if (newPeriodMs <= 0)
    {
        stopTimer();
        return;
    }
    periodMs = newPeriodMs;
    dueMs = clock.now() + newPeriodMs;
    // Restarting a running timer only moves its due time: add keeps one entry per timer and
    // recomputes the clock's tick.
    clock.add (*this);
}

void ClockedTimer::startTimerHz (int timesPerSecond)
{
    // The framework timer's rounding, so that a period reads as it did there.
    startTimer (timesPerSecond > 0 ? 1000 / timesPerSecond : 0);
}

void ClockedTimer::stopTimer()
{
    if (periodMs == 0)
        return;
    periodMs = 0;
    clock.remove (*this);
}

#pragma once

#include <juce_events/juce_events.h>

class EditorClock;

// A periodic timer of an editor, used as the framework's Timer is, whose ticks come from the
// editor clock that all open editors share (see EditorClock): timers that tick together wake
// the message thread once. Message thread.
class ClockedTimer
{
public:
    explicit ClockedTimer (EditorClock& clock);
    ClockedTimer();
    virtual ~ClockedTimer();

    virtual void timerCallback() = 0;

    // The first call comes one period from now, then one every period.
    void startTimer (int periodMs);
    void startTimerHz (int timesPerSecond);
    void stopTimer();

    bool isTimerRunning() const noexcept { return periodMs > 0; }
    // The period in milliseconds; 0 while stopped.
    int getTimerInterval() const noexcept { return periodMs; }

private:
    friend class EditorClock;

    EditorClock& clock;
    int periodMs = 0;
    double dueMs = 0.0; // on the clock's time

    JUCE_DECLARE_NON_COPYABLE (ClockedTimer)
};

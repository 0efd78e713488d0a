#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

// Tells whether the calling thread is the message thread by comparing thread ids only, so
// that any thread, the audio thread included, can ask without a lock (the message
// manager's own check locks a mutex). It knows the message thread once the owner noted it
// there: at construction on that thread, or from code that runs only there.
class MessageThreadId
{
public:
    // Notes the calling thread if it is the message thread. Not for the audio thread.
    void noteIfMessageThread();

    // Notes the calling thread, which must be the message thread (a timer's tick, a
    // posted call). Following it there keeps up with a host that moves it.
    void noteCurrentThread() noexcept;

    bool isCurrentThread() const noexcept;

private:
    std::atomic<juce::Thread::ThreadID> id { nullptr };
};

// Stops the timer so that none of its ticks is under way on return. A plug-in host may
// destroy a timer's owner on its own thread while the message thread is inside the tick;
// there this waits until the message thread is between two messages, so that thread must
// keep running.
void stopTimerWaitingForTick (juce::Timer& timer);

#pragma once

#include "shared/ThreadChecks.h"

#include <juce_events/juce_events.h>

// Tells whether the calling thread is the message thread by comparing thread ids only, so
// that any thread, the audio thread included, can ask without a lock. It knows the message
// thread once the owner noted it there: at construction on that thread, or from code that
// runs only there (a timer's tick, a posted call: following it there keeps up with a host
// that moves it).
class MessageThreadId : public CachedThreadId
{
public:
    // Notes the calling thread if it is the message thread. Not for the audio thread.
    void noteIfMessageThread();
};

// Stops the timer so that none of its ticks is under way on return. A plug-in host may
// destroy a timer's owner on its own thread while the message thread is inside the tick;
// there this waits until the message thread is between two messages, so that thread must
// keep running.
void stopTimerWaitingForTick (juce::Timer& timer);

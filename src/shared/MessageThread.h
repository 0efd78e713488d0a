#pragma once

#include "shared/ThreadChecks.h"

#include <juce_events/juce_events.h>

// Which thread is the framework's message thread now. It is not one thread for the
// process's life: an LV2 host's GUI thread takes the role while an editor is open, and the
// framework's own thread takes it back when the editor closes. The framework's own answer
// takes a lock, which the audio thread must not wait on; so one id cached for the whole
// process (every plug-in instance shares the one message manager) answers "no" to every
// thread it does not name, without a lock, and a "yes" is confirmed with the framework and
// the cache cleared when they disagree. A stale cache can thus only say "no" to the real
// message thread, which then posts what it could have run at once: never the reverse.
namespace MessageThread
{
// Any thread, the audio thread included: true only while the calling thread is the
// message thread. Code that runs now or posts runs now only on a "yes".
bool isCurrent() noexcept;

// Notes the calling thread in the cache if the framework names it the message thread now
// (and clears a cache that names this thread wrongly). For code that usually runs there,
// a timer's tick or a posted call, so that the cache follows a host that moves the thread.
// Not for the audio thread: it asks the framework.
void noteIfCurrent() noexcept;

// For thread rules ("message thread only"): the framework's answer at this moment, or true
// when there is no message manager at all (code driven alone). Asks the framework: for
// checks of code that may not run on the audio thread in the first place.
bool isCurrentOrAbsent() noexcept;
} // namespace MessageThread

// Stops the timer so that none of its ticks is under way on return. A plug-in host may
// destroy a timer's owner on its own thread while the message thread is inside the tick;
// there this waits until the message thread is between two messages (see MessageThreadHold).
void stopTimerWaitingForTick (juce::Timer& timer);

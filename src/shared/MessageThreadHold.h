#pragma once

#include <juce_events/juce_events.h>

#include <optional>

// Keeps the framework's message thread between two messages from hold() until this object
// goes: meanwhile no timer ticks, no async update and no posted call runs, the framework's
// own included (the value-tree state is a timer that starts itself again from its tick).
//
// For an owner that a plug-in host may destroy on any thread: it holds first thing in its
// destructor and declares this before every member the message thread can reach, so that
// all of them go while it holds. The thread that holds must not keep anything the message
// thread may be waiting for, and the message thread must be running (the LV2 wrapper's own
// thread, or a host's GUI thread while an editor is open).
class MessageThreadHold
{
public:
    MessageThreadHold() = default;

    // Waits until the message under way has finished. On the message thread itself, and
    // without a message manager, nothing can run meanwhile and nothing is waited for.
    void hold();

private:
    std::optional<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
};

#pragma once

#include <juce_events/juce_events.h>

#include <mutex>
#include <optional>

// Keeps the framework's message thread between two messages from hold() until release() or
// until this object goes: meanwhile no timer ticks, no async update and no posted call runs,
// the framework's own included (the value-tree state is a timer that starts itself from its
// constructor, before its tables are filled, and again from its tick).
//
// For an owner that a plug-in host may make and destroy on any thread: it holds while it is
// made, until it is whole, and first thing in its destructor, and declares this before every
// member the message thread can reach, so that all of them are made and go while it holds.
// The thread that holds must not keep anything the message thread may be waiting for.
//
// Where the message loop is one this program runs itself (LoopTurn), holding waits only for
// the message under way: never for the loop to come round, which a host's GUI thread that runs
// it only inside an editor's idle call may not do while it waits for the very thread that
// holds. Elsewhere (the standalone program, tests) it asks the framework for its lock, which
// the message thread grants between two messages, so that thread must keep running.
class MessageThreadHold
{
public:
    MessageThreadHold() = default;

    struct HoldNow
    {};
    static constexpr HoldNow holdNow {};
    // Holds at once (see hold()).
    explicit MessageThreadHold (HoldNow) { hold(); }

    // Waits until the message under way has finished. On the message thread itself, and
    // without a message manager, nothing can run meanwhile and nothing is waited for.
    void hold();
    // Lets the message thread run messages again.
    void release();

    // Taken by a message loop of this program around each message it runs (or each step that
    // may run one): a thread that holds waits for the turn under way to end and keeps the next
    // from starting.
    class LoopTurn
    {
    public:
        LoopTurn();
        ~LoopTurn();

    private:
        JUCE_DECLARE_NON_COPYABLE (LoopTurn)
    };

    // Owned by such a loop for as long as it may run messages: meanwhile, holds in this process
    // keep its turns out instead of asking for the framework's lock.
    class TurnTakingLoop
    {
    public:
        TurnTakingLoop() noexcept;
        ~TurnTakingLoop();

    private:
        JUCE_DECLARE_NON_COPYABLE (TurnTakingLoop)
    };

private:
    std::unique_lock<std::recursive_mutex> turnsKeptOut;
    std::optional<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
};

/*
 * A hold takes one of two locks, chosen when it starts. While any TurnTakingLoop exists, it locks
 * the process-wide recursive mutex that each LoopTurn holds around a message. Otherwise it takes
 * the framework's MessageManagerLock. release gives back whichever of the two was taken.
 */
#include "shared/MessageThreadHold.h"

#include <atomic>

namespace
{
// Recursive: a message may run a loop of its own inside its turn.
std::recursive_mutex& loopTurns()
{
    static std::recursive_mutex turns;
    return turns;
}

std::atomic<int> turnTakingLoops { 0 };
} // namespace

void MessageThreadHold::hold()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // A second hold on the same object does nothing, and nothing is taken on the message thread or
    // without a manager.
    if (turnsKeptOut.owns_lock() || lock.has_value() || messageManager == nullptr
        || messageManager->isThisTheMessageThread())
        return;

    if (turnTakingLoops.load() > 0)
        turnsKeptOut = std::unique_lock (loopTurns());
    else
        lock.emplace();
}

void MessageThreadHold::release()
{
    if (turnsKeptOut.owns_lock())
        turnsKeptOut.unlock();
    lock.reset();
}

MessageThreadHold::LoopTurn::LoopTurn()
{
    loopTurns().lock();
}

MessageThreadHold::LoopTurn::~LoopTurn()
{
    loopTurns().unlock();
}

MessageThreadHold::TurnTakingLoop::TurnTakingLoop() noexcept
{
    ++turnTakingLoops;
}

MessageThreadHold::TurnTakingLoop::~TurnTakingLoop()
{
    --turnTakingLoops;
}

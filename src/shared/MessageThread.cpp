#include "shared/MessageThread.h"

#include "shared/MessageThreadHold.h"

#include <atomic>

namespace
{
// The thread last seen to be the message thread; null when none was seen or the one seen
// lost the role.
std::atomic<juce::Thread::ThreadID> cachedMessageThread { nullptr };

bool frameworkSaysCurrent() noexcept
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

void forget (juce::Thread::ThreadID thread) noexcept
{
    // Only this thread's own entry: another thread may have noted itself meanwhile.
    cachedMessageThread.compare_exchange_strong (thread, nullptr);
}
} // namespace

bool MessageThread::isCurrent() noexcept
{
    const auto self = juce::Thread::getCurrentThreadId();
    if (cachedMessageThread.load() != self)
        return false;

    if (frameworkSaysCurrent())
        return true;

    forget (self);
    return false;
}

void MessageThread::noteIfCurrent() noexcept
{
    const auto self = juce::Thread::getCurrentThreadId();
    if (frameworkSaysCurrent())
        cachedMessageThread.store (self);
    else
        forget (self);
}

bool MessageThread::isCurrentOrAbsent() noexcept
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}

void stopTimerWaitingForTick (juce::Timer& timer)
{
    // Ticks run inside messages: while the message thread is held, none is running.
    const MessageThreadHold ticksKeptOut (MessageThreadHold::holdNow);
    timer.stopTimer();
}

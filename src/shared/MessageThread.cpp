#include "shared/MessageThread.h"

void MessageThreadId::noteIfMessageThread()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        noteCurrentThread();
}

void stopTimerWaitingForTick (juce::Timer& timer)
{
    // Ticks run inside messages: holding the message manager's lock means none is running.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && ! messageManager->isThisTheMessageThread())
    {
        const juce::MessageManagerLock lock;
        timer.stopTimer();
    }
    else
    {
        timer.stopTimer();
    }
}

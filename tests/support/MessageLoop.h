#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

// Runs the message loop for at least the given time, then on until every message posted before
// that has been delivered: a busy machine can stall this thread for longer than any fixed time.
inline void runMessageLoop (int milliseconds = 30)
{
    auto* messageManager = juce::MessageManager::getInstance();
    messageManager->runDispatchLoopUntil (milliseconds);
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 30000;
    while (! delivered->load() && juce::Time::getMillisecondCounter() < giveUpAt)
        messageManager->runDispatchLoopUntil (5);
}

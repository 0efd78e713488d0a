#pragma once

#include "HangLimit.h"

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
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) hangLimit.count();
    while (! delivered->load() && juce::Time::getMillisecondCounter() < giveUpAt)
        messageManager->runDispatchLoopUntil (5);
}

// Runs the message loop until the condition holds or the time is up; returns the condition.
// For work that a timer picks up: its tick may come late on a loaded machine.
template <typename Condition>
bool runMessageLoopUntil (Condition condition, int timeoutMilliseconds = (int) hangLimit.count())
{
    auto* messageManager = juce::MessageManager::getInstance();
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (! condition() && juce::Time::getMillisecondCounter() < giveUpAt)
        messageManager->runDispatchLoopUntil (5);
    return condition();
}

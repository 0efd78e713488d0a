#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// A periodic tick on the message thread, woken by a timer descriptor that the framework's
// event loop polls along with its other descriptors. A framework Timer ticks through the
// framework's timer thread, which posts a message and waits until the message thread has run
// it: some four thread switches a tick, each dear on a virtual machine. Here the kernel wakes
// the message thread's poll once. In a plug-in whose host drives the event loop, the host's
// idle calls hand the tick on, as they do the framework's timer messages. Where no descriptor
// can be had, or the message manager does not exist yet, a framework Timer ticks instead.
// Message thread.
class MessageLoopTicker
{
public:
    explicit MessageLoopTicker (std::function<void()> onTick);
    ~MessageLoopTicker();

    // The first tick comes one period from now, then one every period; a period of 0 stops
    // it. Ticks that a busy message thread could not take are run as one.
    void start (int periodMs);
    void stop();

    bool isRunning() const noexcept { return periodMs > 0; }
    // The period in milliseconds; 0 while stopped.
    int getInterval() const noexcept { return periodMs; }

private:
    struct FallbackTimer : juce::Timer
    {
        explicit FallbackTimer (MessageLoopTicker& t) : ticker (t) {}
        void timerCallback() override { ticker.onTick(); }
        MessageLoopTicker& ticker;
    };

    bool armDescriptor (int newPeriodMs);
    void disarmDescriptor();
    void readExpirations() const;

    std::function<void()> onTick;
    int descriptor = -1;
    bool registered = false;
    int periodMs = 0;
    FallbackTimer fallback { *this };

    JUCE_DECLARE_NON_COPYABLE (MessageLoopTicker)
};

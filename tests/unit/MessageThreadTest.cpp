#include "shared/MessageThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST (MessageThread, OnlyTheNotedMessageThreadIsRecognised)
{
    MessageThreadId id;
    EXPECT_FALSE (id.isCurrentThread()) << "not noted yet";

    std::thread other ([&] { id.noteIfMessageThread(); });
    other.join();
    EXPECT_FALSE (id.isCurrentThread()) << "another thread is not noted";

    id.noteIfMessageThread(); // the test thread is the message thread
    EXPECT_TRUE (id.isCurrentThread());
    bool recognisedElsewhere = true;
    std::thread audio ([&] { recognisedElsewhere = id.isCurrentThread(); });
    audio.join();
    EXPECT_FALSE (recognisedElsewhere);
}

namespace
{
// A tick that takes a while, during which another thread stops the timer, as a host
// destroying the timer's owner on its own thread does.
struct SlowTick : juce::Timer
{
    ~SlowTick() override { stopTimer(); }

    void timerCallback() override
    {
        if (stopper.joinable())
            return;
        stopper = std::thread ([this] {
            stopTimerWaitingForTick (*this);
            tickFinishedWhenStopped = tickFinished.load();
            stopped = true;
        });
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        tickFinished = true;
    }

    std::thread stopper;
    std::atomic<bool> tickFinished { false }, stopped { false };
    bool tickFinishedWhenStopped = false;
};
} // namespace

TEST (MessageThread, StoppingATimerOnAnotherThreadWaitsForTheTickUnderWay)
{
    SlowTick timer;
    timer.startTimer (1);

    // The message thread keeps running, as it does in a plug-in.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (! timer.stopped && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    ASSERT_TRUE (timer.stopper.joinable());
    timer.stopper.join();
    ASSERT_TRUE (timer.stopped);
    EXPECT_TRUE (timer.tickFinishedWhenStopped);
    EXPECT_FALSE (timer.isTimerRunning());
}

#include "shared/MessageThread.h"

#include "editor/HubTicks.h"
#include "processor/PluginProcessor.h"
#include "shared/MessageThreadHold.h"
#include "source/view/DisplayedSource.h"
#include "widgets/MessageThreadValue.h"

#include "HangLimit.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

TEST (MessageThread, OnlyTheFrameworksMessageThreadIsRecognised)
{
    MessageThread::noteIfCurrent(); // the test thread is the message thread
    EXPECT_TRUE (MessageThread::isCurrent());
    EXPECT_TRUE (MessageThread::isCurrentOrAbsent());

    bool recognisedElsewhere = true, ruleHoldsElsewhere = true;
    std::thread other ([&] {
        MessageThread::noteIfCurrent(); // notes nothing here
        recognisedElsewhere = MessageThread::isCurrent();
        ruleHoldsElsewhere = MessageThread::isCurrentOrAbsent();
    });
    other.join();
    EXPECT_FALSE (recognisedElsewhere);
    EXPECT_FALSE (ruleHoldsElsewhere);
    EXPECT_TRUE (MessageThread::isCurrent()) << "another thread's question leaves the noted one";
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
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) hangLimit.count();
    while (! timer.stopped && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    ASSERT_TRUE (timer.stopper.joinable());
    timer.stopper.join();
    ASSERT_TRUE (timer.stopped);
    EXPECT_TRUE (timer.tickFinishedWhenStopped);
    EXPECT_FALSE (timer.isTimerRunning());
}

namespace
{
using Clock = std::chrono::steady_clock;

// Waits, without delivering messages, until the flag is up or a generous time has passed.
bool waitFor (const std::atomic<bool>& flag)
{
    const auto giveUpAt = Clock::now() + hangLimit;
    while (! flag && Clock::now() < giveUpAt)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return flag;
}

// Delivers messages on the calling thread, which must be the message thread, until the
// condition holds or a generous time has passed.
template <typename Condition>
bool deliverUntil (Condition&& condition)
{
    const auto giveUpAt = Clock::now() + hangLimit;
    while (! condition() && Clock::now() < giveUpAt)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return condition();
}

// A source's display with the pieces of an editor that follow it: the wave view's reading
// of the newest frame on every tick of its own timer, a panel's parameter value, and the
// hub's periodic work on the editor's clock while the editor shows.
struct EditorOnASource
{
    EditorOnASource() { viewTicks.startTimerHz (viewHz); }

    ~EditorOnASource() { viewTicks.stopTimer(); }

    // A host's change of a displayed parameter, on the calling thread.
    void hostChangesTheShapeTo (float preGain)
    {
        source.preGain_->setValueNotifyingHost (source.preGain_->convertTo0to1 (preGain));
    }

    struct ViewTicks : juce::Timer
    {
        explicit ViewTicks (DisplayedSource& shown) : view (shown) {}

        void timerCallback() override
        {
            if (view.copyNewestFrame (values.data(), flags.data()))
                framesRead = view.frameCount();
            lastTickOn = juce::Thread::getCurrentThreadId();
            ++ticks;
        }

        DisplayedSource& view;
        std::array<float, Utilities::gridSize> values {};
        std::array<std::uint8_t, Utilities::gridSize> flags {};
        std::atomic<int> framesRead { 0 }, ticks { 0 };
        std::atomic<juce::Thread::ThreadID> lastTickOn { nullptr };
    };

    static constexpr int viewHz = 60;

    QuorvaneAudioProcessor processor;
    SourceParams& source = processor.params.synthParams.sources[0];
    EditorClock clock;
    HubTicks hubTicks { processor.params, clock };
    DisplayedSource view { source };
    ViewTicks viewTicks { view };

    std::atomic<int> shown { 0 };
    std::atomic<juce::Thread::ThreadID> shownOn { nullptr };
    MessageThreadValue<int> panelValue { [this] (int value) {
        shownOn = juce::Thread::getCurrentThreadId();
        shown = value;
    } };
};

// What one thread saw of a call made there: whether the value was applied and a frame built
// at once, which only the message thread of that moment may do.
struct CallsMadeOn
{
    bool appliedAtOnce = true, frameBuiltAtOnce = true;

    void make (EditorOnASource& editor, int value, float preGain)
    {
        const int frames = editor.source.getFrameCounter();
        editor.panelValue.set (value);
        editor.hostChangesTheShapeTo (preGain);
        appliedAtOnce = editor.shown == value;
        frameBuiltAtOnce = editor.source.getFrameCounter() != frames;
    }
};
} // namespace

// As JUCE's LV2 wrapper does: a host's GUI thread becomes the message thread when an editor
// opens and delivers the messages, and the framework's own thread takes the role back when
// the editor closes. Each move falls between two ticks of the timers.
TEST (MessageThread, TheDisplayAndItsPanelsFollowTheMessageThreadWhereverAHostMovesIt)
{
    EditorOnASource editor;
    const auto original = juce::Thread::getCurrentThreadId();
    ASSERT_TRUE (deliverUntil ([&] { return editor.viewTicks.ticks > 2; })) << "ticks on the first message thread";
    editor.source.forceWaveVisualUpdateNow();

    std::atomic<bool> moved { false }, oldThreadDone { false }, deliveredOnHost { false }, takenBack { false },
        hostCallsDone { false };
    std::atomic<juce::Thread::ThreadID> hostThread { nullptr };
    bool hostSawTheViewTick = false, hostSawTheFrame = false, hostSawTheValue = false, hubTimerRested = false;
    CallsMadeOn oldThread, hostAfterClosing;

    std::thread host ([&] {
        hostThread = juce::Thread::getCurrentThreadId();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        moved = true;
        waitFor (oldThreadDone);
        // The editor shows: its clock, on this thread now, ticks the hub's work.
        editor.hubTicks.followShowing (true);
        hubTimerRested = ! editor.processor.params.isOwnTickerRunning();

        const int frames = editor.source.getFrameCounter(), ticks = editor.viewTicks.ticks;
        hostSawTheValue = deliverUntil ([&] { return editor.shown == 1; });
        hostSawTheFrame = deliverUntil ([&] { return editor.viewTicks.framesRead > frames; });
        hostSawTheViewTick = deliverUntil (
            [&] { return editor.viewTicks.ticks > ticks + 2 && editor.viewTicks.lastTickOn == hostThread.load(); });
        editor.hubTicks.followShowing (false);
        deliveredOnHost = true;

        // The editor closed: this thread is an ordinary one again.
        waitFor (takenBack);
        hostAfterClosing.make (editor, 2, 3.0f);
        hostCallsDone = true;
    });

    ASSERT_TRUE (waitFor (moved));
    // The thread that was the message thread until a moment ago, before any tick elsewhere.
    oldThread.make (editor, 1, 6.0f);
    oldThreadDone = true;

    waitFor (deliveredOnHost);
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    takenBack = true;
    waitFor (hostCallsDone);
    host.join();

    EXPECT_FALSE (oldThread.appliedAtOnce) << "the old message thread applied a panel value";
    EXPECT_FALSE (oldThread.frameBuiltAtOnce) << "the old message thread built a frame";
    EXPECT_TRUE (hostSawTheValue) << "the posted value reached the panel on the host's thread";
    EXPECT_EQ (editor.shownOn.load(), hostThread.load());
    EXPECT_TRUE (hostSawTheFrame) << "the view read no new frame on the host's thread";
    EXPECT_TRUE (hostSawTheViewTick);
    EXPECT_TRUE (hubTimerRested) << "the hub's own timer ran beside the editor's clock";
    EXPECT_TRUE (editor.processor.params.isOwnTickerRunning()) << "not resumed after the editor closed";

    EXPECT_FALSE (hostAfterClosing.appliedAtOnce) << "the host's thread applied a value after giving the role back";
    EXPECT_FALSE (hostAfterClosing.frameBuiltAtOnce) << "the host's thread built a frame after giving the role back";

    const int frames = editor.viewTicks.framesRead;
    EXPECT_TRUE (deliverUntil ([&] { return editor.shown == 2 && editor.viewTicks.framesRead > frames; }))
        << "value and frames after the move back";
    EXPECT_EQ (editor.shownOn.load(), original);
    EXPECT_EQ (editor.viewTicks.lastTickOn.load(), original);
    EXPECT_TRUE (MessageThread::isCurrent());
}

// A message loop that takes turns (the plug-in's own, and a host's idle calls while an editor
// is open) may not come round while the thread that holds waits: that thread waits only for
// the turn under way, and the next turn waits for it.
TEST (MessageThread, AHoldBesideALoopThatTakesTurnsWaitsOnlyForTheTurnUnderWay)
{
    // Long enough for a thread that does not wait to get on.
    constexpr auto aWhile = std::chrono::milliseconds (50);
    const MessageThreadHold::TurnTakingLoop loop;
    std::atomic<bool> held { false }, letGo { false }, turnTaken { false };
    std::thread holder;
    {
        const MessageThreadHold::LoopTurn turn; // a message under way on this thread
        holder = std::thread ([&] {
            const MessageThreadHold hold (MessageThreadHold::holdNow);
            held = true;
            waitFor (letGo);
        });
        std::this_thread::sleep_for (aWhile);
        EXPECT_FALSE (held) << "held while a message ran";
    }

    // No message runs on this thread from now on, as in a host's GUI thread that waits.
    EXPECT_TRUE (waitFor (held)) << "the hold waited for the loop to come round";

    std::thread loopThread ([&] {
        const MessageThreadHold::LoopTurn turn;
        turnTaken = true;
    });
    std::this_thread::sleep_for (aWhile);
    EXPECT_FALSE (turnTaken) << "a message ran while held";
    letGo = true;
    holder.join();
    loopThread.join();
    EXPECT_TRUE (turnTaken);
}

#pragma once

#include "shared/MessageThread.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <type_traits>

// Carries the value of a parameter callback to the panel that shows it. Called on the
// message thread, it applies the value at once. Called on any other thread (an LV2 host
// automates on the audio thread) it only stores the value and triggers its update, whose
// message was made once with it: no allocation, no lock, no repaint there. The update
// applies the newest value. A panel holds one as a member, so that a destroyed panel
// takes its pending update with it and nothing reaches it afterwards. The value is applied
// at once only on the message thread of this moment, which a host may move: a call from a
// thread that lost the role is posted like any other.
template <typename T>
class MessageThreadValue : private juce::AsyncUpdater
{
    static_assert (std::atomic<T>::is_always_lock_free, "the value crosses threads without a lock");

public:
    explicit MessageThreadValue (std::function<void (T)> applyOnMessageThread)
        : apply (std::move (applyOnMessageThread))
    {
        MessageThread::noteIfCurrent();
    }

    ~MessageThreadValue() override { cancelPendingUpdate(); }

    // Any thread.
    void set (T value)
    {
        latest.store (value);
        if (MessageThread::isCurrent())
        {
            // A value posted earlier from another thread is older than this one.
            cancelPendingUpdate();
            apply (value);
        }
        else
        {
            triggerAsyncUpdate();
        }
    }

    bool isPending() const noexcept { return isUpdatePending(); }

private:
    void handleAsyncUpdate() override
    {
        // Updates run on the message thread: noting it here keeps up with a host that moves it.
        MessageThread::noteIfCurrent();
        apply (latest.load());
    }

    std::function<void (T)> apply;
    std::atomic<T> latest {};

    JUCE_DECLARE_NON_COPYABLE (MessageThreadValue)
};

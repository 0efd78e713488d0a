/*
 * Ticks the message thread from a monotonic timer descriptor that the framework's Linux event loop
 * polls, or from a juce::Timer when no descriptor could be made or no message manager exists yet.
 * start and stop switch between the two sources so that at most one of them is armed. periodMs is
 * the one running flag that both paths and the callback read. The descriptor is made once,
 * non-blocking, and is closed only in the destructor, after stop has disarmed and unregistered it.
 */
#include "shared/MessageLoopTicker.h"

#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace
{
constexpr long nanosecondsPerMillisecond = 1000000L;
constexpr int millisecondsPerSecond = 1000;

timespec toTimespec (int milliseconds)
{
    // For example, 1500 ms gives { 1 s, 500000000 ns }.
    return { milliseconds / millisecondsPerSecond, (milliseconds % millisecondsPerSecond) * nanosecondsPerMillisecond };
}
} // namespace

MessageLoopTicker::MessageLoopTicker (std::function<void()> tick) : onTick (std::move (tick))
{
    descriptor = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
}

MessageLoopTicker::~MessageLoopTicker()
{
    stop();
    if (descriptor >= 0)
        close (descriptor);
}

void MessageLoopTicker::start (int newPeriodMs)
{
    if (newPeriodMs <= 0)
    {
        stop();
        return;
    }
    periodMs = newPeriodMs;
    // Stopping the fallback first keeps a second source from ticking when the ticker moves from
    // the Timer to the descriptor.
    fallback.stopTimer();
    if (armDescriptor (newPeriodMs))
        return;
    // If arming fails after an earlier registration, that registration is dropped here, so only
    // the fallback timer ticks.
    disarmDescriptor();
    fallback.startTimer (newPeriodMs);
}

void MessageLoopTicker::stop()
{
    periodMs = 0;
    fallback.stopTimer();
    disarmDescriptor();
}

bool MessageLoopTicker::armDescriptor (int newPeriodMs)
{
    // The event loop exists once the message manager does; without it a registration would
    // be dropped without a word.
    if (descriptor < 0 || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return false;

    // The first expiry equals the interval, so the first tick comes one period after start.
    const itimerspec times { toTimespec (newPeriodMs), toTimespec (newPeriodMs) };
    if (timerfd_settime (descriptor, 0, &times, nullptr) != 0)
        return false;
    // A restart only reprograms the timer; the callback stays registered until disarmDescriptor.
    if (! registered)
    {
        juce::LinuxEventLoop::registerFdCallback (descriptor, [this] (int) {
            // The expiry count must be read, or the descriptor stays readable and wakes the poll
            // again at once; one read takes all missed expiries, so they run as one tick.
            readExpirations();
            if (isRunning())
                onTick();
        });
        registered = true;
    }
    return true;
}

void MessageLoopTicker::disarmDescriptor()
{
    if (! registered)
        return;
    const itimerspec stopped {};
    timerfd_settime (descriptor, 0, &stopped, nullptr);
    juce::LinuxEventLoop::unregisterFdCallback (descriptor);
    registered = false;
}

void MessageLoopTicker::readExpirations() const
{
    std::uint64_t expirations = 0;
    // Only EINTR is retried; with nothing pending, the non-blocking read fails with another error
    // and the loop ends.
    while (read (descriptor, &expirations, sizeof (expirations)) < 0 && errno == EINTR)
    {
    }
}

/*
 * Drives GapGuard with a hand-set millisecond clock. No gap is reported on the first callback or
 * on the two callbacks after prepared(). After those, a pause longer than 1000 ms returns true.
 * Times wrap round as unsigned 32-bit values, and released() restarts the measurement.
 */
#include "processor/GapGuard.h"

#include <gtest/gtest.h>

namespace
{
struct FakeClock
{
    juce::uint32 now = 0;
    // The lambda captures this, so the FakeClock must outlive any guard built from it.
    GapGuard::Clock function()
    {
        return [this] { return now; };
    }
};
} // namespace

TEST (GapGuard, TheTwoCallbacksAfterPreparationAreExemptThenLongPausesStopTheVoices)
{
    FakeClock clock;
    GapGuard guard (clock.function());

    clock.now = 10000;
    EXPECT_FALSE (guard.audioCallback()) << "nothing to compare with before the first callback";

    guard.prepared();
    clock.now += 5000;
    EXPECT_FALSE (guard.audioCallback());
    clock.now += 5000;
    EXPECT_FALSE (guard.audioCallback());
    // 1001 ms is just past the limit; the two 5000 ms pauses before it fall on the exempt
    // callbacks.
    clock.now += 1001;
    EXPECT_TRUE (guard.audioCallback());

    clock.now += 1000;
    EXPECT_FALSE (guard.audioCallback()) << "exactly 1000 ms keeps the voices";
    clock.now += 1001;
    EXPECT_TRUE (guard.audioCallback());
}

TEST (GapGuard, ACounterThatWrapsRoundIsNoGap)
{
    FakeClock clock;
    GapGuard guard (clock.function());
    guard.prepared();
    guard.audioCallback();
    guard.audioCallback();

    clock.now = 0xfffffffeu;
    guard.audioCallback();
    clock.now = 3; // 5 ms later
    EXPECT_FALSE (guard.audioCallback());
}

TEST (GapGuard, AReleaseRefreshesTheTime)
{
    FakeClock clock;
    GapGuard guard (clock.function());
    guard.prepared();
    guard.audioCallback();
    guard.audioCallback();

    clock.now = 1000;
    guard.audioCallback();
    clock.now = 1900;
    guard.released();
    clock.now = 2800;
    EXPECT_FALSE (guard.audioCallback()) << "stopped and restarted within a second";

    clock.now = 3801;
    EXPECT_TRUE (guard.audioCallback());
}

#include "processor/ModEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int controlInterval = 100;

void configure (ModEnv& env, float a, float d, float s, float r, int reps = 0)
{
    env.attack = a;
    env.decay = d;
    env.sustain = s;
    env.release = r;
    env.reps = reps;
    env.setADSRValues();
}

// Times in seconds (from the note-on tick) at which the envelope restarted from zero.
std::vector<double> restartTimes (ModEnv& env, double sampleRate, double seconds, double noteOffAt = 1e9)
{
    std::vector<double> restarts;
    const double tickSeconds = controlInterval / sampleRate;
    env.noteOn();
    env.getNextSample();
    int previousState = env.getState();
    for (long t = 1; t * tickSeconds < seconds; ++t)
    {
        if (t * tickSeconds >= noteOffAt && (t - 1) * tickSeconds < noteOffAt)
            env.noteOff();
        const float v = env.getNextSample();
        if (env.getState() == ModEnv::Attack && previousState != ModEnv::Attack)
        {
            EXPECT_LT (v, 0.05f); // a restart begins from zero
            restarts.push_back ((double) t * tickSeconds);
        }
        previousState = env.getState();
    }
    return restarts;
}
} // namespace

TEST (ModEnv, StageTimesHoldAtEverySampleRate)
{
    for (double sampleRate : { 44100.0, 96000.0 })
    {
        ModEnv env;
        configure (env, 0.1f, 0.2f, 0.5f, 0.3f);
        env.prepareToPlay (sampleRate == 44100.0 ? 96000.0 : 44100.0, controlInterval);
        env.prepareToPlay (sampleRate, controlInterval); // settings made earlier follow the new rate

        const double tick = controlInterval / sampleRate;
        double reachedPeak = -1, reachedSustain = -1, reachedZero = -1;
        env.noteOn();
        for (long t = 0; t * tick < 1.0; ++t)
        {
            if (t * tick >= 0.5 && (t - 1) * tick < 0.5)
                env.noteOff();
            const float v = env.getNextSample();
            ASSERT_GE (v, 0.0f);
            ASSERT_LE (v, 1.0f);
            if (reachedPeak < 0 && v >= 1.0f)
                reachedPeak = (t + 1) * tick;
            if (reachedSustain < 0 && env.getState() == ModEnv::Sustain)
                reachedSustain = (t + 1) * tick;
            if (reachedZero < 0 && env.getState() == ModEnv::Idle)
                reachedZero = (t + 1) * tick;
        }
        // Each stage ends on the first tick past its time.
        EXPECT_NEAR (reachedPeak, 0.1, tick * 2.5) << sampleRate;
        EXPECT_NEAR (reachedSustain, 0.3, tick * 2.5) << sampleRate;
        EXPECT_NEAR (reachedZero, 0.8, tick * 2.5) << sampleRate; // release 0.3 s from the sustain
    }
}

TEST (ModEnv, StartStagesAndReleaseFromAnyValue)
{
    ModEnv env;
    env.prepareToPlay (48000.0, controlInterval);

    // Neither attack nor decay: the note-on jumps to the sustain level.
    configure (env, 0.0f, 0.0f, 0.5f, 1.0f);
    env.noteOn();
    EXPECT_EQ (env.getState(), ModEnv::Sustain);
    EXPECT_EQ (env.getNextSample(), 0.5f);

    // A release of 1 s from 0.5 takes 1 s of ticks.
    env.noteOff();
    int ticks = 0;
    while (env.getNextSample() > 0.0f && ticks < 100000)
        ++ticks;
    EXPECT_NEAR (ticks + 1, 480, 1);

    // No attack but a decay: starts at 1 and falls.
    configure (env, 0.0f, 0.1f, 0.25f, 0.0f);
    env.noteOn();
    EXPECT_EQ (env.getState(), ModEnv::Decay);
    EXPECT_LT (env.getNextSample(), 1.0f);

    // Without a release time a note-off ends at once; legato continues from the current value.
    env.noteOff();
    EXPECT_EQ (env.getNextSample(), 0.0f);
    configure (env, 1.0f, 0.1f, 1.0f, 0.1f);
    env.noteOn();
    for (int i = 0; i < 240; ++i)
        env.getNextSample();
    const float halfway = env.getValue();
    env.legato = true;
    env.noteOn();
    EXPECT_GT (env.getNextSample(), halfway);

    // A settings change mid-stage moves the stage on, on the envelope's own thread.
    configure (env, 0.0f, 0.0f, 0.3f, 0.1f);
    EXPECT_EQ (env.getNextSample(), 0.3f);
    EXPECT_EQ (env.getState(), ModEnv::Sustain);
}

TEST (ModEnv, RepeatsComeAtTheirIntervalAtEverySampleRate)
{
    for (double sampleRate : { 44100.0, 96000.0 })
    {
        const double tick = controlInterval / sampleRate;
        {
            ModEnv env;
            env.prepareToPlay (sampleRate, controlInterval);
            configure (env, 0.1f, 0.2f, 0.5f, 0.05f, 2);
            const auto restarts = restartTimes (env, sampleRate, 2.0);
            ASSERT_EQ (restarts.size(), 2u) << sampleRate;
            EXPECT_NEAR (restarts[0], 0.3, tick * 1.01);
            EXPECT_NEAR (restarts[1], 0.6, tick * 1.01);
            EXPECT_FALSE (env.isRepeating());
        }
        {
            // Endless repeats go on after the note-off, every 300 ms.
            ModEnv env;
            env.prepareToPlay (sampleRate, controlInterval);
            configure (env, 0.1f, 0.2f, 0.5f, 0.05f, ModEnv::endlessReps);
            const auto restarts = restartTimes (env, sampleRate, 3.05, 0.45);
            ASSERT_EQ (restarts.size(), 10u) << sampleRate;
            for (size_t k = 0; k < restarts.size(); ++k)
                EXPECT_NEAR (restarts[k], 0.3 * (double) (k + 1), tick * 1.01) << k;

            // A further note-on starts the count again, with the count set now.
            env.reps = 1;
            EXPECT_EQ (restartTimes (env, sampleRate, 2.0).size(), 1u);
        }
    }
}

TEST (ModEnv, NonFiniteSettingsGiveFiniteOutput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    ModEnv env;
    env.prepareToPlay (44100.0, controlInterval);
    for (float bad : { nan, inf, -inf, 1e-45f, -1.0f })
    {
        configure (env, bad, bad, bad, bad, 17);
        env.noteOn();
        for (int i = 0; i < 20; ++i)
        {
            const float v = env.getNextSample();
            ASSERT_TRUE (std::isfinite (v)) << bad;
            ASSERT_GE (v, 0.0f);
            ASSERT_LE (v, 1.0f);
        }
        env.noteOff();
        ASSERT_TRUE (std::isfinite (env.getNextSample()));
    }
}

/*
 * Unit tests for MasterChain, which runs a block through an overdrive, a delay on the right
 * channel ("spread") and per-channel gain ramps set from main gain and pan. The tests read its
 * fields directly (delay lines, write positions, ramps, filter states) to check how prepare sizes
 * everything for a sample rate, how targets follow parameters set before or after preparation, and
 * how the chain copes with NaN, mono and empty blocks. Helpers build constant or sine blocks, and
 * prepareCentred sets unity gain and centre pan before prepare.
 */
#include "processor/MasterChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Every sample of every channel gets value; the default 0 gives the silent blocks used for
// impulses and glides.
juce::AudioBuffer<float> block (int channels, int samples, float value = 0.0f)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, samples);
    return buffer;
}

// Writes the same sine to every channel; offset continues the phase, so blocks filled with offsets
// 0, 97 and 194 join into one unbroken tone.
void fillSine (juce::AudioBuffer<float>& buffer, double hz, double rate, int offset = 0)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, (float) std::sin (juce::MathConstants<double>::twoPi * hz * (i + offset) / rate));
}

// Gain 1 and centre pan scale both channels by the same ramp: with equal channel
// content any difference between them comes from the spread alone.
void prepareCentred (MasterChain& chain, double rate, int channels = 2)
{
    chain.setMainGain (1.0f);
    chain.setMainPan (0.5f);
    chain.prepare (rate, channels);
}
} // namespace

TEST (MasterChain, PreparationSizesTheDelayLineAndMakesTheCoefficientsForTheRate)
{
    struct Case
    {
        double rate;
        float maxDelay;
        int size;
    };
    // Each max delay is just over 45 ms of samples, and the line size is the next power of two
    // above it, so 2161 at 48000 needs 4096, not 2048.
    for (const auto& c : { Case { 22050.0, 993.0f, 1024 }, Case { 44100.0, 1985.0f, 2048 },
                           Case { 48000.0, 2161.0f, 4096 }, Case { 96000.0, 4321.0f, 8192 } })
    {
        MasterChain chain;
        chain.prepare (c.rate, 2);
        SCOPED_TRACE (c.rate);
        EXPECT_EQ (chain.spreadMaxDelay, c.maxDelay);
        EXPECT_EQ (chain.spreadSize, c.size);
        // The mask is size - 1, so a write position can wrap with a bitwise and.
        EXPECT_EQ (chain.spreadMask, c.size - 1);
        // Two channels give one line and one write position: only the right channel is delayed.
        ASSERT_EQ (chain.spreadLines.size(), 1u);
        EXPECT_EQ ((int) chain.spreadLines[0].size(), c.size);
        EXPECT_EQ (chain.spreadWritePos, std::vector<int> { 0 });
    }

    MasterChain chain;
    chain.prepare (44100.0, 2);
    EXPECT_NEAR (chain.overdrive.lowCoef, 0.0056828, 1e-6);
    EXPECT_NEAR (chain.overdrive.toneCoef, 0.79138, 1e-5);
    EXPECT_NEAR (chain.overdrive.smoothCoef, 0.94213, 1e-5);
    // 0.99971509 is exp(-2π·2/44100), the one-pole coefficient of a 2 Hz smoother; 0.0022675737 is
    // 1/441, one unit of gain per 441 samples, which is 10 ms at 44100.
    EXPECT_NEAR (chain.spreadSmoothing, 0.99971509, 1e-7);
    EXPECT_NEAR (chain.leftRamp.maxStep, 0.0022675737, 1e-9);
    EXPECT_EQ (chain.rightRamp.maxStep, chain.leftRamp.maxStep);
    EXPECT_EQ (chain.overdrive.lowState.size(), 2u);

    // A host that reports no usable rate still gets a working chain.
    MasterChain broken;
    // A negative rate and zero channels fall back to 44100 and one channel of overdrive state.
    broken.prepare (-1.0, 0);
    EXPECT_EQ (broken.overdrive.sampleRate, 44100.0);
    EXPECT_EQ (broken.overdrive.lowState.size(), 1u);
    EXPECT_EQ (broken.spreadMaxDelay, 1.0f);
    EXPECT_EQ (broken.leftRamp.maxStep, 0.0f);
}

TEST (MasterChain, SpreadTargetFollowsTheRateAlsoWhenSetBeforePreparation)
{
    MasterChain chain;
    chain.setSpread (1.0f);
    chain.prepare (44100.0, 2);
    // Spread 1 gives 44 ms: 1940.4 samples at 44100 and 2112 at 48000, recomputed by prepare from
    // the stored parameter.
    EXPECT_NEAR (chain.spreadTargetDelay, 1940.4f, 0.01f);
    EXPECT_EQ (chain.spreadDelay, chain.spreadTargetDelay) << "no glide after preparation";

    // The rate changes, the parameter does not: the delay in samples follows the rate.
    chain.prepare (48000.0, 2);
    EXPECT_NEAR (chain.spreadTargetDelay, 2112.0f, 0.01f);

    chain.setSpread (0.5f);
    // Spread 0.5 gives 264, one eighth of the full 2112. Zero and NaN both fall to the one-sample
    // floor, and values above 1 are capped at spreadMaxDelay.
    EXPECT_NEAR (chain.spreadTargetFor (0.5f), 264.0f, 0.01f);
    EXPECT_EQ (chain.spreadTargetFor (0.0f), 1.0f);
    EXPECT_EQ (chain.spreadTargetFor (std::numeric_limits<float>::quiet_NaN()), 1.0f);
    EXPECT_EQ (chain.spreadTargetFor (5.0f), chain.spreadMaxDelay);

    // The delay glides towards a new target through the 2 Hz smoother.
    auto buffer = block (2, 512);
    chain.process (buffer);
    // One-pole glide: after 512 samples the distance left from 264 to 2112 has shrunk by
    // spreadSmoothing to the power 512.
    const double expected = 264.0 + (2112.0 - 264.0) * std::pow ((double) chain.spreadSmoothing, 512.0);
    EXPECT_NEAR (chain.spreadDelay, expected, 0.5);
}

TEST (MasterChain, SpreadDelaysOnlyTheRightChannel)
{
    // Spread 0: the right channel is the left one a single sample later.
    MasterChain chain;
    // Spread 0 still leaves a one-sample delay. Equal ramps on both channels make the comparison
    // exact.
    prepareCentred (chain, 48000.0);
    for (int b = 0; b < 3; ++b)
    {
        auto buffer = block (2, 97);
        fillSine (buffer, 440.0, 48000.0, b * 97);
        const auto in = buffer;
        chain.process (buffer);
        // Starts at 1 because right sample 0 holds the last left sample of the previous block.
        for (int i = 1; i < 97; ++i)
            ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i - 1)) << "block " << b << " sample " << i;
        EXPECT_NE (buffer.getSample (0, 50), in.getSample (0, 50)) << "the left channel goes through the gain ramp";
    }

    // An impulse on the right comes out the target delay later.
    chain.setSpread (0.5f);
    // Preparing again puts the delay straight at its new target, so the impulse is not smeared by
    // a glide.
    chain.prepare (48000.0, 2);
    auto buffer = block (2, 400);
    buffer.setSample (1, 0, 1.0f);
    chain.process (buffer);
    int peak = 0;
    for (int i = 0; i < 400; ++i)
        if (std::abs (buffer.getSample (1, i)) > std::abs (buffer.getSample (1, peak)))
            peak = i;
    EXPECT_EQ (peak, 264);
    // 0.70710677 is cos(π/4), the centre-pan gain at unity main gain.
    EXPECT_NEAR (buffer.getSample (1, 264), 0.70710677f, 1e-3f) << "the centre-pan gain";
}

TEST (MasterChain, GainRampsMoveAtMostTenMillisecondsPerUnitOfGain)
{
    // The ramp starts at current 0 with a max step of 1/441. Sample i is scaled by current +
    // i·step, so ones[i] becomes i/441.
    GainRamp ramp { 0.0f, 1.0f / 441.0f };
    std::vector<float> ones (441, 1.0f);
    ramp.process (ones.data(), 441, 1.0f, false);
    for (int i = 0; i < 441; i += 40)
        EXPECT_NEAR (ones[(size_t) i], (float) i / 441.0f, 1e-6f);
    EXPECT_EQ (ramp.current, 1.0f);

    ramp = { 0.0f, 1.0f / 441.0f };
    // Each 64-sample block advances 64/441 = 0.14512472, so after six blocks 0.1292517 is left and
    // the seventh arrives at exactly 1.
    for (int b = 1; b <= 6; ++b)
    {
        std::vector<float> data (64, 1.0f);
        ramp.process (data.data(), 64, 1.0f, false);
        EXPECT_NEAR (ramp.current, b * 0.14512472f, 1e-5f);
    }
    std::vector<float> last (64, 1.0f);
    const float before = ramp.current;
    ramp.process (last.data(), 64, 1.0f, false);
    EXPECT_NEAR (1.0f - before, 0.1292517f, 1e-5f);
    EXPECT_EQ (ramp.current, 1.0f);
    // The last block spreads the remaining distance evenly over its 64 samples.
    EXPECT_NEAR (last[63], before + 63.0f * (1.0f - before) / 64.0f, 1e-6f);

    // A block flagged silent is left alone, but the ramp still advances.
    ramp = { 0.0f, 1.0f / 441.0f };
    std::vector<float> untouched (64, 0.5f);
    // With the silent flag set, the data stays untouched while current still moves by a full
    // block's step.
    ramp.process (untouched.data(), 64, 1.0f, true);
    EXPECT_EQ (untouched, std::vector<float> (64, 0.5f));
    EXPECT_NEAR (ramp.current, 0.14512472f, 1e-6f);
}

TEST (MasterChain, CentrePanAtUnityGainScalesBothChannelsEqually)
{
    MasterChain chain;
    prepareCentred (chain, 44100.0);
    EXPECT_FLOAT_EQ (chain.mixTarget (0), 0.70710677f);
    EXPECT_FLOAT_EQ (chain.mixTarget (1), 0.70710677f);

    // Once the ramps arrive every sample is scaled by exactly that.
    for (int b = 0; b < 20; ++b)
    {
        auto buffer = block (2, 64, 1.0f);
        chain.process (buffer);
    }
    auto buffer = block (2, 64, 1.0f);
    chain.process (buffer);
    EXPECT_EQ (buffer.getSample (0, 10), 0.70710677f);
    EXPECT_EQ (buffer.getSample (1, 10), 0.70710677f);

    chain.setMainPan (0.0f);
    chain.setMainGain (2.0f);
    // Pan 0 sends the whole gain of 2 to the left and nothing to the right.
    EXPECT_FLOAT_EQ (chain.mixTarget (0), 2.0f);
    EXPECT_NEAR (chain.mixTarget (1), 0.0f, 1e-6f);
}

TEST (MasterChain, OverdriveSettingsForTheDriveAmount)
{
    SimpleOverdrive overdrive;
    // Full drive turns the dry path off and uses the strongest curve and a makeup gain of 5.
    const auto full = overdrive.settingsFor (1.0f);
    EXPECT_EQ (full.drive, 1.0f);
    EXPECT_NEAR (full.dry, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ (full.wet, 1.0f);
    EXPECT_FLOAT_EQ (full.preGain, 1.2f);
    EXPECT_FLOAT_EQ (full.curve1, 0.9f);
    EXPECT_FLOAT_EQ (full.curve2, 4.0f);
    EXPECT_FLOAT_EQ (full.asymAmount, 0.35f);
    EXPECT_FLOAT_EQ (full.makeup, 5.0f);

    const auto half = overdrive.settingsFor (0.5f);
    // At half drive the dry and wet gains keep constant power.
    EXPECT_FLOAT_EQ (half.dry * half.dry + half.wet * half.wet, 1.0f) << "equal-power crossfade";

    // Out of range counts as the nearest end; anything at or below 0 bypasses.
    for (float d : { 0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN() })
    {
        const auto off = overdrive.settingsFor (d);
        EXPECT_EQ (off.drive, 0.0f);
        EXPECT_EQ (off.dry, 1.0f);
        EXPECT_EQ (off.wet, 0.0f);
        EXPECT_EQ (off.makeup, 1.0f);
    }
    // A drive of 3 is clamped to 1.
    EXPECT_EQ (overdrive.settingsFor (3.0f).curve2, full.curve2);
}

TEST (MasterChain, OverdriveShapesTheHalfWavesDifferentlyAndIsSkippedAtZeroDrive)
{
    SimpleOverdrive overdrive;
    overdrive.prepare (44100.0, 2);

    // No drive has been set, so the block must pass bit for bit.
    auto untouched = block (2, 32);
    fillSine (untouched, 1000.0, 44100.0);
    const auto in = untouched;
    overdrive.process (untouched);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ (untouched.getSample (0, i), in.getSample (0, i));

    // First sample of +1 and of -1 at full drive, from rest: low cut, tone, the two
    // asymmetric stages, smoothing and makeup.
    overdrive.setDrive (1.0f);
    auto step = block (2, 1);
    step.setSample (0, 0, 1.0f);
    step.setSample (1, 0, -1.0f);
    overdrive.process (step);
    // The same magnitude in opposite signs comes out as 0.649 and -1.010, showing that the two
    // half-waves are shaped differently.
    EXPECT_NEAR (step.getSample (0, 0), 0.6493820f, 1e-4f);
    EXPECT_NEAR (step.getSample (1, 0), -1.0099926f, 1e-4f);
}

TEST (MasterChain, OverdriveRecoversFromANonFiniteSample)
{
    SimpleOverdrive overdrive;
    overdrive.prepare (44100.0, 1);
    overdrive.setDrive (1.0f);

    auto poisoned = block (1, 64);
    fillSine (poisoned, 220.0, 44100.0);
    // One NaN mid-block must not leave any filter state non-finite.
    poisoned.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    overdrive.process (poisoned);
    EXPECT_TRUE (std::isfinite (overdrive.lowState[0]) && std::isfinite (overdrive.toneState[0])
                 && std::isfinite (overdrive.smoothState[0]));

    float peak = 0.0f;
    for (int b = 0; b < 4; ++b)
    {
        auto buffer = block (1, 256);
        fillSine (buffer, 220.0, 44100.0, 64 + b * 256);
        overdrive.process (buffer);
        for (int i = 0; i < 256; ++i)
        {
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
            peak = std::max (peak, std::abs (buffer.getSample (0, i)));
        }
    }
    // After the NaN, later blocks must stay finite and still reach a real level.
    EXPECT_GT (peak, 0.1f) << "the wet path must sound again";
}

TEST (MasterChain, MonoAndEmptyBlocks)
{
    MasterChain chain;
    // With one channel, the right-channel delay and the right ramp must stay as prepare left them.
    prepareCentred (chain, 44100.0, 1);
    chain.setDrive (1.0f);
    chain.setSpread (1.0f);

    auto mono = block (1, 128);
    fillSine (mono, 440.0, 44100.0);
    chain.process (mono);
    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE (std::isfinite (mono.getSample (0, i)));
    EXPECT_EQ (chain.spreadWritePos[0], 0) << "no second channel, no spread";
    EXPECT_EQ (chain.rightRamp.current, 1.0f) << "no second channel, no right ramp";

    const auto left = chain.leftRamp.current;
    // Neither a zero-length block nor a block with no channels may move the left ramp.
    juce::AudioBuffer<float> empty (2, 0);
    chain.process (empty);
    juce::AudioBuffer<float> none (0, 64);
    chain.process (none);
    EXPECT_EQ (chain.leftRamp.current, left);
}

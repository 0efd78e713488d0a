/*
 * Checks the filter module against independent models: the biquad shapes against the cookbook
 * magnitude, the ladder against reference coefficients and sample values, and its tap mixes
 * against rough slope and peak shapes. Each test builds a fresh module through setUp, feeds stereo
 * audio through render in blocks of at most 256 samples, and reads gains with measureGainDb or the
 * module's getters. Further tests cover the cutoff slew, channel independence, settings written
 * from another thread, non-finite inputs and the two kinds of reset.
 */
#include "processor/FilterModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

float cutoffForHz (double hz)
{
    // Maps Hz to the 0..1 cutoff: MIDI note 69 + 12 log2 (hz / 440), less 15.49, divided by the
    // 119.58623-note span, so 0 is note 15.49 and 1 is note 135.07623. For 1000 Hz the note is
    // about 83.21 and the cutoff about 0.566.
    return (float) ((69.0 + 12.0 * std::log2 (hz / 440.0) - 15.49) / 119.58623);
}

// A filter of the given shape, prepared, modulated to its settings and settled on them.
void setUp (FilterModule& f, int type, double sampleRate, float cutoff, float q)
{
    f.enabled = true;
    f.type = type;
    f.prepareToPlay (sampleRate);
    f.applyModulatedValues (cutoff, q);
    // Comes last; right after it the current note equals the applied cutoff's note, which the slew
    // test asserts straight after setUp.
    f.reset (false);
}

// Renders `left` and `right` in place in blocks of up to 256 samples.
void render (FilterModule& f, std::vector<float>& left, std::vector<float>& right)
{
    // The last block carries the remainder: 3000 samples go as eleven blocks of 256 and one of
    // 184, and both channels always share each block's offset and length.
    for (size_t pos = 0; pos < left.size(); pos += 256)
    {
        const int n = (int) std::min<size_t> (256, left.size() - pos);
        float* ch[] = { left.data() + pos, right.data() + pos };
        juce::dsp::AudioBlock<float> block (ch, 2, (size_t) n);
        f.renderDSPBlock (block, n);
    }
}

// Steady-state gain of a small sine (the ladder stays in its linear range), in dB.
double measureGainDb (FilterModule& f, double sampleRate, double hz)
{
    // The first 0.3 s lets transients die out and only the next 0.3 s is measured: at 44100 Hz
    // settle is 13230 and length 26460.
    const int settle = (int) (0.3 * sampleRate), length = settle + (int) (0.3 * sampleRate);
    std::vector<float> left ((size_t) length), right;
    for (int i = 0; i < length; ++i)
        left[(size_t) i] = 0.01f * (float) std::sin (2.0 * pi * hz * i / sampleRate);
    // Both channels are fed so both run, but only the left is measured.
    right = left;
    // Kept apart because render overwrites left in place.
    const std::vector<float> input = left;
    render (f, left, right);
    double out = 0, in = 0;
    for (int i = settle; i < length; ++i)
    {
        out += (double) left[(size_t) i] * left[(size_t) i];
        in += (double) input[(size_t) i] * input[(size_t) i];
    }
    // A ratio of energies over the same samples, so 10 log10 gives the gain in dB.
    return 10.0 * std::log10 (out / in);
}

// Magnitude of the cookbook biquad for a shape, corner and 0..1 Q setting, in dB.
double biquadGainDb (int type, double sampleRate, double corner, float q, double hz)
{
    // Maps the 0..1 setting cubically onto Q from 0.01 to 25; the 0.3148 used as the default gives
    // Q of about 0.79.
    const double Q = 24.99 * q * q * q + 0.01;
    const double w0 = 2 * pi * corner / sampleRate, s = std::sin (w0), co = std::cos (w0), alpha = s / (2 * Q);
    // The numerator b0..b2; the ratio below keeps the unnormalised a0 = 1 + alpha in the
    // denominator, so no coefficient is divided by it.
    double n[3];
    switch (type)
    {
        case FilterModule::LP:
            n[0] = (1 - co) / 2;
            n[1] = 1 - co;
            n[2] = n[0];
            break;
        case FilterModule::HP:
            n[0] = (1 + co) / 2;
            n[1] = -(1 + co);
            n[2] = n[0];
            break;
        case FilterModule::BP:
            n[0] = alpha;
            n[1] = 0;
            n[2] = -alpha;
            break;
        case FilterModule::KN:
            n[0] = 1;
            n[1] = -2 * co;
            n[2] = 1;
            break;
        // Any other type, FilterModule::Res among the cases, takes the band-pass numerator sin
        // (w0) / 2, which is Q times alpha, so its peak rises with Q.
        default:
            n[0] = s / 2;
            n[1] = 0;
            n[2] = -s / 2;
            break;
    }
    // Evaluates the transfer function at z^-1 = e^(-i 2 pi hz / sampleRate): z1 and z2 are the
    // one- and two-sample delays at the probe frequency.
    const std::complex<double> z1 = std::polar (1.0, -2 * pi * hz / sampleRate), z2 = z1 * z1;
    const auto h = (n[0] + n[1] * z1 + n[2] * z2) / (1 + alpha - 2 * co * z1 + (1 - alpha) * z2);
    return 20.0 * std::log10 (std::abs (h));
}
} // namespace

TEST (FilterModule, BiquadResponsesMatchTheirCoefficients)
{
    struct Case
    {
        int type;
        float q;
    };
    // The last case takes q to 0, the lowest Q of 0.01.
    const Case cases[] = { { FilterModule::LP, 0.3148f }, { FilterModule::HP, 0.3148f }, { FilterModule::BP, 0.5f },
                           { FilterModule::KN, 0.3148f }, { FilterModule::Res, 0.6f },   { FilterModule::LP, 0.0f } };
    for (double sampleRate : { 44100.0, 96000.0 })
        for (const auto& c : cases)
            for (double ratio : { 0.25, 0.8, 1.25, 4.0 })
            {
                // A fresh module for each probe, so no state carries between measurements.
                FilterModule f (0);
                setUp (f, c.type, sampleRate, cutoffForHz (1000.0), c.q);
                const double hz = 1000.0 * ratio;
                EXPECT_NEAR (measureGainDb (f, sampleRate, hz), biquadGainDb (c.type, sampleRate, 1000.0, c.q, hz),
                             0.05)
                    << "type " << c.type << " q " << c.q << " at " << hz << " Hz, " << sampleRate << " Hz";
            }
}

TEST (FilterModule, LadderTapMixesHaveTheirShapes)
{
    // Gains at fc/8, fc, 4 fc and 8 fc for a 1 kHz corner at the default resonance.
    struct Case
    {
        int type;
        const char* shape;
    };
    const Case cases[] = { { FilterModule::LP24, "lp24" }, { FilterModule::HP12, "hp" }, { FilterModule::BP12, "bp" },
                           { FilterModule::LP12, "lp12" }, { FilterModule::KN2, "hp" },  { FilterModule::Bell, "bp" } };
    for (const auto& c : cases)
    {
        double g[4];
        // g[0] is at fc/8, g[1] at fc, g[2] at 4 fc and g[3] at 8 fc, so g[3] - g[2] is the slope
        // across one octave.
        const double ratios[] = { 0.125, 1.0, 4.0, 8.0 };
        for (int k = 0; k < 4; ++k)
        {
            FilterModule f (1);
            setUp (f, c.type, 44100.0, cutoffForHz (1000.0), 0.3148f);
            g[k] = measureGainDb (f, 44100.0, 1000.0 * ratios[k]);
        }
        const std::string shape = c.shape;
        SCOPED_TRACE (c.type);
        // The four-pole shape needs about 24 dB per octave far above the corner and more than 35
        // dB less at 4 fc than at fc/8; lp12 asks for about half of each.
        if (shape == "lp24")
        {
            EXPECT_NEAR (g[3] - g[2], -24.0, 3.0); // four poles
            EXPECT_LT (g[2], g[0] - 35.0);
        }
        else if (shape == "lp12")
        {
            EXPECT_NEAR (g[3] - g[2], -12.0, 2.0); // two poles
            EXPECT_LT (g[2], g[0] - 18.0);
        }
        else if (shape == "hp")
        {
            // Shapes marked hp, KN2 among them, only need 8 fc to lie 12 dB above fc/8.
            EXPECT_GT (g[3], g[0] + 12.0);
        }
        else
        {
            // Band shapes need the corner at least 5 dB above both fc/8 and 8 fc.
            EXPECT_GT (g[1], g[0] + 5.0);
            EXPECT_GT (g[1], g[3] + 5.0);
        }
    }
}

TEST (FilterModule, LadderCoefficientsMatchReferenceValues)
{
    struct Case
    {
        double sampleRate;
        float note, q, g, fb;
    };
    const Case cases[] = { { 44100.0, 60.0f, 0.3148f, 0.018446f, 0.155627f },
                           { 44100.0, 75.28f, 0.5f, 0.044498f, 0.389040f },
                           { 44100.0, 135.076f, 0.3148f, 1.315988f, 0.122204f } }; // the top of the range
    for (const auto& c : cases)
    {
        FilterModule f (0);
        // Inverts the last step of cutoffForHz so each case names its note exactly; note 135.076
        // gives cutoff 1.
        setUp (f, FilterModule::LP24, c.sampleRate, (c.note - 15.49f) / 119.58623f, c.q);
        // g spans about 0.018 to 1.3, so it gets a relative term of 1e-5 on top of 2e-6; the
        // feedback stays below 0.4 and takes the fixed tolerance alone.
        EXPECT_NEAR (f.getLadderG(), c.g, 2e-6 + 1e-5 * c.g) << c.note;
        EXPECT_NEAR (f.getLadderFeedback(), c.fb, 2e-6) << c.note;
    }
}

TEST (FilterModule, LadderFollowsItsDifferenceEquations)
{
    // Outputs of all six tap mixes for a step of 0.9 that turns to -0.9, at note 75.28 and
    // q 0.7 (strong feedback, so the saturation and clamps are reached), from an
    // independent double-precision evaluation of the ladder's equations.
    const int at[] = { 0, 1, 2, 5, 30, 59, 60, 99 };
    const float expected[][6] = {
        { 0.0000008f, -0.1913985f, 0.0082133f, 0.0022507f, -0.1000028f, 0.0977522f },
        { 0.0000338f, 0.5475845f, 0.0569990f, 0.0168063f, 0.8204190f, 0.3181065f },
        { 0.0002518f, 0.2291989f, 0.1347350f, 0.0431972f, 0.6095146f, 0.4906286f },
        { 0.0051384f, -0.2638045f, 0.4044020f, 0.1719197f, 0.1511174f, 0.7839043f },
        { 0.8452293f, 0.2489973f, -0.7931961f, 1.1201037f, -0.1458293f, -0.5165503f },
        { 1.3774626f, -0.0611616f, 0.1181895f, 0.4810692f, 0.1976111f, -0.5785259f },
        { 1.3605279f, 0.2664212f, 0.1679080f, 0.4569078f, 0.3700893f, -0.7159980f },
        { -1.1849916f, -0.1887167f, 1.6729458f, -1.1278784f, -0.0646621f, 1.0176408f },
    };
    for (int mix = 0; mix < 6; ++mix)
    {
        FilterModule f (0);
        // Relies on the six tap-mix types following LP24 consecutively.
        setUp (f, FilterModule::LP24 + mix, 44100.0, (75.28f - 15.49f) / 119.58623f, 0.7f);
        std::vector<float> left (100), right;
        for (int i = 0; i < 100; ++i)
            left[(size_t) i] = i < 60 ? 0.9f : -0.9f;
        right = left;
        render (f, left, right);
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR (left[(size_t) at[k]], expected[k][mix], 2e-5) << "mix " << mix << " sample " << at[k];
        // Identical input in both channels must give identical output.
        EXPECT_EQ (left, right);
    }
}

TEST (FilterModule, CutoffSlewsAt5000SemitonesPerSecondAtEveryRate)
{
    // Prepared first at one rate and then at another: the second rate's slew must hold.
    for (double sampleRate : { 44100.0, 96000.0 })
    {
        FilterModule f (0);
        f.prepareToPlay (sampleRate == 44100.0 ? 96000.0 : 44100.0);
        setUp (f, FilterModule::LP, sampleRate, 0.0f, 0.3148f);
        ASSERT_FLOAT_EQ (f.getCurrentNote(), 15.49f);

        f.applyModulatedValues (1.0f, 0.3148f);
        // 5000 semitones per second is 0.0002 s each: at 44100 Hz that is 8.82 samples per
        // semitone and 1054.7 for the whole range, so 1052 samples leave the note near 134.76 and
        // four more reach the top; at 96000 Hz, 2294 samples reach about 134.97.
        const double sweep = 119.58623 * sampleRate * 0.0002; // samples for the whole range
        std::vector<float> left ((size_t) sweep - 2, 0.0f), right = left;
        render (f, left, right);
        EXPECT_LT (f.getCurrentNote(), 135.07f) << sampleRate;
        EXPECT_GT (f.getCurrentNote(), 134.5f) << sampleRate;
        left.assign (4, 0.0f);
        right = left;
        render (f, left, right);
        EXPECT_NEAR (f.getCurrentNote(), 135.07623f, 2e-3) << sampleRate; // within the relative tolerance
        // Once settled, the coefficients are computed for the current note with no lag behind it.
        EXPECT_FLOAT_EQ (f.getCoefficientNote(), f.getCurrentNote());
    }
}

TEST (FilterModule, BothChannelsShareTheCutoffDuringASweep)
{
    // One biquad, the four-pole ladder and Bell, each sweeping from cutoff 0.1 to 0.9 with
    // identical channels.
    for (int type : { (int) FilterModule::LP, (int) FilterModule::LP24, (int) FilterModule::Bell })
    {
        FilterModule f (0);
        setUp (f, type, 48000.0, 0.1f, 0.6f);
        f.applyModulatedValues (0.9f, 0.6f);
        std::vector<float> left (3000);
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = 0.5f * (float) std::sin (0.05 * (double) i) + 0.3f * (float) std::sin (0.31 * (double) i);
        std::vector<float> right = left;
        render (f, left, right);
        EXPECT_EQ (left, right) << type;
    }
}

// The biquad runs both channels side by side: each must come out as it would alone, to the
// bit, while the cutoff sweeps and after it has settled, and a value that is not finite in one
// channel must restart that channel alone.
TEST (FilterModule, BiquadChannelsRunApartAsTheyWouldAlone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Type numbers below LP24 are the biquad shapes.
    for (int type = 0; type < FilterModule::LP24; ++type)
    {
        std::vector<float> left (3000), right (3000);
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = 0.5f * (float) std::sin (0.05 * (double) i) + 0.3f * (float) std::sin (0.31 * (double) i);
            right[i] = 0.7f * (float) std::sin (0.013 * (double) i) - 0.2f * (float) std::cos (0.9 * (double) i);
        }
        // Placed at different times in each channel, so a restart that spilled over would show in
        // the other channel's comparison.
        left[700] = nan;
        left[1500] = inf;
        right[1100] = -inf;

        // Builds an identical fresh filter on each call, so the stereo run and each mono run start
        // from the same state.
        auto sweepingFilter = [type] {
            auto f = std::make_unique<FilterModule> (0);
            setUp (*f, type, 48000.0, 0.1f, 0.6f);
            f->applyModulatedValues (0.9f, 0.6f); // sweeps for the first some 1000 samples
            return f;
        };
        auto stereo = sweepingFilter();
        std::vector<float> stereoLeft = left, stereoRight = right;
        render (*stereo, stereoLeft, stereoRight);
        for (const auto* channel : { &left, &right })
        {
            auto mono = sweepingFilter();
            std::vector<float> alone = *channel;
            // Uses the same 256-sample block boundaries as render, so the channel count is the
            // only difference between the runs.
            for (size_t pos = 0; pos < alone.size(); pos += 256)
            {
                const int n = (int) std::min<size_t> (256, alone.size() - pos);
                float* ch[] = { alone.data() + pos };
                juce::dsp::AudioBlock<float> block (ch, 1, (size_t) n);
                mono->renderDSPBlock (block, n);
            }
            // EXPECT_EQ compares the floats bit for bit, and any NaN in the output fails it since
            // NaN never equals itself.
            EXPECT_EQ (alone, channel == &left ? stereoLeft : stereoRight) << type;
        }
    }
}

TEST (FilterModule, SettingsWrittenByOtherThreadsApplyOnTheAudioThread)
{
    FilterModule f (1);
    setUp (f, FilterModule::LP, 44100.0, cutoffForHz (500.0), 0.3148f);
    // 5000 Hz lies about 3.3 octaves above the 500 Hz corner, where the low-pass must cut by more
    // than 30 dB.
    EXPECT_LT (measureGainDb (f, 44100.0, 5000.0), -30.0);

    // A callback only stores the shape; the next block runs on the new coefficients.
    f.type = FilterModule::HP;
    // 5000 Hz is a decade above the 500 Hz corner, where the high-pass must pass within 0.5 dB.
    EXPECT_NEAR (measureGainDb (f, 44100.0, 5000.0), 0.0, 0.5);

    // A disabled filter passes audio unchanged and ignores modulation.
    f.enabled = false;
    f.applyModulatedValues (0.0f, 1.0f);
    // A tolerance of 1e-9 dB means output equal to input, despite the cutoff 0 and full Q just
    // applied.
    EXPECT_NEAR (measureGainDb (f, 44100.0, 5000.0), 0.0, 1e-9);
    f.enabled = true;
    // Re-enabled, it is still the 500 Hz high-pass, not the values applied while disabled.
    EXPECT_NEAR (measureGainDb (f, 44100.0, 5000.0), 0.0, 0.5);

    // The voice's control tick reads the bases through the destinations of its filter.
    std::vector<int> destinations;
    f.cutoffBase = 0.25f;
    // The callback returns each base unchanged, so the target note follows cutoffBase directly.
    f.applyMods ([&] (int destination, float base) {
        destinations.push_back (destination);
        return base;
    });
    EXPECT_EQ (destinations, (std::vector<int> { 34, 35 }));
    EXPECT_FLOAT_EQ (f.getTargetNote(), FilterModule::cutoffToNote (0.25f));
}

TEST (FilterModule, ConcurrentSettingChangesNeverBreakTheFilter)
{
    FilterModule f (0);
    setUp (f, FilterModule::LP, 44100.0, 0.5f, 0.5f);
    std::atomic<bool> done { false };
    std::thread writer ([&] {
        // Writes without pause until the audio loop ends, cycling type, cutoff and Q on different
        // periods (NumTypes, 97 and 13) so their combinations keep changing.
        for (int i = 0; ! done.load(); ++i)
        {
            f.type = i % FilterModule::NumTypes;
            f.cutoffBase = (float) (i % 97) / 96.0f;
            f.qBase = (float) (i % 13) / 12.0f;
        }
    });
    std::vector<float> left (256), right (256);
    float largest = 0.0f;
    for (int block = 0; block < 400; ++block)
    {
        // Picks up whatever bases the writer has stored so far, once per block, then renders.
        f.applyMods ([] (int, float base) { return base; });
        for (size_t i = 0; i < 256; ++i)
            left[i] = right[i] = (float) std::sin (0.1 * (double) (block * 256 + (int) i));
        render (f, left, right);
        for (float v : left)
            largest = std::max (largest, std::isfinite (v) ? std::abs (v) : std::numeric_limits<float>::infinity());
    }
    done = true;
    writer.join();
    EXPECT_LT (largest, 1000.0f); // a resonant peak, never a blown-up recursion
}

TEST (FilterModule, ExtremeInputsNeverEscapeAsNonFiniteValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float inputs[] = { 1e30f, -1e30f, nan, inf, -inf, 3e38f, 0.0f, 1.0f };
    for (double sampleRate : { 8000.0, 22050.0, 192000.0 })
        for (int type = 0; type < FilterModule::NumTypes; ++type)
            for (float cutoff : { 0.0f, 1.0f, nan, 1e9f })
                for (float q : { 0.0f, 1.0f, -inf })
                {
                    FilterModule f (0);
                    setUp (f, type, sampleRate, cutoff, q);
                    std::vector<float> left (64), right (64);
                    for (size_t i = 0; i < left.size(); ++i)
                        left[i] = right[i] = inputs[i % 8];
                    render (f, left, right);
                    for (float v : left)
                        ASSERT_TRUE (std::isfinite (v)) << type << " " << sampleRate << " " << cutoff << " " << q;
                    // And it still filters afterwards.
                    left.assign (2000, 0.0f);
                    for (size_t i = 0; i < left.size(); ++i)
                        left[i] = 0.5f * (float) std::sin (0.02 * (double) i);
                    right = left;
                    render (f, left, right);
                    float peak = 0.0f;
                    for (float v : left)
                        peak = std::max (peak, std::isfinite (v) ? std::abs (v) : inf);
                    // A finite peak over 2000 samples of a sine shows that the extreme block left
                    // no non-finite state behind.
                    ASSERT_TRUE (std::isfinite (peak)) << type;
                }
}

TEST (FilterModule, ResetKeepsOrClearsTheRingingState)
{
    // Rings a resonant four-pole filter with a 0.5 impulse for 200 samples, resets it with the
    // given flag and enable state, then returns the energy of the next 50 samples of silent input,
    // which can only come from state kept through the reset.
    auto ringOut = [] (bool keepState, bool enabledAtReset) {
        FilterModule f (0);
        setUp (f, FilterModule::LP24, 44100.0, 0.5f, 0.9f);
        std::vector<float> left (200, 0.0f), right;
        left[0] = 0.5f;
        right = left;
        render (f, left, right);
        f.enabled = enabledAtReset;
        f.reset (keepState);
        f.enabled = true;
        left.assign (50, 0.0f);
        right = left;
        render (f, left, right);
        float energy = 0.0f;
        for (float v : left)
            energy += v * v;
        return energy;
    };
    EXPECT_GT (ringOut (true, true), 1e-6f);   // a retrigger keeps the filter running
    // Exactly zero, so the reset cleared every part of the state.
    EXPECT_EQ (ringOut (false, true), 0.0f);   // a new note starts from silence
    EXPECT_GT (ringOut (false, false), 1e-6f); // a disabled filter is left alone
}

#include "SourceModuleProbe.h"
#include "SourceRig.h"

#include "processor/Fft512.h"
#include "dsp/WaveShaping.h"
#include "SourceParamsProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// The shaping settings a source has with every parameter at its default, a frozen wave so that
// each step shapes the same values, and a pitch low enough for every harmonic.
void useDefaultShaping (SourceModule& s)
{
    SourceModuleProbe probe (s);
    probe.kineticValue() = 0.0f;
    s.valueMode = Constants::valueCombine;
    s.combinedMode = Constants::SumOfSquares;
    probe.unipolarValues() = true;
    s.ampMode = Constants::softClip;
    probe.preGainValue() = 1.0f; // "Pre-Gain" 0.7 is 0 dB
    probe.widthValue() = 1.0f;
    probe.stretchValue() = 0.0f;
    probe.warpValue() = 0.0f;
    probe.stepsValue() = 25;
    s.edgeFade = 10; // 256 x 0.2^2 = 10.24
    s.bandlimit = true;
    probe.sampleRate() = 44100.0f;
    probe.frequency() = 80.0f;
}

std::vector<std::complex<float>> spectrumOf (const float* table)
{
    std::vector<std::complex<float>> in (512), out (512);
    for (int j = 0; j < 512; ++j)
        in[(size_t) j] = table[j];
    Fft512 fft;
    fft.perform (in.data(), out.data(), false);
    return out;
}

bool allFinite (const float* table)
{
    return std::all_of (table, table + 512, [] (float v) { return std::isfinite (v); });
}

// A wave with sharp edges, so that its table is rich in harmonics.
void setSharpWave (SourceRig& rig)
{
    rig.setInitialWave ([] (int j) { return j < 150 ? 1.2f : (j < 300 ? 0.1f : -0.6f); },
                        [] (int j) { return j % 97 < 10 ? 0.9f : 0.0f; });
    rig.loadInitialWave();
}
} // namespace

TEST (TableBuild, DefaultTableIsTheClippedProbabilityWithoutItsMean)
{
    SourceRig rig;
    rig.setInitialWave (gaussianPart (180.0f, 25.0f, 0.2f, false), gaussianPart (180.0f, 25.0f, 0.2f, true));
    rig.loadInitialWave();
    auto& s = *rig.source;
    SourceModuleProbe probe (s);
    useDefaultShaping (s);
    s.runSimulationAll();

    std::vector<float> expected (512);
    for (int j = 0; j < 512; ++j)
    {
        const float r = probe.psiRe()[(size_t) j], i = probe.psiIm()[(size_t) j];
        expected[(size_t) j] = std::tanh (r * r + i * i);
    }
    // The fade works on the 0..1 values; the table build then maps them to -1..1.
    Utilities::applyEdgeFade (expected.data(), 10);
    for (auto& v : expected)
        v = 2.0f * v - 1.0f;
    double mean = 0.0;
    for (float v : expected)
        mean += v;
    mean /= 512.0;

    ASSERT_TRUE (probe.newTableReady());
    EXPECT_EQ (probe.bandLimitHarmonics(), 256);
    for (int j = 0; j < 512; ++j)
        ASSERT_NEAR (probe.backLeft()[j], expected[(size_t) j] - mean, 1e-5) << j;
    EXPECT_NEAR (probe.backLeft()[0], -1.0 - mean, 1e-5) << "faded end";
}

TEST (TableBuild, NoEnergyAboveTheHarmonicLimitAcrossTheKeyboard)
{
    for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        for (const int note : { 21, 33, 45, 57, 69, 81, 93, 100, 108 })
        {
            const float frequency = 440.0f * std::pow (2.0f, ((float) note - 69.0f) / 12.0f);
            const int expectedLimit = std::clamp ((int) std::floor (rate * 0.5 / std::max (frequency, 1.0f)), 1, 256);
            SourceRig rig;
            setSharpWave (rig);
            auto& s = *rig.source;
            SourceModuleProbe probe (s);
            useDefaultShaping (s);
            s.edgeFade = 0;
            probe.sampleRate() = rate;
            probe.frequency() = frequency;
            s.runSimulationAll();
            SCOPED_TRACE (testing::Message() << rate << " Hz, note " << note);

            ASSERT_EQ (probe.bandLimitHarmonics(), expectedLimit);
            const auto spectrum = spectrumOf (probe.backLeft());
            float kept = 0.0f, removed = 0.0f;
            for (int bin = 0; bin < 512; ++bin)
            {
                // Below 256 harmonics the Nyquist bin goes as well; at 256 nothing is filtered.
                const bool above = bin > expectedLimit && bin < 512 - expectedLimit;
                (above ? removed : kept) = std::max (above ? removed : kept, std::abs (spectrum[(size_t) bin]));
            }
            EXPECT_LT (std::abs (spectrum[0]), 1e-3f) << "mean removed";
            EXPECT_GT (kept, 1.0f);
            EXPECT_LT (removed, 1e-4f * kept);
        }
    }

    // The limit the Part's examples give, and pitches that are not a positive finite number.
    struct Case
    {
        float rate, frequency;
        int limit;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const auto c : { Case { 48000.0f, 440.0f, 54 }, Case { 44100.0f, 86.0f, 256 }, Case { 44100.0f, 87.0f, 253 },
                          Case { 48000.0f, nan, 256 }, Case { 48000.0f, inf, 256 }, Case { 48000.0f, 0.0f, 256 },
                          Case { 48000.0f, -30.0f, 256 }, Case { 48000.0f, 30000.0f, 1 } })
    {
        SourceRig rig;
        setSharpWave (rig);
        auto& s = *rig.source;
        SourceModuleProbe probe (s);
        useDefaultShaping (s);
        probe.sampleRate() = c.rate;
        probe.frequency() = c.frequency;
        s.runSimulationAll();
        EXPECT_EQ (probe.bandLimitHarmonics(), c.limit) << c.frequency;
        EXPECT_TRUE (allFinite (probe.backLeft())) << c.frequency;
    }
}

// A single plane's band limit takes a transform of half the size, whose bins fall into four
// kinds (a bin and its partner kept, only one of them, neither) by the limit: every kind must
// give back the kept harmonics as they were, against the same limit taken in double precision.
TEST (TableBuild, OnePlaneKeepsItsHarmonicsAsTheyWereAtEveryLimit)
{
    for (const int limit : { 1, 2, 64, 127, 128, 129, 130, 184, 254, 255 })
    {
        SourceRig rig;
        setSharpWave (rig);
        auto& s = *rig.source;
        SourceModuleProbe probe (s);
        useDefaultShaping (s);
        probe.sampleRate() = 48000.0f;
        probe.frequency() = 24000.0f / ((float) limit + 0.5f);
        s.runSimulationAll();
        ASSERT_EQ (probe.bandLimitHarmonics(), limit);

        // The shaped plane as the table build leaves it, without its mean.
        std::vector<double> plane (probe.shapedLeft().begin(), probe.shapedLeft().end());
        double mean = 0.0;
        for (const double v : plane)
            mean += v / 512.0;
        for (auto& v : plane)
            v -= mean;
        const int bins = std::min (limit, 255) + 1; // the Nyquist bin always goes
        std::vector<double> re ((size_t) bins), im ((size_t) bins);
        for (int bin = 0; bin < bins; ++bin)
            for (int n = 0; n < 512; ++n)
            {
                const double angle = 2.0 * M_PI * bin * n / 512.0;
                re[(size_t) bin] += plane[(size_t) n] * std::cos (angle);
                im[(size_t) bin] -= plane[(size_t) n] * std::sin (angle);
            }
        double largest = 0.0;
        for (int j = 0; j < 512; ++j)
        {
            double expected = 0.0;
            for (int bin = 0; bin < bins; ++bin)
            {
                const double angle = 2.0 * M_PI * bin * j / 512.0;
                const double term = re[(size_t) bin] * std::cos (angle) - im[(size_t) bin] * std::sin (angle);
                expected += (bin == 0 ? 1.0 : 2.0) * term / 512.0;
            }
            largest = std::max (largest, std::abs (probe.backLeft()[j] - expected));
        }
        EXPECT_LT (largest, 2e-5) << limit << " harmonics";
    }
}

TEST (TableBuild, NonFinitePointsNeverReachATable)
{
    // rⁱ overflows at one point and Fold turns the infinity into NaN, which arrives at the
    // table build; it must not take the whole cycle with it.
    SourceRig rig;
    rig.setInitialWave ([] (int j) { return j == 50 ? -1.5f : 0.3f + 0.001f * (float) j; },
                        [] (int j) { return j == 50 ? 1e9f : 0.7f; });
    rig.loadInitialWave();
    auto& s = *rig.source;
    SourceModuleProbe probe (s);
    useDefaultShaping (s);
    s.combinedMode = Constants::Power;
    probe.unipolarValues() = false;
    s.ampMode = Utilities::fold;
    s.edgeFade = 0;
    probe.frequency() = 1000.0f;
    s.runSimulationAll();

    ASSERT_TRUE (allFinite (probe.backLeft()));
    EXPECT_GT (*std::max_element (probe.backLeft(), probe.backLeft() + 512), 0.05f) << "the cycle still sounds";
}

TEST (TableBuild, StereoPlanesAreShapedAndCentredOnTheirOwn)
{
    SourceRig rig;
    rig.setInitialWave ([] (int j) { return 0.5f + 0.5f * std::sin (0.0122718f * (float) j); },
                        [] (int j) { return j < 256 ? 3.0f : -1.0f; });
    rig.loadInitialWave();
    auto& s = *rig.source;
    SourceModuleProbe probe (s);
    useDefaultShaping (s);
    s.valueMode = Constants::valueSingle;
    probe.stereoPlayback() = true;
    probe.unipolarValues() = false;
    s.ampMode = Utilities::normalize;
    s.edgeFade = 0;
    s.runSimulationAll();

    for (int j : { 0, 100, 300, 511 })
    {
        const double left = (0.5 + 0.5 * std::sin (0.0122718 * j)) / 1.0 - 0.5;
        const double right = (j < 256 ? 1.0 : -1.0 / 3.0) - (1.0 - 1.0 / 3.0) / 2.0;
        EXPECT_NEAR (probe.backLeft()[j], left, 2e-3) << j;
        EXPECT_NEAR (probe.backRight()[j], right, 1e-5) << j;
    }
}

// A high note band-limits both stereo planes through one transform: each must come out as it
// would alone, with nothing of the other plane leaking in.
TEST (TableBuild, StereoPlanesAreBandLimitedApart)
{
    auto build = [] (bool stereo, bool imaginary) {
        auto rig = std::make_unique<SourceRig>();
        setSharpWave (*rig);
        auto& s = *rig->source;
        SourceModuleProbe probe (s);
        useDefaultShaping (s);
        s.valueMode = Constants::valueSingle;
        probe.unipolarValues() = false;
        probe.stereoPlayback() = stereo;
        s.useImaginary = imaginary;
        probe.frequency() = 2000.0f; // 11 harmonics at 44.1 kHz
        s.runSimulationAll();
        return rig;
    };
    const auto pair = build (true, false);
    const auto left = build (false, false);
    const auto right = build (false, true);
    for (int j = 0; j < 512; ++j)
    {
        ASSERT_NEAR (pair->probe().backLeft()[j], left->probe().backLeft()[j], 1e-5f) << j;
        ASSERT_NEAR (pair->probe().backRight()[j], right->probe().backLeft()[j], 1e-5f) << j;
    }
    const auto spectrum = spectrumOf (pair->probe().backRight());
    for (int bin = 12; bin <= 500; ++bin)
        EXPECT_LT (std::abs (spectrum[(size_t) bin]), 1e-3f) << bin;
}

TEST (TableBuild, NewestVoicePublishesItsWaveAndShapedValues)
{
    for (const bool latest : { true, false })
    {
        SourceRig rig;
        setSharpWave (rig);
        auto& s = *rig.source;
        SourceModuleProbe probe (s);
        useDefaultShaping (s);
        probe.isLatest() = latest;
        const int versionBefore = rig.shared.getPublishVersion();
        s.runSimulationAll();

        EXPECT_EQ (rig.shared.getPublishVersion(), versionBefore + (latest ? 1 : 0));
        if (! latest)
            continue;
        const auto published = rig.shared.getLatestVoiceState();
        ASSERT_EQ (published, SourceParamsProbe::voiceStates (rig.shared).getHandle (0));
        EXPECT_EQ (SourceParamsProbe::voiceStates (rig.shared).getNextBufferIndex(), 1);
        for (int j : { 0, 120, 400 })
        {
            EXPECT_EQ (published->table (0)[j], probe.psiRe()[(size_t) j]);
            EXPECT_EQ (published->table (1)[j], probe.psiIm()[(size_t) j]);
            EXPECT_EQ (published->table (2)[j], probe.shapedLeft()[(size_t) j])
                << "mapped to -1..1, before the mean goes";
        }
        EXPECT_FLOAT_EQ (published->table (2)[0], -1.0f);
    }
}

#include "SourceModuleProbe.h"
#include "SourceRig.h"

#include "processor/Fft512.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
using Spectrum = std::vector<std::complex<float>>;

Spectrum testSignal()
{
    Spectrum x ((size_t) Fft512::size);
    for (int n = 0; n < Fft512::size; ++n)
        x[(size_t) n] = { std::sin (0.37f * (float) n) + 0.25f * (float) (n % 7), std::cos (0.011f * (float) (n * n)) };
    return x;
}

// The textbook sums: forward unscaled with e^(-2 pi i kn/N), inverse with e^(+...) and 1/N.
Spectrum directTransform (const Spectrum& x, bool inverse)
{
    const double sign = inverse ? 1.0 : -1.0;
    Spectrum out (x.size());
    for (size_t k = 0; k < x.size(); ++k)
    {
        std::complex<double> sum;
        for (size_t n = 0; n < x.size(); ++n)
            sum += std::complex<double> (x[n])
                   * std::polar (1.0, sign * 2.0 * M_PI * (double) (k * n % x.size()) / (double) x.size());
        if (inverse)
            sum /= (double) x.size();
        out[k] = std::complex<float> (sum);
    }
    return out;
}

struct SplitLayout
{
    const char* name;
    size_t re, im, outRe, outIm;
};
using SplitTransform = void (Fft512::*) (const float*, const float*, float*, float*, bool) const noexcept;

// Lays x out in split planes where `layout` puts them (in a buffer of zeros), transforms them
// and returns the largest difference of the result from `expected`.
float splitDifference (const Fft512& transform, SplitTransform perform, bool inverse, const Spectrum& x,
                       const SplitLayout& layout, const Spectrum& expected)
{
    alignas (64) std::array<float, 4 * Fft512::size + 64> storage {};
    float* re = storage.data() + layout.re;
    float* im = storage.data() + layout.im;
    for (size_t j = 0; j < x.size(); ++j)
    {
        re[j] = x[j].real();
        im[j] = x[j].imag();
    }
    float* outRe = storage.data() + layout.outRe;
    float* outIm = storage.data() + layout.outIm;
    (transform.*perform) (re, im, outRe, outIm, inverse);
    float worst = 0.0f;
    for (size_t j = 0; j < x.size(); ++j)
        worst = std::max (worst, std::abs (std::complex<float> (outRe[j], outIm[j]) - expected[j]));
    return worst;
}

float maxDifference (const std::complex<float>* a, const std::complex<float>* b)
{
    float worst = 0.0f;
    for (int i = 0; i < Fft512::size; ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}
} // namespace

TEST (Fft512, MatchesTheDefiningSumsInBothDirections)
{
    const auto x = testSignal();
    Fft512 fft;
    for (const bool inverse : { false, true })
    {
        Spectrum out ((size_t) Fft512::size);
        fft.perform (x.data(), out.data(), inverse);
        const auto expected = directTransform (x, inverse);
        EXPECT_LT (maxDifference (out.data(), expected.data()), inverse ? 1e-5f : 2e-3f) << "inverse " << inverse;
    }

    // Unscaled, the inverse is 512 times as large (exactly, a power of two) on either engine;
    // the forward transform is the same.
    for (const auto engine : { Fft512::Engine::fftw, Fft512::Engine::juce })
    {
        Fft512 transform (engine);
        for (const bool inverse : { false, true })
        {
            Spectrum scaled ((size_t) Fft512::size), unscaled ((size_t) Fft512::size);
            transform.perform (x.data(), scaled.data(), inverse);
            transform.performUnscaled (x.data(), unscaled.data(), inverse);
            for (auto& v : scaled)
                v *= inverse ? (float) Fft512::size : 1.0f;
            EXPECT_EQ (scaled, unscaled) << "inverse " << inverse;
        }
    }
}

TEST (Fft512, WorksInPlaceAndOnUnalignedBuffersAndAgreesWithJuce)
{
    const auto x = testSignal();
    Fft512 fftw;
    Fft512 reference (Fft512::Engine::juce);

    Spectrum expected ((size_t) Fft512::size);
    reference.perform (x.data(), expected.data(), false);

    alignas (64) std::array<std::complex<float>, Fft512::size + 1> storage {};
    for (const size_t offset : { size_t (0), size_t (1) }) // 64-byte aligned, then 8 bytes off
    {
        auto* buffer = storage.data() + offset;
        std::copy (x.begin(), x.end(), buffer);
        fftw.perform (buffer, buffer, false);
        EXPECT_LT (maxDifference (buffer, expected.data()), 2e-3f) << "offset " << offset;

        // Forward then inverse returns the input.
        fftw.perform (buffer, buffer, true);
        EXPECT_LT (maxDifference (buffer, x.data()), 1e-5f) << "offset " << offset;
    }
}

// Split planes give the unscaled transform on either engine: pairs of planes apart, in place
// or unaligned, and planes that are no such pair (which take a copy).
TEST (Fft512, SplitPlanesGiveTheUnscaledTransform)
{
    const auto x = testSignal();
    constexpr size_t n = Fft512::size;
    const SplitLayout layouts[] {
        { "pairs apart", 0, n, 2 * n, 3 * n },
        { "pair in place", 0, n, 0, n },
        { "unaligned pairs apart", 1, n + 1, 2 * n + 1, 3 * n + 1 },
        { "unaligned pair in place", 1, n + 1, 1, n + 1 },
        { "planes swapped", n, 0, 3 * n, 2 * n },
        { "planes with a gap", 0, n + 16, 2 * n + 32, 3 * n + 48 },
        { "pairs overlapping", 0, n, n, 2 * n },
    };
    for (const auto engine : { Fft512::Engine::fftw, Fft512::Engine::juce })
    {
        Fft512 transform (engine);
        for (const bool inverse : { false, true })
        {
            Spectrum expected (n);
            transform.performUnscaled (x.data(), expected.data(), inverse);
            float scale = 0.0f;
            for (const auto& v : expected)
                scale = std::max (scale, std::abs (v));

            for (const auto& layout : layouts)
                EXPECT_LT (splitDifference (transform, &Fft512::performSplit, inverse, x, layout, expected),
                           1e-6f * scale)
                    << "engine " << (int) engine << " inverse " << inverse << " " << layout.name;
        }
    }

    // The sources keep their planes as pairs, which take the fastest plans.
    SourceRig rig;
    const SourceModuleProbe probe (*rig.source);
    EXPECT_EQ (probe.psiIm().data(), probe.psiRe().data() + n);
    EXPECT_EQ (probe.spectrumIm().data(), probe.spectrumRe().data() + n);
    EXPECT_EQ (probe.collapseIm().data(), probe.collapseRe().data() + n);
}

// The half-size split transform (256 points) is unscaled on either engine, on the aligned
// pairs apart that take the plans and on planes that go through the copy.
TEST (Fft512, HalfSizeSplitPlanesGiveTheUnscaledTransform)
{
    constexpr size_t n = Fft512::size / 2;
    auto x = testSignal();
    x.resize (n);
    const SplitLayout layouts[] {
        { "pairs apart", 0, n, 2 * n, 3 * n },
        { "unaligned pairs apart", 1, n + 1, 2 * n + 1, 3 * n + 1 },
        { "pair in place", 0, n, 0, n },
        { "planes swapped", n, 0, 3 * n, 2 * n },
    };
    for (const auto engine : { Fft512::Engine::fftw, Fft512::Engine::juce })
    {
        Fft512 transform (engine);
        for (const bool inverse : { false, true })
        {
            auto expected = directTransform (x, inverse);
            float scale = 0.0f;
            for (auto& v : expected)
            {
                v *= inverse ? (float) n : 1.0f;
                scale = std::max (scale, std::abs (v));
            }
            for (const auto& layout : layouts)
                EXPECT_LT (splitDifference (transform, &Fft512::performSplitHalfSize, inverse, x, layout, expected),
                           2e-6f * scale)
                    << "engine " << (int) engine << " inverse " << inverse << " " << layout.name;
        }
    }
}

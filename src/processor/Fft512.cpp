#include "processor/Fft512.h"

#include <juce_dsp/juce_dsp.h>

#include <fftw3.h>

#include <algorithm>
#include <cstdint>

namespace
{
// One plan per direction and per kind of call: the planner fixes whether input and output
// are the same array and how they are aligned, and the new-array interface must match both.
struct SharedPlans
{
    enum Layout
    {
        alignedApart,
        alignedInPlace,
        unalignedApart,
        unalignedInPlace,
        numLayouts
    };

    fftwf_plan plans[2][numLayouts] {};
    // Split planes, the imaginary plane right after the real one. FFTW's split transform runs
    // forwards; backwards is a forward transform with the real and imaginary planes swapped.
    // A plan holds for planes as far apart as those it was made for, so the backward plans
    // are made with the swap already in place.
    fftwf_plan splitPlans[2][numLayouts] {};
    // Split planes of half the size, aligned and apart, in the same layout.
    fftwf_plan halfSizeSplitPlans[2] {};

    SharedPlans()
    {
        auto* a = fftwf_alloc_complex (Fft512::size);
        auto* b = fftwf_alloc_complex (Fft512::size);
        for (int dir = 0; dir < 2; ++dir)
        {
            const int sign = dir == 0 ? FFTW_FORWARD : FFTW_BACKWARD;
            // The sources transform split planes (below); these serve other callers, so none
            // is worth measuring (some 60 ms per plan, once per process).
            plans[dir][alignedApart] = fftwf_plan_dft_1d (Fft512::size, a, b, sign, FFTW_ESTIMATE);
            plans[dir][alignedInPlace] = fftwf_plan_dft_1d (Fft512::size, a, a, sign, FFTW_ESTIMATE);
            plans[dir][unalignedApart] = fftwf_plan_dft_1d (Fft512::size, a, b, sign, FFTW_ESTIMATE | FFTW_UNALIGNED);
            plans[dir][unalignedInPlace] = fftwf_plan_dft_1d (Fft512::size, a, a, sign, FFTW_ESTIMATE | FFTW_UNALIGNED);
        }
        fftwf_free (a);
        fftwf_free (b);

        float* in = fftwf_alloc_real (2 * Fft512::size);
        float* out = fftwf_alloc_real (2 * Fft512::size);
        fftwf_iodim dim { Fft512::size, 1, 1 };
        for (int dir = 0; dir < 2; ++dir)
        {
            const int re = dir == 0 ? 0 : Fft512::size;
            const int im = Fft512::size - re;
            auto split = [&] (float* to, unsigned flags) {
                return fftwf_plan_guru_split_dft (1, &dim, 0, nullptr, in + re, in + im, to + re, to + im, flags);
            };
            // Estimated, not measured: a measured plan can differ from one process to the next and
            // round differently, so the same notes would not render the same sound twice (chaotic
            // settings magnify that); for 512 points the estimate runs as fast.
            splitPlans[dir][alignedApart] = split (out, FFTW_ESTIMATE);
            splitPlans[dir][alignedInPlace] = split (in, FFTW_ESTIMATE);
            splitPlans[dir][unalignedApart] = split (out, FFTW_ESTIMATE | FFTW_UNALIGNED);
            splitPlans[dir][unalignedInPlace] = split (in, FFTW_ESTIMATE | FFTW_UNALIGNED);
        }
        fftwf_iodim halfDim { Fft512::size / 2, 1, 1 };
        for (int dir = 0; dir < 2; ++dir)
        {
            const int re = dir == 0 ? 0 : Fft512::size / 2;
            const int im = Fft512::size / 2 - re;
            halfSizeSplitPlans[dir] = fftwf_plan_guru_split_dft (1, &halfDim, 0, nullptr, in + re, in + im, out + re,
                                                                 out + im, FFTW_ESTIMATE);
        }
        fftwf_free (in);
        fftwf_free (out);
    }

    ~SharedPlans()
    {
        for (auto& direction : plans)
            for (auto* p : direction)
                if (p != nullptr)
                    fftwf_destroy_plan (p);
        for (auto& direction : splitPlans)
            for (auto* p : direction)
                if (p != nullptr)
                    fftwf_destroy_plan (p);
        for (auto* p : halfSizeSplitPlans)
            if (p != nullptr)
                fftwf_destroy_plan (p);
    }

    static bool alignedForPlans (const void* p) noexcept
    {
        return fftwf_alignment_of ((float*) const_cast<void*> (p)) == 0;
    }

    // For pairs of planes that start at in and out, 2 x size floats each.
    fftwf_plan chooseSplit (bool inverse, const float* in, const float* out) const noexcept
    {
        const bool inPlace = in == out;
        const bool aligned = alignedForPlans (in) && alignedForPlans (out);
        return splitPlans[inverse ? 1 : 0][aligned ? (inPlace ? alignedInPlace : alignedApart)
                                                   : (inPlace ? unalignedInPlace : unalignedApart)];
    }

    fftwf_plan choose (bool inverse, const void* in, const void* out) const noexcept
    {
        const bool inPlace = in == out;
        const bool aligned = alignedForPlans (in) && alignedForPlans (out);
        const Layout layout = aligned ? (inPlace ? alignedInPlace : alignedApart)
                                      : (inPlace ? unalignedInPlace : unalignedApart);
        return plans[inverse ? 1 : 0][layout];
    }
};

// Function-local static: made once, thread-safely, by whoever needs it first. Sources
// construct their transforms while being built, never on the audio thread.
const SharedPlans& sharedPlans()
{
    static const SharedPlans plans;
    return plans;
}
} // namespace

Fft512::Fft512 (Engine e)
{
    setEngine (e);
}

Fft512::~Fft512() = default;

void Fft512::preparePlans()
{
    (void) sharedPlans();
}

void Fft512::setEngine (Engine newEngine)
{
    engine = newEngine;
    if (engine == Engine::juce)
    {
        if (reference == nullptr)
            reference = std::make_unique<juce::dsp::FFT> (order);
        if (referenceHalfSize == nullptr)
            referenceHalfSize = std::make_unique<juce::dsp::FFT> (order - 1);
    }
    else
    {
        reference.reset();
        referenceHalfSize.reset();
        preparePlans();
    }
}

void Fft512::perform (const std::complex<float>* input, std::complex<float>* output, bool inverse) const noexcept
{
    if (engine == Engine::juce)
    {
        reference->perform (input, output, inverse);
        return;
    }

    performUnscaled (input, output, inverse);
    if (inverse)
    {
        constexpr float scale = 1.0f / (float) size;
        auto* values = reinterpret_cast<float*> (output);
        for (int i = 0; i < 2 * size; ++i)
            values[i] *= scale;
    }
}

void Fft512::performUnscaled (const std::complex<float>* input, std::complex<float>* output,
                              bool inverse) const noexcept
{
    if (engine == Engine::juce)
    {
        reference->perform (input, output, inverse);
        if (inverse)
        {
            auto* values = reinterpret_cast<float*> (output);
            for (int i = 0; i < 2 * size; ++i)
                values[i] *= (float) size;
        }
        return;
    }

    auto* in = reinterpret_cast<fftwf_complex*> (const_cast<std::complex<float>*> (input));
    auto* out = reinterpret_cast<fftwf_complex*> (output);
    fftwf_execute_dft (sharedPlans().choose (inverse, in, out), in, out);
}

void Fft512::performSplit (const float* inputRe, const float* inputIm, float* outputRe, float* outputIm,
                           bool inverse) const noexcept
{
    // The split plans take pairs whose imaginary plane follows the real one, pairs that are
    // the same or apart. Any other planes go through an interleaved copy.
    const bool pairs = inputIm == inputRe + size && outputIm == outputRe + size;
    const auto in = reinterpret_cast<std::uintptr_t> (inputRe);
    const auto out = reinterpret_cast<std::uintptr_t> (outputRe);
    constexpr auto pairBytes = 2 * size * sizeof (float);
    const bool apart = out + pairBytes <= in || in + pairBytes <= out;
    if (engine == Engine::fftw && pairs && (inputRe == outputRe || apart))
    {
        // Backwards the real and imaginary planes swap places.
        auto* from = const_cast<float*> (inputRe);
        const int re = inverse ? size : 0;
        const int im = size - re;
        fftwf_execute_split_dft (sharedPlans().chooseSplit (inverse, inputRe, outputRe), from + re, from + im,
                                 outputRe + re, outputRe + im);
        return;
    }

    alignas (64) std::complex<float> values[size], transformed[size];
    for (int j = 0; j < size; ++j)
        values[j] = { inputRe[j], inputIm[j] };
    performUnscaled (values, transformed, inverse);
    for (int j = 0; j < size; ++j)
    {
        outputRe[j] = transformed[j].real();
        outputIm[j] = transformed[j].imag();
    }
}

void Fft512::performSplitHalfSize (const float* inputRe, const float* inputIm, float* outputRe, float* outputIm,
                                   bool inverse) const noexcept
{
    constexpr int half = size / 2;
    const bool pairs = inputIm == inputRe + half && outputIm == outputRe + half;
    const auto in = reinterpret_cast<std::uintptr_t> (inputRe);
    const auto out = reinterpret_cast<std::uintptr_t> (outputRe);
    constexpr auto pairBytes = 2 * half * sizeof (float);
    const bool apart = out + pairBytes <= in || in + pairBytes <= out;
    const bool aligned = SharedPlans::alignedForPlans (inputRe) && SharedPlans::alignedForPlans (outputRe);
    if (engine == Engine::fftw && pairs && apart && aligned)
    {
        auto* from = const_cast<float*> (inputRe);
        const int re = inverse ? half : 0;
        const int im = half - re;
        fftwf_execute_split_dft (sharedPlans().halfSizeSplitPlans[inverse ? 1 : 0], from + re, from + im, outputRe + re,
                                 outputRe + im);
        return;
    }

    if (engine == Engine::juce)
    {
        alignas (64) std::complex<float> values[half], transformed[half];
        for (int j = 0; j < half; ++j)
            values[j] = { inputRe[j], inputIm[j] };
        referenceHalfSize->perform (values, transformed, inverse);
        // JUCE scales its inverse; this one is unscaled like the others.
        const float scale = inverse ? (float) half : 1.0f;
        for (int j = 0; j < half; ++j)
        {
            outputRe[j] = transformed[j].real() * scale;
            outputIm[j] = transformed[j].imag() * scale;
        }
        return;
    }

    alignas (64) float from[2 * half], to[2 * half];
    std::copy (inputRe, inputRe + half, from);
    std::copy (inputIm, inputIm + half, from + half);
    performSplitHalfSize (from, from + half, to, to + half, inverse);
    std::copy (to, to + half, outputRe);
    std::copy (to + half, to + 2 * half, outputIm);
}

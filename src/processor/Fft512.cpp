#include "processor/Fft512.h"

#include <juce_dsp/juce_dsp.h>

#include <fftw3.h>

namespace
{
// One plan per direction and per kind of call: the planner fixes whether input and output
// are the same array and how they are aligned, and the new-array interface must match both.
struct SharedPlans
{
    enum Layout { alignedApart, alignedInPlace, unalignedApart, unalignedInPlace, numLayouts };

    fftwf_plan plans[2][numLayouts] {};

    SharedPlans()
    {
        auto* a = fftwf_alloc_complex (Fft512::size);
        auto* b = fftwf_alloc_complex (Fft512::size);
        for (int dir = 0; dir < 2; ++dir)
        {
            const int sign = dir == 0 ? FFTW_FORWARD : FFTW_BACKWARD;
            // The sources always transform between two aligned buffers: only that layout is
            // worth measuring (some 60 ms per plan, once per process).
            plans[dir][alignedApart] = fftwf_plan_dft_1d (Fft512::size, a, b, sign, FFTW_MEASURE);
            plans[dir][alignedInPlace] = fftwf_plan_dft_1d (Fft512::size, a, a, sign, FFTW_ESTIMATE);
            plans[dir][unalignedApart] = fftwf_plan_dft_1d (Fft512::size, a, b, sign, FFTW_ESTIMATE | FFTW_UNALIGNED);
            plans[dir][unalignedInPlace] = fftwf_plan_dft_1d (Fft512::size, a, a, sign, FFTW_ESTIMATE | FFTW_UNALIGNED);
        }
        fftwf_free (a);
        fftwf_free (b);
    }

    ~SharedPlans()
    {
        for (auto& direction : plans)
            for (auto* p : direction)
                if (p != nullptr)
                    fftwf_destroy_plan (p);
    }

    fftwf_plan choose (bool inverse, const void* in, const void* out) const noexcept
    {
        const bool inPlace = in == out;
        const bool aligned = fftwf_alignment_of ((float*) const_cast<void*> (in)) == 0
                             && fftwf_alignment_of ((float*) out) == 0;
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
    }
    else
    {
        reference.reset();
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

void Fft512::performUnscaled (const std::complex<float>* input, std::complex<float>* output, bool inverse) const noexcept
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

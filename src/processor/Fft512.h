#pragma once

#include <complex>
#include <memory>

namespace juce::dsp
{
class FFT;
}

// The engine's one complex transform: 512 points, forward unscaled, inverse scaled by 1/512,
// the same contract as juce::dsp::FFT of order 9.
//
// The FFTW plans are made once per process, off the audio thread, and shared by every
// instance; perform() runs them through FFTW's new-array interface, which is safe to call
// from any number of threads at once and neither allocates nor locks.
//
// The JUCE engine is kept as a reference (benchmarks and cross-checks), not for playing.
class Fft512
{
public:
    static constexpr int order = 9;
    static constexpr int size = 1 << order;

    enum class Engine
    {
        fftw,
        juce
    };

    explicit Fft512 (Engine engine = Engine::fftw);
    ~Fft512();

    Fft512 (const Fft512&) = delete;
    Fft512& operator= (const Fft512&) = delete;

    // Switches the engine; allocates, so never call it on the audio thread.
    void setEngine (Engine newEngine);
    Engine getEngine() const noexcept { return engine; }

    // input and output hold `size` points each and may be the same array. Buffers aligned to
    // 64 bytes take the fastest plans; any other alignment works as well.
    void perform (const std::complex<float>* input, std::complex<float>* output, bool inverse) const noexcept;

    // The same with the inverse unscaled (512 times the result of perform), for callers that
    // fold the 1/512 into a pass over the values of their own or do not need it at all.
    void performUnscaled (const std::complex<float>* input, std::complex<float>* output, bool inverse) const noexcept;

    // The unscaled transform between split planes: the real parts in one array of `size`
    // floats, the imaginary parts in another. Fastest by far for pairs of planes whose
    // imaginary plane follows the real one directly, aligned to 64 bytes, with the output
    // pair apart from the input pair; any other planes (also overlapping ones) go through an
    // interleaved copy on the stack.
    void performSplit (const float* inputRe, const float* inputIm, float* outputRe, float* outputIm,
                       bool inverse) const noexcept;

    // The same between split planes of half the size (256 points), for a real plane of `size`
    // points packed as complex values (even points as the real part, odd ones as the
    // imaginary part). Fastest for pairs of planes like those above, aligned to 64 bytes and
    // apart; any other planes go through a copy on the stack.
    void performSplitHalfSize (const float* inputRe, const float* inputIm, float* outputRe, float* outputIm,
                               bool inverse) const noexcept;

    // Makes the shared plans now if they do not exist yet. Constructing an Fft512 does the same.
    static void preparePlans();

private:
    Engine engine = Engine::fftw;
    std::unique_ptr<juce::dsp::FFT> reference;
    std::unique_ptr<juce::dsp::FFT> referenceHalfSize;
};

#include "processor/FilterModule.h"

#include <cmath>

#include <xmmintrin.h>

namespace
{
bool isLadderType (int t) noexcept
{
    return t >= FilterModule::LP24 && t <= FilterModule::Bell;
}

float clampUnit (float v) noexcept
{
    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

FilterModule::FilterModule (unsigned char filterIndex) : index (filterIndex) {}

float FilterModule::noteToHz (float note) noexcept
{
    return 440.0f * std::pow (2.0f, (note - 69.0f) * 0.083333336f);
}

void FilterModule::prepareToPlay (double rate)
{
    if (! (rate > 0.0) || ! std::isfinite (rate))
        return;
    sampleRate = (float) rate;
    ladderBase = std::sqrt (juce::jlimit (1.0e-4f, 1.0f, 12.5f / sampleRate));
    cutoffSlew.maxStep = 1.0f / (sampleRate * 0.0002f); // 5000 semitones per second
    activeType = type.load (std::memory_order_relaxed);
    isLadder = isLadderType (activeType);
    calcFilterParams();
}

void FilterModule::syncType()
{
    const int t = type.load (std::memory_order_relaxed);
    if (t == activeType)
        return;
    // States are kept across a shape change; only the coefficients follow it.
    activeType = t;
    isLadder = isLadderType (t);
    calcFilterParams();
}

void FilterModule::calcFilterParams()
{
    if (isLadder)
        calcLadderParams();
    else
        calcCoef();
}

void FilterModule::reset (bool keepState)
{
    if (keepState || ! enabled.load (std::memory_order_relaxed))
        return;
    syncType();
    if (std::isfinite (targetNote) && ! Utilities::nearlyEqual (coefNote, targetNote))
    {
        cutoffSlew.current = coefNote = targetNote;
        calcFilterParams();
    }
    clearStates();
}

void FilterModule::clearStates()
{
    z1L = z2L = z1R = z2R = 0.0f;
    std::fill (std::begin (ladderLeft), std::end (ladderLeft), 0.0f);
    std::fill (std::begin (ladderRight), std::end (ladderRight), 0.0f);
}

void FilterModule::applyModulatedValues (float c, float qm)
{
    if (! enabled.load (std::memory_order_relaxed))
        return;
    syncType();
    if (std::isfinite (c))
    {
        c = juce::jlimit (0.0f, 1.0f, c);
        if (std::abs (c - modCutoff) > 1.0e-4f)
        {
            modCutoff = c;
            targetNote = cutoffToNote (c); // the per-sample slew moves the coefficients there
        }
    }
    if (std::isfinite (qm))
    {
        qm = juce::jlimit (0.0f, 1.0f, qm);
        if (std::abs (qm - modQ) > 1.0e-4f)
        {
            modQ = q = qm;
            calcFilterParams();
        }
    }
}

void FilterModule::calcCoef()
{
    if (isLadder || ! (coefNote > 0.0f))
        return;

    const float Q = qToBiquadQ (q);
    const float f = juce::jlimit (1.0e-6f, 0.5f * sampleRate * 0.999999f, noteToHz (coefNote));
    const float w0 = juce::MathConstants<float>::twoPi * f / sampleRate;
    const float s = std::sin (w0), co = std::cos (w0);
    const float twoQ = Q <= 1.0e-6f ? 2.0e-6f : 2.0f * Q;
    const float alpha = s / twoQ;

    float n0, n1, n2;
    switch (activeType)
    {
        case HP:
            n0 = (1.0f + co) * 0.5f;
            n1 = -(1.0f + co);
            n2 = n0;
            break;
        case BP:
            n0 = alpha;
            n1 = 0.0f;
            n2 = -alpha;
            break;
        case KN:
            n0 = 1.0f;
            n1 = -2.0f * co;
            n2 = 1.0f;
            break;
        case Res:
            n0 = s * 0.5f;
            n1 = 0.0f;
            n2 = -s * 0.5f;
            break;
        default:
            n0 = (1.0f - co) * 0.5f;
            n1 = 1.0f - co;
            n2 = n0;
            break;
    }
    const float a0 = 1.0f + alpha;
    b0 = n0 / a0;
    b1 = n1 / a0;
    b2 = n2 / a0;
    a1 = -2.0f * co / a0;
    a2 = (1.0f - alpha) / a0;
}

void FilterModule::calcLadderParams()
{
    const float a = juce::jlimit (0.0f, 0.99f, (0.90193f * coefNote + 7.29f) / 127.0f);
    const float r1 = 1.1f * q * q + 0.002f;
    const float e = -std::log (ladderBase) * a;
    float m = ((5.949053e-6f * e + 0.00048274797f) * e + 0.031261317f) * e + 0.99999636f;
    for (int i = 0; i < 5; ++i) // m^32
        m *= m;
    const float g0 = ladderBase * m;
    const float g0Sq = g0 * g0;
    const float u = (1.0f - r1) * g0Sq;
    const float t = u * u + g0Sq;
    const float G = ((0.3f * t - 0.74375f) * t + 1.25f) * t;
    ladderG = G;
    ladderH = 1.0f - G;
    ladderFeedback = r1 * (((-0.164f - 0.069f * G) * G + 0.108f) * G + 1.4f);
    ladderFeedbackSq = ladderFeedback * ladderFeedback;
    ladderInputGain = 0.25f * ladderFeedbackSq + 0.18f;
}

void FilterModule::slewAndUpdate()
{
    const float current = cutoffSlew.process (targetNote);
    if (! Utilities::nearlyEqual (coefNote, current))
    {
        coefNote = current;
        calcFilterParams();
    }
}

void FilterModule::renderDSPBlock (juce::dsp::AudioBlock<float>& block, int numSamples)
{
    if (! enabled.load (std::memory_order_relaxed))
        return;
    const int n = juce::jmin (numSamples, (int) block.getNumSamples());
    if (n <= 0 || block.getNumChannels() == 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    syncType();
    float* left = block.getChannelPointer (0);
    float* right = block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr;
    if (isLadder)
        processLadder (left, right, n);
    else
        processBiquad (left, right, n);
}

namespace
{
struct BiquadCoefficients
{
    float b0, b1, b2, a1, a2;
};

// One channel through the biquad. The coefficients and the state are locals here: held as
// members, every store of a sample could change them for all the compiler knows, so it would
// load them again for each sample.
void runBiquad (const BiquadCoefficients c, float* samples, int n, float& z1Out, float& z2Out) noexcept
{
    float z1 = z1Out, z2 = z2Out;
    for (int i = 0; i < n; ++i)
    {
        const float x = samples[i];
        const float y = c.b0 * x + z1;
        z1 = c.b1 * x + z2 - c.a1 * y;
        z2 = c.b2 * x - c.a2 * y;
        if (std::isfinite (y) && std::isfinite (z1) && std::isfinite (z2))
        {
            samples[i] = y;
            continue;
        }
        z1 = z2 = 0.0f; // a broken input must not silence the filter for good
        samples[i] = 0.0f;
    }
    z1Out = z1;
    z2Out = z2;
}

// Both channels through the biquad at once, the left in the first lane of one register and
// the right in the second: each lane does what runBiquad does, the same operations in the same
// order (so the same values to the bit), but the two channels' recursions, each waiting on its
// last sample, now overlap. A lane whose values are not all finite starts again from zero on
// its own: y * 0 + z1 * 0 + z2 * 0 is zero exactly when all three are finite.
void runBiquadStereo (const BiquadCoefficients c, float* left, float* right, int n, float& z1Left, float& z2Left,
                      float& z1Right, float& z2Right) noexcept
{
    const __m128 b0 = _mm_set1_ps (c.b0), b1 = _mm_set1_ps (c.b1), b2 = _mm_set1_ps (c.b2);
    const __m128 a1 = _mm_set1_ps (c.a1), a2 = _mm_set1_ps (c.a2);
    const __m128 zero = _mm_setzero_ps();
    __m128 z1 = _mm_setr_ps (z1Left, z1Right, 0.0f, 0.0f);
    __m128 z2 = _mm_setr_ps (z2Left, z2Right, 0.0f, 0.0f);
    for (int i = 0; i < n; ++i)
    {
        const __m128 x = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
        __m128 y = _mm_add_ps (_mm_mul_ps (b0, x), z1);
        z1 = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (b1, x), z2), _mm_mul_ps (a1, y));
        z2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
        const __m128 probe = _mm_add_ps (_mm_add_ps (_mm_mul_ps (y, zero), _mm_mul_ps (z1, zero)),
                                         _mm_mul_ps (z2, zero));
        // A branch, not masks in the recursion: it is predicted, so the test does not add its
        // latency to every sample's wait.
        if (_mm_movemask_ps (_mm_cmpunord_ps (probe, probe)) != 0)
        {
            const __m128 finite = _mm_cmpord_ps (probe, probe);
            y = _mm_and_ps (y, finite);
            z1 = _mm_and_ps (z1, finite);
            z2 = _mm_and_ps (z2, finite);
        }
        _mm_store_ss (left + i, y);
        _mm_store_ss (right + i, _mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
    }
    z1Left = _mm_cvtss_f32 (z1);
    z2Left = _mm_cvtss_f32 (z2);
    z1Right = _mm_cvtss_f32 (_mm_shuffle_ps (z1, z1, _MM_SHUFFLE (1, 1, 1, 1)));
    z2Right = _mm_cvtss_f32 (_mm_shuffle_ps (z2, z2, _MM_SHUFFLE (1, 1, 1, 1)));
}
} // namespace

void FilterModule::processBiquad (float* left, float* right, int numSamples)
{
    // Once the cutoff has reached its target (the target holds for the whole block) the slew
    // leaves the coefficients as they are: only the first sample takes it then, and the rest
    // of the block runs on one set of coefficients.
    const bool moving = ! cutoffSlew.settledAt (targetNote);
    for (int i = 0; i < numSamples;)
    {
        slewAndUpdate();
        const int count = moving ? 1 : numSamples - i;
        const BiquadCoefficients c { b0, b1, b2, a1, a2 };
        if (right != nullptr)
            runBiquadStereo (c, left + i, right + i, count, z1L, z2L, z1R, z2R);
        else
            runBiquad (c, left + i, count, z1L, z2L);
        i += count;
    }
}

void FilterModule::processLadder (float* left, float* right, int numSamples)
{
    // Both channels advance through the slew together, sample by sample (only the first once
    // the cutoff has reached its target, see processBiquad).
    const bool moving = ! cutoffSlew.settledAt (targetNote);
    for (int i = 0; i < numSamples; ++i)
    {
        if (moving || i == 0)
            slewAndUpdate();
        left[i] = ladderSample (left[i], ladderLeft);
        if (right != nullptr)
            right[i] = ladderSample (right[i], ladderRight);
    }
}

float FilterModule::ladderSample (float x, float* st) const noexcept
{
    const float G = ladderG, H = ladderH, fb = ladderFeedback, gIn = ladderInputGain;
    const float y1 = st[Y1], y2 = st[Y2], y3 = st[Y3], y4 = st[Y4], r = st[Tap4], h = st[OutH];

    // First half-step, driven by the previous input.
    const float f1 = gIn * st[PrevInput] - fb * r;
    const float K1 = clampUnit (0.993f * st[Sat] + 0.062f * f1 * f1);
    const float xs = f1 * (1.0f - K1 + 0.5f * K1 * K1);
    const float s1a = G * xs + H * y1;
    const float s2a = G * (0.3f * y1 + s1a) + H * y2;
    const float p1 = clampUnit (0.3f * y2 + s2a);
    const float s3a = G * (p1 - p1 * p1 * p1 / 3.0f) + H * y3;
    const float s4a = G * (0.3f * y3 + s3a) + H * y4;
    const float B = 0.3f * y4 + s4a;

    // Second half-step, driven by the current input.
    const float f2 = gIn * x - fb * B;
    const float K2 = clampUnit (0.062f * f2 * f2 + 0.993f * K1);
    const float s1b = G * f2 * (1.0f - K2 + 0.5f * K2 * K2) + H * s1a;
    const float L = 0.3f * s1a + s1b;
    const float s2b = H * s2a + G * L;
    const float P = 0.3f * s2a + s2b;
    const float p2 = clampUnit (P);
    const float s3b = H * s3a + G * (p2 - p2 * p2 * p2 / 3.0f);
    const float N = 0.3f * s3a + s3b;
    const float s4b = H * s4a + G * N;
    const float r2 = 0.3f * s4a + s4b;

    // Output filter over the four half-step taps.
    const float h2 = 0.57f * (r + B) + 0.19f * (st[PrevB] + r2) - 0.52f * h;

    float out;
    switch (activeType)
    {
        case HP12: out = xs - 4.0f * L + 6.0f * P - 4.0f * N + h2; break;
        case BP12: out = 4.0f * (P + h2) - 8.0f * N; break;
        case LP12: out = P; break;
        case KN2: out = xs - 2.0f * L + P; break;
        case Bell: out = 2.0f * (L - P); break;
        default: out = h2; break;
    }
    out *= 4.0f;

    // One test covers every value that is kept: a sum is finite only when all terms are.
    if (! std::isfinite (x + s1b + s2b + s3b + s4b + r2 + h2 + B + out))
    {
        std::fill (st, st + LadderStateSize, 0.0f);
        return 0.0f;
    }

    st[PrevInput] = x;
    st[Sat] = K2;
    st[Y1] = s1b;
    st[Y2] = s2b;
    st[Y3] = s3b;
    st[Y4] = s4b;
    st[Tap4] = st[Tap4Copy] = r2;
    st[OutH] = h2;
    st[PrevB] = B;
    return out;
}

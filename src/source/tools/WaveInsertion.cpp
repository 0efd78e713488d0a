/*
 * Resamples a sample linearly onto a run of grid cells and scales it by y to form the real part.
 * The imaginary part reads the same run from a cyclic offset. Both buffers are zeroed first, so
 * every cell outside the run stays zero.
 */
#include "source/tools/WaveInsertion.h"

#include <algorithm>
#include <cmath>

namespace WaveInsertion
{
namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// values[floor(pos)] to values[floor(pos) + 1] at the fraction of pos, the ends held at last.
float interpolate (const float* values, float pos, int last) noexcept
{
    // Both indices are clamped to last, so the final value is held past the end: with last 3, pos
    // 2.5 blends values 2 and 3 halfway, and pos 4.2 gives values[3].
    const float whole = std::floor (pos);
    const int a = std::min ((int) whole, last);
    const int b = std::min ((int) whole + 1, last);
    return values[a] + (values[b] - values[a]) * (pos - whole);
}
} // namespace

bool fill (EditBuffers& edit, std::array<float, Utilities::gridSize>& scratch, const float* sample, int length, float u,
           float y, const Insert& insert) noexcept
{
    edit.fill (0.0f);
    if (sample == nullptr || length <= 0)
        return false;

    constexpr int grid = Utilities::gridSize;
    // The start then centres the run on grid * u and clamps it into [0, grid - width]: with a 512
    // grid, width 100 and u 0.99 give 456.88, rounded to 457, held at 412.
    const int width = std::clamp (insert.width, 1, grid);
    // Halves away from zero.
    const int start = std::min (std::max ((int) std::round ((float) grid * u - (float) width * 0.5f), 0), grid - width);

    // Spreads the sample's first to last value over the run: length 1001 and width 101 give step
    // 10, while a one-cell run reads only sample[0].
    const float step = width > 1 ? (float) (length - 1) / (float) (width - 1) : 0.0f;
    for (int i = 0; i < width; ++i)
        scratch[(size_t) i] = interpolate (sample, (float) i * step, length - 1) * y;

    float shift = std::fmod (insert.imagPhase / twoPi, 1.0f);
    if (shift < 0.0f)
        shift += 1.0f;
    for (int i = 0; i < width; ++i)
    {
        edit.re[(size_t) (start + i)] = scratch[(size_t) i];
        // Cell i reads the run at (i / width + shift) mod 1 of its span: width 4 and shift 0.5
        // read positions 1.5, 2.25, 0 and 0.75.
        const float pos = std::fmod ((float) i / (float) width + shift, 1.0f) * (float) (width - 1);
        edit.im[(size_t) (start + i)] = interpolate (scratch.data(), pos, width - 1);
    }
    return true;
}
} // namespace WaveInsertion

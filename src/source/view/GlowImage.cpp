#include "source/view/GlowImage.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int colourChannels = 2; // coverage of colour A, of colour B
constexpr int colourComponents = 3; // red, green, blue
constexpr int colourChannelB = 1;
constexpr int alphaChannel = 3;
constexpr float tangentFloor = 1e-8f; // as the vertex stage's, so that a zero tangent has a normal
// Rasterisers place vertices on a grid of this many steps per pixel.
constexpr float subpixelSteps = 256.0f;

// Hard edges cover the rows whose centres lie on or above the lower edge and below the upper
// one, the edge taken on the rasteriser's grid: a line resting a hair above a row boundary
// covers the rows a drawn one does.
float hardEdgeRow (float y)
{
    return std::ceil (std::round (y * subpixelSteps) / subpixelSteps - 0.5f);
}
} // namespace

void GlowImage::setSize (int width, int height, int passes, double tailMass)
{
    fullWidth = std::max (width, 0);
    fullHeight = std::max (height, 0);
    reductionFactor = GlowKernel::reduction (passes);
    reducedColumns = (fullWidth + reductionFactor - 1) / reductionFactor;
    reducedRows = (fullHeight + reductionFactor - 1) / reductionFactor;

    std::vector<float> weights;
    rowPrefix.assign ((size_t) ((fullHeight + 1) * reducedRows), 0.0f);
    for (int j = 0; j < reducedRows; ++j)
    {
        GlowKernel::axisWeights (passes, fullHeight, j * reductionFactor + reductionFactor / 2, tailMass, weights);
        double sum = 0.0;
        for (int y = 0; y < fullHeight; ++y)
        {
            sum += weights[(size_t) y];
            rowPrefix[(size_t) ((y + 1) * reducedRows + j)] = (float) sum;
        }
    }

    columnFirst.assign ((size_t) reducedColumns, 0);
    columnStart.assign ((size_t) reducedColumns + 1, 0);
    columnWeights.clear();
    for (int i = 0; i < reducedColumns; ++i)
    {
        GlowKernel::axisWeights (passes, fullWidth, i * reductionFactor + reductionFactor / 2, tailMass, weights);
        int first = 0, last = fullWidth - 1;
        while (first < last && weights[(size_t) first] == 0.0f)
            ++first;
        while (last > first && weights[(size_t) last] == 0.0f)
            --last;
        columnFirst[(size_t) i] = first;
        columnStart[(size_t) i] = (int) columnWeights.size();
        columnWeights.insert (columnWeights.end(), weights.begin() + first, weights.begin() + last + 1);
    }
    columnStart[(size_t) reducedColumns] = (int) columnWeights.size();

    blurredColumns.assign ((size_t) (fullWidth * reducedRows * colourChannels), 0.0f);
    sums.assign ((size_t) (reducedRows * colourChannels), 0.0f);
    image.assign ((size_t) (reducedColumns * reducedRows * channels), 0.0f);
}

void GlowImage::render (const float* values, const std::uint8_t* flags, int count, float thickness, float aaWidth,
                        const float* colourA, const float* colourB)
{
    std::fill (blurredColumns.begin(), blurredColumns.end(), 0.0f);
    if (count >= 2 && fullWidth > 0 && fullHeight > 0)
    {
        sampleY.resize ((size_t) count);
        sampleHalf.resize ((size_t) count);
        const float halfHeight = 0.5f * (float) fullHeight;
        auto valueAt = [values, count] (int i) {
            const float v = values[std::clamp (i, 0, count - 1)];
            return std::isfinite (v) ? v : 0.0f;
        };
        auto drawnAt = [&valueAt] (int i) { return std::clamp (valueAt (i), -1.0f, 1.0f); };
        // The vertex stage offsets each sample by `thickness` pixels along a normal taken in
        // clip space from the slope value[i + 1] - value[i - 1] (unclamped) over one sample's
        // step; measured straight up from the drawn (clamped) line, the strip reaches this far.
        // The soft edge takes half of its width off the covered area on each side.
        const float step = 2.0f / (float) (count - 1);
        const float pixelSlopePerSlope = (float) fullHeight * (float) (count - 1) / (4.0f * (float) fullWidth);
        const float covered = std::max (0.0f, thickness - 0.5f * aaWidth);
        for (int i = 0; i < count; ++i)
        {
            const float slope = valueAt (i + 1) - valueAt (i - 1);
            const float drawnSlope = drawnAt (i + 1) - drawnAt (i - 1);
            const float length = std::sqrt ((step + tangentFloor) * (step + tangentFloor) + slope * slope);
            sampleY[(size_t) i] = (drawnAt (i) + 1.0f) * halfHeight;
            sampleHalf[(size_t) i] = covered * (step + slope * drawnSlope * pixelSlopePerSlope) / length;
        }

        const float samplesPerPixel = (float) (count - 1) / (float) fullWidth;
        constexpr float sliceWeight = 1.0f / (float) slicesPerColumn;
        for (int x = 0; x < fullWidth; ++x)
            for (int s = 0; s < slicesPerColumn; ++s)
            {
                const float at = ((float) x + ((float) s + 0.5f) * sliceWeight) * samplesPerPixel;
                const int i = std::min ((int) at, count - 2);
                const float f = at - (float) i;
                const float y = sampleY[(size_t) i] + f * (sampleY[(size_t) i + 1] - sampleY[(size_t) i]);
                const float half = sampleHalf[(size_t) i] + f * (sampleHalf[(size_t) i + 1] - sampleHalf[(size_t) i]);
                // The stage's flag is interpolated and split at one half.
                const int colour = flags[(size_t) (f < 0.5f ? i : i + 1)] != 0 ? colourChannelB : 0;
                if (aaWidth > 0.0f)
                    addCoverage (x, y - half, y + half, colour, sliceWeight);
                else
                    addCoverage (x, hardEdgeRow (y - half), hardEdgeRow (y + half), colour, sliceWeight);
            }
    }

    const int stride = reducedRows * colourChannels;
    for (int i = 0; i < reducedColumns; ++i)
    {
        std::fill (sums.begin(), sums.end(), 0.0f);
        const float* weights = columnWeights.data() + columnStart[(size_t) i];
        const int taps = columnStart[(size_t) i + 1] - columnStart[(size_t) i];
        const float* source = blurredColumns.data() + (size_t) (columnFirst[(size_t) i] * stride);
        for (int t = 0; t < taps; ++t, source += stride)
        {
            const float w = weights[t];
            for (int q = 0; q < stride; ++q)
                sums[(size_t) q] += w * source[q];
        }
        for (int j = 0; j < reducedRows; ++j)
        {
            const float a = sums[(size_t) (j * colourChannels)], b = sums[(size_t) (j * colourChannels + colourChannelB)];
            float* pixel = image.data() + (size_t) ((j * reducedColumns + i) * channels);
            for (int c = 0; c < colourComponents; ++c)
                pixel[c] = a * colourA[c] + b * colourB[c];
            pixel[alphaChannel] = 1.0f;
        }
    }
}

// Adds a run of coverage from `bottom` to `top` (pixels, fractional) of one column, blurred
// along y: for each reduced row, its kernel's sum over the run.
void GlowImage::addCoverage (int column, float bottom, float top, int colour, float weight)
{
    const float limit = (float) fullHeight;
    bottom = std::clamp (bottom, 0.0f, limit);
    top = std::clamp (top, 0.0f, limit);
    if (! (top > bottom))
        return;
    auto position = [this] (float y, int& row, float& part) {
        row = std::min ((int) y, fullHeight - 1);
        part = y - (float) row;
    };
    int lowRow = 0, highRow = 0;
    float lowPart = 0.0f, highPart = 0.0f;
    position (bottom, lowRow, lowPart);
    position (top, highRow, highPart);
    const float* low = rowPrefix.data() + (size_t) (lowRow * reducedRows);
    const float* high = rowPrefix.data() + (size_t) (highRow * reducedRows);
    float* out = blurredColumns.data() + (size_t) (column * reducedRows * colourChannels) + colour;
    for (int j = 0; j < reducedRows; ++j)
    {
        const float upper = high[j] + highPart * (high[j + reducedRows] - high[j]);
        const float lower = low[j] + lowPart * (low[j + reducedRows] - low[j]);
        out[j * colourChannels] += weight * (upper - lower);
    }
}

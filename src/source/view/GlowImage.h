#pragma once

#include "source/view/GlowKernel.h"

#include <cstdint>
#include <vector>

// The wave view's glow at reduced size, computed on the CPU from a frame's samples: the chain
// of Kawase passes (GlowKernel) applied to the line's coverage, sampled at the centre of each
// reduced pixel. A software rasteriser would need three batches of drawing for it, each waking
// all of its threads; here it is a few hundred thousand multiply-adds when a frame arrives.
//
// The line is the one the view draws: sample i at i / (count - 1) of the width, its value
// (clamped to ±1) across the height, a strip of `thickness` pixels to each side along the
// normal that the vertex stage computes. Per column of pixels the coverage is taken from a few
// vertical slices, each a run of rows as high as the strip there, with fractional rows at its
// ends; after a blur some 35 pixels wide that is the drawn line's picture to within a level.
//
// Rows count from the bottom, as OpenGL's do. The glow along y of each reduced row is a
// difference of two prefix sums of its kernel per slice; then each reduced pixel sums its
// kernel across the columns. Tables and buffers are made by setSize; render allocates nothing
// while the frame's sample count stays. One thread at a time (the render thread).
class GlowImage
{
public:
    // Sizes the kernel tables and buffers for a picture of width x height pixels and the glow
    // of `passes` passes, tails cut as GlowKernel::axisWeights does with `tailMass`.
    void setSize (int width, int height, int passes, double tailMass);

    int width() const noexcept { return fullWidth; }
    int height() const noexcept { return fullHeight; }
    int reduction() const noexcept { return reductionFactor; }
    int reducedWidth() const noexcept { return reducedColumns; }
    int reducedHeight() const noexcept { return reducedRows; }

    // Computes the image of a frame of `count` samples. `thickness` is the strip's half width
    // in pixels and `aaWidth` the soft edge inside it (0 without one); colours are red, green,
    // blue 0..1 for samples whose flag is zero (A) and the others (B).
    void render (const float* values, const std::uint8_t* flags, int count, float thickness, float aaWidth,
                 const float* colourA, const float* colourB);

    // reducedWidth x reducedHeight pixels of red, green, blue, alpha (1) as floats, rows from
    // the bottom; black before the first render.
    const float* pixels() const noexcept { return image.data(); }

    static constexpr int channels = 4;
    // Vertical slices of the line per column of pixels.
    static constexpr int slicesPerColumn = 2;

private:
    void addCoverage (int column, float bottom, float top, int colour, float weight);

    int fullWidth = 0, fullHeight = 0, reductionFactor = 2, reducedColumns = 0, reducedRows = 0;
    // Per pixel row boundary y (0..height) and reduced row j: the sum of row j's kernel over the
    // pixel rows below y, at [y * reducedRows + j].
    std::vector<float> rowPrefix;
    // Per reduced column: its kernel's first pixel column, and where its weights start in
    // columnWeights (one per pixel column up to the next one's start).
    std::vector<int> columnFirst, columnStart;
    std::vector<float> columnWeights;
    // The line blurred along y: per pixel column, per reduced row, coverage of colours A and B.
    std::vector<float> blurredColumns;
    std::vector<float> sums;             // one reduced column's sums along x, as blurredColumns
    std::vector<float> sampleY, sampleHalf; // per sample: height and the strip's half height, px
    std::vector<float> image;
};

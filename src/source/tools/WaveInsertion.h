#pragma once

#include "source/tools/EditValues.h"

// The wave tool: channel 0 of the loaded sample, resampled to a segment of the grid, written
// as deltas into the edit buffers. The imaginary part is the same segment read cyclically
// from a fraction of its length onward.
namespace WaveInsertion
{
struct Insert
{
    int width = 512;        // grid steps, limited to 1..512
    float imagPhase = 0.0f; // radians: the fraction imagPhase / 2 pi of the segment
};

// Zeroes both buffers, then writes the segment centred on grid position 512 u, pushed inside
// the grid at the edges (it never wraps), scaled by the height y. scratch holds the
// resampled segment. Returns false, leaving only the zeroes, when the sample is empty.
bool fill (EditBuffers& edit, std::array<float, Utilities::gridSize>& scratch, const float* sample, int length, float u,
           float y, const Insert& insert) noexcept;
} // namespace WaveInsertion

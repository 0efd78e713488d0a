#pragma once

#include "source/tools/EditValues.h"

#include <utility>

// One segment of a drawn or erased stroke, from the previous point to the current one, as
// overwrite values. Wave positions u are 0..1 along the grid (index 512 u), heights 0..1
// with 1 at the top of the display.
namespace StrokeSegment
{
struct Pen
{
    bool erase = false;
    float imagPhase = 0.0f; // 0..1, added to the height for the imaginary part
};

// The stored pair of a drawn height v and its imaginary phase ph, as the source's display
// shows values: unchanged where it shows them non-negative, 2 x - 1 where it shows them signed.
std::pair<float, float> storedValues (float v, float ph, const SourceParams::EditMapping& mapping) noexcept;

// Fills the buffers with the keep marker, then writes the grid indices the segment covers:
// from round(512 lastU) + 1 towards round(512 u) (halves away from zero), as many as the
// indices differ, skipping those outside the grid. Erasing writes 0 to both parts; drawing
// interpolates the height from lastY, one step per index. Returns the number of covered
// indices (0 when both points fall on one index: the buffers then keep every point).
int fill (EditBuffers& edit, float u, float y, float lastU, float lastY, const Pen& pen,
          const SourceParams::EditMapping& mapping) noexcept;
} // namespace StrokeSegment

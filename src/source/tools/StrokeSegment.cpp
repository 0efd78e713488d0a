#include "source/tools/StrokeSegment.h"

#include <cmath>
#include <cstdlib>

namespace StrokeSegment
{
std::pair<float, float> storedValues (float v, float ph, const SourceParams::EditMapping& mapping) noexcept
{
    const bool nonNegative = mapping.absValues
                             || (mapping.valueMode != Constants::valueSingle
                                 && (mapping.combinedMode == Constants::SumOfSquares
                                     || mapping.combinedMode == Constants::Softmax));
    if (nonNegative)
        return { v, ph };
    return { 2.0f * v - 1.0f, 2.0f * ph - 1.0f };
}

int fill (EditBuffers& edit, float u, float y, float lastU, float lastY, const Pen& pen,
          const SourceParams::EditMapping& mapping) noexcept
{
    edit.fill (Utilities::editKeepMarker);

    constexpr float grid = (float) Utilities::gridSize;
    // Halves away from zero, unlike the rest of the tools.
    const int to = (int) std::round (grid * u);
    const int from = (int) std::round (grid * lastU);
    const int step = to >= from ? 1 : -1;
    const int count = std::abs (to - from);
    const float slope = count > 0 ? (y - lastY) / (float) count : 0.0f;

    for (int j = 0; j < count; ++j)
    {
        // Moving left this starts one index right of the previous point and stops two short
        // of the current one; strokes are drawn that way, and saved sounds were made so.
        const int index = from + 1 + j * step;
        if (index < 0 || index >= Utilities::gridSize)
            continue;

        auto& re = edit.re[(size_t) index];
        auto& im = edit.im[(size_t) index];
        if (pen.erase)
        {
            re = 0.0f;
            im = 0.0f;
            continue;
        }
        const float v = lastY + (float) j * slope;
        const auto [stored, storedImag] = storedValues (v, std::fmod (v + pen.imagPhase, 1.0f), mapping);
        re = stored;
        im = storedImag;
    }
    return count;
}
} // namespace StrokeSegment

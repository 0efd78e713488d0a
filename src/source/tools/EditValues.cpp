/*
 * Turns the cursor tools' edit buffers into new wave blocks: strokes overwrite touched points,
 * particles and waves add their deltas, and live edits carry the raw buffers. Every result is a
 * fresh shared copy, so the given wave is left as it was.
 */
#include "source/tools/EditValues.h"

#include <algorithm>
#include <cmath>

namespace EditValues
{
bool isKept (float realValue) noexcept
{
    constexpr float marker = Utilities::editKeepMarker;
    // The tolerance is relative to the larger magnitude, so the test holds at the marker's own
    // scale and not only near zero.
    const float largest = std::max (std::abs (realValue), std::abs (marker));
    return std::abs (realValue - marker) <= 1e-5f * largest;
}

namespace
{
std::shared_ptr<Utilities::WFTables> copyOf (const Utilities::WFTables& wave)
{
    return std::make_shared<Utilities::WFTables> (wave);
}
} // namespace

std::shared_ptr<const Utilities::WFTables> overwritten (const Utilities::WFTables& wave, const EditBuffers& edit)
{
    auto copy = copyOf (wave);
    float* re = copy->table (0);
    // A one-table wave takes only the real values; any further tables keep their copied values.
    float* im = copy->numTables > 1 ? copy->table (1) : nullptr;
    for (int i = 0; i < Utilities::gridSize; ++i)
    {
        // The test uses only the real part; a kept point leaves both tables as they were.
        if (isKept (edit.re[(size_t) i]))
            continue;
        re[i] = edit.re[(size_t) i];
        if (im != nullptr)
            im[i] = edit.im[(size_t) i];
    }
    return copy;
}

std::shared_ptr<const Utilities::WFTables> added (const Utilities::WFTables& wave, const EditBuffers& edit)
{
    auto copy = copyOf (wave);
    float* re = copy->table (0);
    float* im = copy->numTables > 1 ? copy->table (1) : nullptr;
    for (int i = 0; i < Utilities::gridSize; ++i)
    {
        re[i] += edit.re[(size_t) i];
        if (im != nullptr)
            im[i] += edit.im[(size_t) i];
    }
    return copy;
}

std::shared_ptr<const Utilities::WFTables> payload (const EditBuffers& edit)
{
    auto tables = std::make_shared<Utilities::WFTables> (2);
    std::copy (edit.re.begin(), edit.re.end(), tables->table (0));
    std::copy (edit.im.begin(), edit.im.end(), tables->table (1));
    return tables;
}
} // namespace EditValues

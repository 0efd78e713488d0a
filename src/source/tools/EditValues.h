#pragma once

#include "params/SourceParams.h"

#include <array>

// The edit buffers of the cursor tools: a real and an imaginary part of 512 values each.
// Strokes write overwrite values (untouched points keep Utilities::editKeepMarker); particles
// and waves write deltas everywhere (0 outside the inserted shape).
struct EditBuffers
{
    std::array<float, Utilities::gridSize> re {}, im {};

    void fill (float value) noexcept
    {
        re.fill (value);
        im.fill (value);
    }
};

// How an edit becomes a block of the source: plain functions of the buffers, any thread.
namespace EditValues
{
// True where a stroke left the point untouched: its real value is the keep marker, by the
// shared float comparison (difference at most 1e-5 of the larger magnitude).
bool isKept (float realValue) noexcept;

// A copy of the wave (every table) with each point the stroke touched replaced by its values.
std::shared_ptr<const Utilities::WFTables> overwritten (const Utilities::WFTables& wave, const EditBuffers& edit);

// A copy of the wave (every table) with the deltas added to the real and imaginary parts.
std::shared_ptr<const Utilities::WFTables> added (const Utilities::WFTables& wave, const EditBuffers& edit);

// The buffers as a live-edit payload of two tables.
std::shared_ptr<const Utilities::WFTables> payload (const EditBuffers& edit);
} // namespace EditValues

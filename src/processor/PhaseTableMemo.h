#pragma once

#include "params/WaveTables.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// The split-step rotation tables (cosines and sines of scale x 512 values) made last by the
// sources of one synthesiser. Voices that start together under the same modulation step by
// the same time step, so each would make the same tables anew whenever the step moves; with
// the memo one makes them and the others copy them. A voice renders a whole block before the
// next one starts, and within a block of 512 samples a modulated step takes some six values
// for each of the two kinds of table: the memo holds a block's worth.
//
// A table set is found by the values and the scale it was made from, compared bit for bit,
// so a hit gives exactly the tables the source would have made. Audio thread only: the
// sources that share a memo render one after another.
class PhaseTableMemo
{
public:
    static constexpr int size = Utilities::gridSize;
    static constexpr int numSlots = 16;

    // Copies the tables made from `values` and `scale` into cosines and sines; false when no
    // slot holds them.
    bool find (const float* values, float scale, float* cosines, float* sines) const noexcept
    {
        const auto scaleBits = std::bit_cast<std::uint32_t> (scale);
        for (const auto& slot : slots)
            if (slot.used && slot.scaleBits == scaleBits
                && std::memcmp (slot.values.data(), values, sizeof (slot.values)) == 0)
            {
                std::memcpy (cosines, slot.cosines.data(), sizeof (slot.cosines));
                std::memcpy (sines, slot.sines.data(), sizeof (slot.sines));
                return true;
            }
        return false;
    }

    // Keeps tables just made from `values` and `scale` in place of the oldest slot.
    void keep (const float* values, float scale, const float* cosines, const float* sines) noexcept
    {
        auto& slot = slots[(size_t) next];
        next = (next + 1) % numSlots;
        slot.used = true;
        slot.scaleBits = std::bit_cast<std::uint32_t> (scale);
        std::memcpy (slot.values.data(), values, sizeof (slot.values));
        std::memcpy (slot.cosines.data(), cosines, sizeof (slot.cosines));
        std::memcpy (slot.sines.data(), sines, sizeof (slot.sines));
    }

private:
    struct Slot
    {
        bool used = false;
        std::uint32_t scaleBits = 0;
        alignas (64) std::array<float, size> values {};
        alignas (64) std::array<float, size> cosines {};
        alignas (64) std::array<float, size> sines {};
    };
    std::array<Slot, numSlots> slots {};
    int next = 0;
};

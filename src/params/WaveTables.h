#pragma once

#include "dsp/GridSize.h"
#include "shared/ValueLists.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

// The blocks a source shares between the editor, the state code and its voices. Once
// published through a shared pointer to const, a block is never changed again: writers
// copy, change the copy and publish the copy.
namespace Utilities
{
constexpr int maxPotentials = 24;
constexpr int numPotentialTypes = Constants::numPotentialTypes;

// Storage for float vectors that starts on a cache line, for the vector units.
template <typename T, std::size_t Alignment = 64>
struct AlignedAllocator
{
    using value_type = T;

    AlignedAllocator() noexcept = default;
    template <typename U>
    AlignedAllocator (const AlignedAllocator<U, Alignment>&) noexcept
    {}

    template <typename U>
    struct rebind
    {
        using other = AlignedAllocator<U, Alignment>;
    };

    T* allocate (std::size_t n)
    {
        return static_cast<T*> (::operator new (n * sizeof (T), std::align_val_t (Alignment)));
    }

    void deallocate (T* p, std::size_t) noexcept { ::operator delete (p, std::align_val_t (Alignment)); }

    template <typename U>
    bool operator== (const AlignedAllocator<U, Alignment>&) const noexcept
    {
        return true;
    }
};

// Two tables (real and imaginary part) or three (plus the shaped wave) of 512 values
// each; table t occupies data[512 t] to data[512 t + 511].
struct WFTables
{
    explicit WFTables (std::size_t tableCount) : numTables (tableCount), data (tableCount * gridSize, 0.0f) {}

    float* table (std::size_t t) noexcept { return data.data() + t * gridSize; }
    const float* table (std::size_t t) const noexcept { return data.data() + t * gridSize; }

    std::uint64_t numTables;
    std::vector<float, AlignedAllocator<float>> data;
};

// The placed potentials of a source; only the first numPotentials entries count.
struct alignas (64) PTables
{
    std::array<std::int32_t, maxPotentials> positions {};
    std::array<std::int32_t, maxPotentials> types {};
};

// The 512-point potential field the voices apply.
using FieldValues = std::array<float, gridSize>;

// How a live edit changes the sounding voices' waves.
enum EditKind : int
{
    editNone = 0,
    editOverwrite = 1, // replace every point whose payload real value is not editKeepMarker
    editAdd = 2        // add the payload to the wave
};

// Points of an overwrite payload that carry this real value stay as they are.
constexpr float editKeepMarker = -999.0f;

// One live edit: its kind and its payload (2 tables, the real and imaginary deltas)
// travel together, so a voice can never pair a kind with another edit's payload.
struct LiveEdit
{
    LiveEdit (int editKind, std::shared_ptr<const WFTables> editTables)
        : kind (editKind),
          payload (std::move (editTables))
    {}

    int kind;
    std::shared_ptr<const WFTables> payload;
};
} // namespace Utilities

#pragma once

#include "params/WaveTables.h"

#include <array>
#include <atomic>
#include <memory>

// The potential field a source's wave evolves under: every placed potential subtracts
// the shape of its type, scaled by that type's strength, around its grid position.
namespace PotentialField
{
// Strength in engine units of potential type 0..11 for the plain value v (0..1) of its
// strength parameter; 0 for an unknown type or a value that is not finite.
float strengthFor (int type, float v) noexcept;

// Subtracts the first `count` potentials of `list` from the 512 values of `field`.
// Entries of an unknown type add nothing; positions wrap onto the grid.
void subtractPotentials (float* field, const Utilities::PTables& list, int count,
                         const std::array<float, Utilities::numPotentialTypes>& strengths) noexcept;
} // namespace PotentialField

// Builds a source's field from its potential list, count and the twelve strengths and
// publishes it for the voices.
//
// A host may set a strength on its audio thread, so a rebuild allocates nothing and
// never waits: fields are written into preallocated blocks that no reader holds any
// more, and a rebuild asked for while another thread builds is left to that builder,
// which builds again before it stops. The last published field therefore always
// reflects the inputs of the last request.
class PotentialFieldBuilder
{
public:
    using FieldPointer = std::shared_ptr<const Utilities::FieldValues>;
    using ListPointer = std::shared_ptr<const Utilities::PTables>;

    PotentialFieldBuilder (const std::atomic<ListPointer>& list, const std::atomic<int>& count,
                           std::atomic<FieldPointer>& field);

    PotentialFieldBuilder (const PotentialFieldBuilder&) = delete;
    PotentialFieldBuilder& operator= (const PotentialFieldBuilder&) = delete;

    // Stores the strength of a type from its parameter's plain value. Any thread.
    void setStrengthFromParameter (int type, float plainValue) noexcept;
    float getStrength (int type) const noexcept;

    void rebuild() noexcept;

    // Voices hold at most two fields each (the one their tables were built for and one
    // just loaded), plus the published one and the one being built.
    static constexpr int poolSize = 2 * 16 + 8;

private:
    struct alignas (64) FieldBlock
    {
        Utilities::FieldValues values {};
    };

    std::shared_ptr<FieldBlock> takeFreeBlock();
    void buildOnce();

    const std::atomic<ListPointer>& potentialList;
    const std::atomic<int>& numPotentials;
    std::atomic<FieldPointer>& potentialField;

    std::array<std::atomic<float>, Utilities::numPotentialTypes> potentialStrengths {};
    std::array<std::shared_ptr<FieldBlock>, poolSize> pool;
    std::atomic<bool> rebuildRequested { false };
    std::atomic<bool> building { false };
};

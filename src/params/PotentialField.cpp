// How to add a potential type:
//  1. Name it last in Constants::PotentialType (shared/ValueLists.h), before
//     numPotentialTypes, and give it its name and symbol at the same index of
//     PotentialModeValues and PotentialSymbols (shared/ValueLists.cpp). Stored potential
//     lists hold the type number, so existing types keep theirs.
//  2. Give it a strength parameter in SourceUIParams and list that parameter at its type's
//     index in SourceUIParams::potentialStrength, which the field's callbacks and the
//     potential tool's strength boxes read; give the box its caption and help text in
//     strengthControls (source/tools/CursorPotentialsComponent.cpp). A new parameter
//     changes the host's parameter list: the layout tests and
//     tests/support/ExpectedParameters.h follow.
//  3. Add its strength curve to strengthFor() and its shape and window to
//     subtractPotentials() below.
//  4. Add its rows to the tables of PotentialFieldTest.

#include "params/PotentialField.h"

#include <cmath>
#include <cstdint>

namespace PotentialField
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float wideStep = 0.0078125f;  // 1 / 128
constexpr float narrowStep = 0.015625f; // 1 / 64

int wrapToGrid (std::int64_t i) noexcept
{
    const auto r = i % Utilities::gridSize;
    return (int) (r < 0 ? r + Utilities::gridSize : r);
}

// Subtracts shape (x, d) at k + d for d = first..last, with x = d scaled to the window.
// d times the step is exact in single precision, as is the running sum it stands for.
template <typename Shape>
void subtractWindow (float* field, std::int64_t k, int first, int last, float step, Shape shape) noexcept
{
    for (int d = first; d <= last; ++d)
        field[wrapToGrid (k + d)] -= shape ((float) d * step, d);
}

float squared (float v) noexcept
{
    return v * v;
}
} // namespace

float strengthFor (int type, float v) noexcept
{
    if (! std::isfinite (v))
        return 0.0f;

    switch (type)
    {
        case Constants::spikeBarrier: return 1000.0f * powf (v, 6.0f);
        case Constants::harmonicTrap: return 49.0f * (v * v) + 1.0f;
        case Constants::lattice: return 10.0f * (v * v) * pi;
        case Constants::doubleWell: return 40.0f * powf (v, 3.5f);
        case Constants::thinLens: return 50.0f * powf (v, 3.0f);
        case Constants::diffractionGrating: return 40.0f * powf (v, 5.0f);
        case Constants::phasePlate: return 30.0f * powf (v, 4.0f);
        case Constants::linearSlope: return 60.0f * powf (v, 4.0f);
        case Constants::prism: return 60.0f * powf (v, 4.0f);
        case Constants::axicon: return 40.0f * powf (v, 5.0f);
        case Constants::cubicPlate: return 80.0f * powf (v, 4.0f);
        case Constants::chirpedGrating: return 16.0f * powf (v, 4.0f);
        default: return 0.0f;
    }
}

void subtractPotentials (float* field, const Utilities::PTables& list, int count,
                         const std::array<float, Utilities::numPotentialTypes>& strengths) noexcept
{
    const int n = count < 0 ? 0 : (count > Utilities::maxPotentials ? Utilities::maxPotentials : count);

    for (int j = 0; j < n; ++j)
    {
        const std::int64_t k = list.positions[(size_t) j];
        const int type = list.types[(size_t) j];
        if (type < 0 || type >= Utilities::numPotentialTypes)
            continue;

        const float s = strengths[(size_t) type];

        switch (type)
        {
            case Constants::spikeBarrier: field[wrapToGrid (k)] -= s; break;
            case Constants::harmonicTrap:
                subtractWindow (field, k, -128, 128, wideStep, [s] (float x, int) { return x * x * s; });
                break;
            case Constants::lattice: // the strength is a spatial frequency
                subtractWindow (field, k, -128, 128, wideStep,
                                [s] (float x, int) { return 15.0f * squared (sinf (s * x)); });
                break;
            case Constants::doubleWell:
                subtractWindow (field, k, -64, 64, narrowStep, [s] (float x, int) {
                    const float x2 = x * x;
                    return (x2 * x2 - x2) * s;
                });
                break;
            case Constants::thinLens:
                subtractWindow (field, k, -128, 128, wideStep, [s] (float x, int) { return s * x * x; });
                break;
            case Constants::diffractionGrating: // period 4 points
                subtractWindow (field, k, -128, 128, wideStep, [s] (float, int d) {
                    const float t = (float) d * 0.125f;
                    return s * squared (sinf (twoPi * t));
                });
                break;
            case Constants::phasePlate:
                subtractWindow (field, k, -64, 64, narrowStep,
                                [s] (float x, int) { return s * (0.5f + 0.5f * cosf (pi * x)); });
                break;
            case Constants::linearSlope: // one side only
                subtractWindow (field, k, 0, 128, wideStep, [s] (float x, int) { return s * x; });
                break;
            case Constants::prism:
                subtractWindow (field, k, -128, 128, wideStep, [s] (float x, int) { return s * x; });
                break;
            case Constants::axicon:
                subtractWindow (field, k, -128, 128, wideStep, [s] (float x, int) { return s * std::abs (x); });
                break;
            case Constants::cubicPlate:
                subtractWindow (field, k, -128, 128, wideStep, [s] (float x, int) { return s * x * x * x; });
                break;
            case Constants::chirpedGrating:
            {
                const float halfS = 0.5f * s;
                subtractWindow (field, k, -128, 128, wideStep, [halfS] (float x, int) {
                    return 18.0f * squared (sinf ((halfS * (x * x) + 6.0f * x) * twoPi));
                });
                break;
            }
            default: break;
        }
    }
}
} // namespace PotentialField

PotentialFieldBuilder::PotentialFieldBuilder (const std::atomic<ListPointer>& list, const std::atomic<int>& count,
                                              std::atomic<FieldPointer>& field)
    : potentialList (list),
      numPotentials (count),
      potentialField (field)
{
    for (auto& block : pool)
        block = std::make_shared<FieldBlock>();
}

void PotentialFieldBuilder::setStrengthFromParameter (int type, float plainValue) noexcept
{
    if (type >= 0 && type < Utilities::numPotentialTypes)
        potentialStrengths[(size_t) type].store (PotentialField::strengthFor (type, plainValue),
                                                 std::memory_order_relaxed);
}

float PotentialFieldBuilder::getStrength (int type) const noexcept
{
    if (type < 0 || type >= Utilities::numPotentialTypes)
        return 0.0f;
    return potentialStrengths[(size_t) type].load (std::memory_order_relaxed);
}

void PotentialFieldBuilder::rebuild() noexcept
{
    rebuildRequested.store (true);

    for (;;)
    {
        bool expected = false;
        if (! building.compare_exchange_strong (expected, true))
            return; // the thread that builds sees the request and builds once more

        while (rebuildRequested.exchange (false))
            buildOnce();

        building.store (false);

        // A request that arrived after the last check but before the release above found
        // the builder busy and left; take it over.
        if (! rebuildRequested.load())
            return;
    }
}

std::shared_ptr<PotentialFieldBuilder::FieldBlock> PotentialFieldBuilder::takeFreeBlock()
{
    // Only one thread builds at a time, and a block that only the pool holds can no
    // longer be reached by any reader, so it may be overwritten.
    for (auto& block : pool)
    {
        if (block.use_count() == 1)
        {
            // Pairs with the release of the reader that dropped the block.
            std::atomic_thread_fence (std::memory_order_acquire);
            return block;
        }
    }

    // Every block is held: more holders than the engine has. Not reached on the audio
    // thread, whose voices hold at most two fields each.
    return std::make_shared<FieldBlock>();
}

void PotentialFieldBuilder::buildOnce()
{
    std::array<float, Utilities::numPotentialTypes> strengths {};
    for (size_t t = 0; t < strengths.size(); ++t)
        strengths[t] = potentialStrengths[t].load (std::memory_order_relaxed);

    const auto list = potentialList.load();
    const int count = numPotentials.load();

    auto block = takeFreeBlock();
    block->values.fill (0.0f);
    if (list != nullptr)
        PotentialField::subtractPotentials (block->values.data(), *list, count, strengths);

    potentialField.store (FieldPointer (block, &block->values));
}

/*
 * Checks how placed potentials turn into a 512-point field: the strength each type gets from its
 * parameter, each type's shape within a ±128-point window that wraps round the grid, how entries
 * add up, and how the builder publishes fields. fieldOf places entries in a PTables list and has
 * subtractPotentials subtract them from a zeroed field, using strengths from the parameters'
 * default values. BuilderFixture wires a PotentialFieldBuilder to an atomically swapped list, an
 * entry count and an output field, just as the editor and host threads share them. Its tests cover
 * immutable published fields, rebuilds without allocation, and rebuilds racing from two threads.
 */
#include "params/PotentialField.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using Utilities::FieldValues;
using Utilities::PTables;

// Default plain values of the twelve strength parameters.
constexpr float defaultStrengthValues[12] = {
    0.5f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.2f
};

std::array<float, 12> defaultStrengths()
{
    std::array<float, 12> s {};
    for (int t = 0; t < 12; ++t)
        s[(size_t) t] = PotentialField::strengthFor (t, defaultStrengthValues[t]);
    return s;
}

struct Placed
{
    int position, type;
};

FieldValues fieldOf (std::initializer_list<Placed> placed, const std::array<float, 12>& strengths = defaultStrengths())
{
    PTables list;
    int n = 0;
    for (auto p : placed)
    {
        list.positions[(size_t) n] = p.position;
        list.types[(size_t) n] = p.type;
        ++n;
    }
    FieldValues field {};
    // The field starts at zero, so each value read back is minus the summed potential; a barrier
    // of strength 15.625 reads -15.625.
    PotentialField::subtractPotentials (field.data(), list, n, strengths);
    return field;
}

int wrap (int i)
{
    // The double modulo maps negatives into 0..511: wrap(-1) is (-1 + 512) % 512 = 511.
    return ((i % 512) + 512) % 512;
}
} // namespace

TEST (PotentialField, StrengthCurves)
{
    // type, expected strength at v = 1, at the parameter's default
    struct Case
    {
        int type;
        float atOne;
        float atDefault;
    };
    using namespace Constants;
    const Case cases[] = {
        { spikeBarrier, 1000.0f, 15.625f }, { harmonicTrap, 50.0f, 4.0625f }, { lattice, 31.415927f, 1.9634954f },
        { doubleWell, 40.0f, 3.5355339f },  { thinLens, 50.0f, 6.25f },       { diffractionGrating, 40.0f, 1.25f },
        { phasePlate, 30.0f, 1.875f },      { linearSlope, 60.0f, 3.75f },    { prism, 60.0f, 3.75f },
        { axicon, 40.0f, 1.25f },           { cubicPlate, 80.0f, 5.0f },      { chirpedGrating, 16.0f, 0.0256f },
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (PotentialField::strengthFor (c.type, 1.0f), c.atOne) << c.type;
        EXPECT_FLOAT_EQ (PotentialField::strengthFor (c.type, defaultStrengthValues[c.type]), c.atDefault) << c.type;
    }
    // At v = 0 the harmonic trap keeps a strength of 1, not 0.
    EXPECT_EQ (PotentialField::strengthFor (harmonicTrap, 0.0f), 1.0f); // the trap never vanishes
    EXPECT_EQ (PotentialField::strengthFor (numPotentialTypes, 1.0f), 0.0f);
    // An out-of-range type and a NaN parameter value both yield strength 0 rather than a garbage
    // or NaN value.
    EXPECT_EQ (PotentialField::strengthFor (doubleWell, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST (PotentialField, EachTypeHasItsShapeAndWindow)
{
    // Values of one potential at position 200 with default strengths, at these offsets.
    const int offsets[] = { -129, -128, -65, -64, -45, -1, 0, 1, 3, 37, 64, 65, 128, 129 };
    struct Case
    {
        int type;
        float values[14];
    };
    const Case cases[] = {
        { Constants::spikeBarrier, { 0, 0, 0, 0, 0, 0, -15.625f, 0, 0, 0, 0, 0, 0, 0 } },
        { Constants::harmonicTrap,
          { 0, -4.0625f, -1.0476112f, -1.015625f, -0.5021095f, -0.000248f, 0, -0.000248f, -0.0022316f, -0.3394508f,
            -1.015625f, -1.0476112f, -4.0625f, 0 } },
        { Constants::lattice,
          { 0, -12.8033009f, -10.5813238f, -10.3701257f, -6.081985f, -0.0035294f, 0, -0.0035294f, -0.0317444f,
            -4.334998f, -10.3701257f, -10.5813238f, -12.8033009f, 0 } },
        { Constants::doubleWell,
          { 0, 0, 0, 0, 0.883772f, 0.000863f, 0, 0.000863f, 0.0077514f, 0.7867264f, 0, 0, 0, 0 } },
        { Constants::thinLens,
          { 0, -6.25f, -1.6117096f, -1.5625f, -0.7724762f, -0.0003815f, 0, -0.0003815f, -0.0034332f, -0.5222321f,
            -1.5625f, -1.6117096f, -6.25f, 0 } },
        { Constants::diffractionGrating,
          { 0, 0, -0.625f, 0, -0.625f, -0.625f, 0, -0.625f, -0.625f, -0.625f, 0, -0.625f, 0, 0 } },
        { Constants::phasePlate,
          { 0, 0, 0, 0, -0.3790319f, -1.8738707f, -1.875f, -1.8738707f, -1.864853f, -0.7097061f, 0, 0, 0, 0 } },
        { Constants::linearSlope,
          { 0, 0, 0, 0, 0, 0, 0, -0.0292969f, -0.0878906f, -1.0839844f, -1.875f, -1.9042969f, -3.75f, 0 } },
        { Constants::prism,
          { 0, 3.75f, 1.9042969f, 1.875f, 1.3183594f, 0.0292969f, 0, -0.0292969f, -0.0878906f, -1.0839844f, -1.875f,
            -1.9042969f, -3.75f, 0 } },
        { Constants::axicon,
          { 0, -1.25f, -0.6347656f, -0.625f, -0.4394531f, -0.0097656f, 0, -0.0097656f, -0.0292969f, -0.3613281f,
            -0.625f, -0.6347656f, -1.25f, 0 } },
        { Constants::cubicPlate,
          { 0, 5.0f, 0.654757f, 0.625f, 0.2172589f, 0.0000024f, 0, -0.0000024f, -0.0000644f, -0.1207662f, -0.625f,
            -0.654757f, -5.0f, 0 } },
        { Constants::chirpedGrating,
          { 0, -0.1161758f, -1.3158698f, -0.0072757f, -7.0690601f, -1.5167244f, 0, -1.5168226f, -10.7565928f,
            -17.8498679f, -0.0072757f, -1.7305502f, -0.1161758f, 0 } },
    };

    for (const auto& c : cases)
    {
        // One potential at 200 puts its whole window, 72 to 328, inside the grid, so these checks
        // involve no wrapping.
        const auto field = fieldOf ({ { 200, c.type } });
        for (int i = 0; i < 14; ++i)
            EXPECT_NEAR (field[(size_t) (200 + offsets[i])], c.values[i], 2.0e-4f)
                << "type " << c.type << " offset " << offsets[i];

        // Nothing outside the window.
        for (int p = 0; p < 512; ++p)
        {
            // Only points more than 128 away from 200 are required to be zero.
            if (p < 200 - 128 || p > 200 + 128)
            {
                EXPECT_EQ (field[(size_t) p], 0.0f) << "type " << c.type << " point " << p;
            }
        }
    }
}

TEST (PotentialField, WindowsWrapRoundTheGrid)
{
    const float trap = PotentialField::strengthFor (Constants::harmonicTrap, 0.25f);
    // Placed at 0, the window reaches 128 on one side and 384 (0 - 128 wrapped) on the other.
    const auto trapAt0 = fieldOf ({ { 0, Constants::harmonicTrap } });
    EXPECT_EQ (trapAt0[0], 0.0f);
    // The trap reaches its full strength at the window edge, on both sides.
    EXPECT_EQ (trapAt0[128], -trap);
    EXPECT_EQ (trapAt0[384], -trap);
    for (int p = 129; p <= 383; ++p)
        EXPECT_EQ (trapAt0[(size_t) p], 0.0f) << p;

    const float slope = PotentialField::strengthFor (Constants::linearSlope, 0.5f);
    const auto slopeAt500 = fieldOf ({ { 500, Constants::linearSlope } });
    // From 500 the window runs to 628, which wraps to 116, so 116 is the edge and 117 is just
    // outside.
    EXPECT_EQ (slopeAt500[116], -slope);
    EXPECT_EQ (slopeAt500[117], 0.0f);
    // The linear slope is zero on the side before its position, so 499 is zero while 511, eleven
    // points after, is negative.
    EXPECT_EQ (slopeAt500[499], 0.0f);
    EXPECT_LT (slopeAt500[511], 0.0f);

    // Positions off the grid act like their wrapped position, for every type.
    for (int type = 0; type < Constants::numPotentialTypes; ++type)
    {
        EXPECT_EQ (fieldOf ({ { 512, type } }), fieldOf ({ { 0, type } })) << type;
        EXPECT_EQ (fieldOf ({ { -1, type } }), fieldOf ({ { 511, type } })) << type;
        // 2147483647 % 512 is 511, so a position at the largest int must act like 511, with no
        // overflow as the offsets are added.
        EXPECT_EQ (fieldOf ({ { 2147483647, type } }), fieldOf ({ { wrap (2147483647 % 512), type } })) << type;
    }
}

TEST (PotentialField, EntriesAddUpAndUnknownTypesAreSkipped)
{
    const auto one = fieldOf ({ { 300, Constants::thinLens } });
    const auto two = fieldOf ({ { 300, Constants::thinLens }, { 300, Constants::thinLens } });
    for (size_t p = 0; p < 512; ++p)
        EXPECT_EQ (two[p], 2.0f * one[p]) << p;

    // Types numPotentialTypes and -1 are unknown: skipped, they leave only the thin lens's
    // contribution.
    EXPECT_EQ (fieldOf ({ { 10, Constants::numPotentialTypes }, { 300, Constants::thinLens }, { 20, -1 } }), one);

    // Only the counted entries contribute; a count past the slots counts as all of them.
    PTables list;
    list.positions = { 100, 200 };
    // Slots after the first two keep position 0 and type 0, a spike barrier.
    list.types = { 0, 0 };
    FieldValues field {};
    PotentialField::subtractPotentials (field.data(), list, 1, defaultStrengths());
    EXPECT_EQ (field[100], -15.625f);
    EXPECT_EQ (field[200], 0.0f);
    field = {};
    // A negative count places nothing.
    PotentialField::subtractPotentials (field.data(), list, -5, defaultStrengths());
    EXPECT_EQ (field, FieldValues {});
    PotentialField::subtractPotentials (field.data(), list, 99, defaultStrengths());
    EXPECT_EQ (field[200], -15.625f);
    // A count of 99 is taken as every slot: the two set entries plus 22 default ones, all barriers
    // at 0, so 24 slots in all.
    EXPECT_EQ (field[0], -15.625f * 22); // the 22 zero slots are barriers at 0
}

namespace
{
struct BuilderFixture : ::testing::Test
{
    BuilderFixture()
    {
        // Feeds every type its default parameter value, so the builder's fields match what fieldOf
        // computes.
        for (int t = 0; t < 12; ++t)
            builder.setStrengthFromParameter (t, defaultStrengthValues[t]);
    }

    void place (std::initializer_list<Placed> placed)
    {
        auto next = std::make_shared<PTables>();
        int n = 0;
        for (auto p : placed)
        {
            next->positions[(size_t) n] = p.position;
            next->types[(size_t) n] = p.type;
            ++n;
        }
        // The list is stored before the count, so a rebuild between the two stores sees the new
        // list with the old count, not a count larger than the list it reads.
        list.store (next);
        count.store (n);
    }

    std::atomic<std::shared_ptr<const PTables>> list { std::make_shared<PTables>() };
    std::atomic<int> count { 0 };
    std::atomic<std::shared_ptr<const FieldValues>> field;
    // The builder reads the list and count and publishes into field, all through these shared
    // atomics.
    PotentialFieldBuilder builder { list, count, field };
};
} // namespace

TEST_F (BuilderFixture, EveryRebuildPublishesACompleteNewField)
{
    builder.rebuild();
    const auto empty = field.load();
    ASSERT_NE (empty, nullptr);
    EXPECT_EQ (*empty, FieldValues {});

    place ({ { 100, Constants::spikeBarrier } });
    builder.rebuild();
    const auto barrier = field.load();
    EXPECT_EQ ((*barrier)[100], -15.625f);
    // Rebuilding replaces the published pointer and leaves the old field's contents as they were,
    // so readers holding it see no change.
    EXPECT_EQ (*empty, FieldValues {}) << "a published field never changes";

    builder.rebuild();
    // Each rebuild publishes a new field object even when its inputs are unchanged.
    EXPECT_NE (field.load(), barrier);
    EXPECT_EQ (*field.load(), *barrier);

    builder.setStrengthFromParameter (0, 1.0f);
    builder.rebuild();
    EXPECT_EQ ((*field.load())[100], -1000.0f);
    EXPECT_EQ ((*barrier)[100], -15.625f);

    count.store (0);
    builder.rebuild();
    EXPECT_EQ (*field.load(), FieldValues {});
}

TEST_F (BuilderFixture, RebuildAllocatesNothingWhileVoicesHoldOldFields)
{
    place ({ { 50, Constants::chirpedGrating }, { 400, Constants::lattice } });
    builder.rebuild();

    // Sixteen voices, each holding the field it built its tables for and one just loaded.
    std::vector<std::shared_ptr<const FieldValues>> held;
    // Reserved before counting starts, so the 32 push_backs below allocate nothing themselves.
    held.reserve (64);

    // Only allocations inside this scope are counted; the first rebuild above may allocate.
    AllocationCounter::Scope counting;
    for (int voice = 0; voice < 16; ++voice)
    {
        builder.setStrengthFromParameter (11, (float) voice / 16.0f);
        builder.rebuild();
        held.push_back (field.load());
        builder.rebuild();
        held.push_back (field.load());
    }
    EXPECT_EQ (counting.count(), 0);

    // The held fields kept their contents although the pool was cycled through.
    EXPECT_EQ (*held[0], *held[1]);
    // Entry 0 is built with strength 0 for type 11 and entry 30 with 15/16, and type 11 is the
    // chirped grating placed at 50, so the two fields must differ.
    EXPECT_NE (*held[0], *held[30]);
}

TEST_F (BuilderFixture, RebuildsFromTwoThreadsEndWithTheLatestInputs)
{
    // A host automates a strength while the editor moves a potential.
    std::thread host ([this] {
        // Strength parameter values cycle through 0, 0.01, …, 0.99 while the main thread moves the
        // potential.
        for (int i = 0; i <= 2000; ++i)
        {
            builder.setStrengthFromParameter (1, (float) (i % 100) / 100.0f);
            builder.rebuild();
        }
    });
    for (int i = 0; i <= 2000; ++i)
    {
        // Each pass moves a type-1 potential one point further round the grid while a barrier
        // stays fixed at 7.
        place ({ { i % 512, 1 }, { 7, 0 } });
        builder.rebuild();
    }
    host.join();

    // No rebuild after the threads: the last published field must already be right.
    const auto published = *field.load();
    // The extra rebuild uses the same final inputs, so an equal result shows the last racing
    // rebuild already published from the newest list, count and strength.
    builder.rebuild();
    EXPECT_EQ (published, *field.load());
}

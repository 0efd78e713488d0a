#include "source/tools/PotentialPlacement.h"

#include <gtest/gtest.h>

namespace
{
constexpr DisplayPositionMapping::ViewAmounts neutral {};

Utilities::PTables listOf (std::initializer_list<std::pair<int, int>> entries)
{
    Utilities::PTables list;
    size_t i = 0;
    for (const auto& [position, type] : entries)
    {
        list.positions[i] = position;
        list.types[i++] = type;
    }
    return list;
}
} // namespace

TEST (PotentialPlacement, PositionsUnderThePointer)
{
    EXPECT_EQ (PotentialPlacement::positionUnder (0.25f, neutral), 128);
    EXPECT_EQ (PotentialPlacement::positionUnder (1.0f, neutral), 511);
    EXPECT_EQ (PotentialPlacement::positionUnder (0.0f, neutral), 0);
    // Through the display's curves: at full stretch the left half of the view is the wave's first quarter.
    EXPECT_EQ (PotentialPlacement::positionUnder (0.5f, { 0.5f, 0.0f }), 128);

    EXPECT_EQ (PotentialPlacement::movedPosition (100, 0.5f, 0.25f), 228);
    EXPECT_EQ (PotentialPlacement::movedPosition (100, 0.0f, 0.9f), 0);
    EXPECT_EQ (PotentialPlacement::movedPosition (400, 1.0f, 0.1f), 511);
}

TEST (PotentialPlacement, PicksTheFirstMarkerStrictlyWithinReach)
{
    const auto list = listOf ({ { 256, 0 }, { 262, 1 }, { 100, 2 } });
    struct Case
    {
        float x;
        int count;
        int picked;
    };
    const Case cases[] = {
        { 0.51f, 3, 0 },                     // both in reach: the earlier one
        { 262.0f / 512.0f + 0.029f, 3, 1 },  // only the second
        { 100.0f / 512.0f + 0.031f, 3, -1 }, // just out of reach
        { 0.51f, 0, -1 },                    // entries beyond the count do not exist
        { 100.0f / 512.0f - 0.02f, 2, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PotentialPlacement::pick (list, c.count, c.x, neutral), c.picked) << c.x << " of " << c.count;
}

TEST (PotentialPlacement, EditsReturnNewListsAndRemovalShiftsTheRestDown)
{
    const auto list = listOf ({ { 10, 0 }, { 20, 1 }, { 30, 2 }, { 40, 3 } });

    const auto added = PotentialPlacement::withAdded (list, 4, 50, 7);
    EXPECT_EQ (added.positions[4], 50);
    EXPECT_EQ (added.types[4], 7);
    // A full list takes nothing more.
    EXPECT_EQ (PotentialPlacement::withAdded (added, Utilities::maxPotentials, 60, 1).positions, added.positions);

    EXPECT_EQ (PotentialPlacement::withMoved (list, 2, 300).positions[2], 300);

    const auto removed = PotentialPlacement::withRemoved (list, 4, 1);
    EXPECT_EQ (removed.positions[0], 10);
    EXPECT_EQ (removed.positions[1], 30);
    EXPECT_EQ (removed.types[1], 2);
    EXPECT_EQ (removed.positions[2], 40);
    // The old last entry stays beyond the new count.
    EXPECT_EQ (removed.positions[3], 40);
    EXPECT_EQ (list.positions[1], 20); // the given list is untouched
}

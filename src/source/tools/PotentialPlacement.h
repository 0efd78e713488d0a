#pragma once

#include "params/WaveTables.h"
#include "source/DisplayPositionMapping.h"

// The potential tool's changes of a potential list, as plain functions: each returns a new
// list and leaves the given one as it is (published lists are never changed). Positions are
// grid indices 0..511; only the first `count` entries of a list count.
namespace PotentialPlacement
{
// A press this close to a marker (in screen widths, strictly) picks it.
constexpr float pickReach = 0.03f;
// The mouse places at most this many; a list restored from a state may hold 24.
constexpr int mostPlacedByMouse = 23;

// The first potential in list order whose marker lies within reach of screen position x,
// or -1 for none.
int pick (const Utilities::PTables& list, int count, float screenX, DisplayPositionMapping::ViewAmounts amounts);

// The grid position under screen position x: round(512 u), limited to 511.
int positionUnder (float screenX, DisplayPositionMapping::ViewAmounts amounts);

// A picked potential's position after the pointer moved from wave position u0 to u:
// start + round(512 (u - u0)), limited to 0..511.
int movedPosition (int startPosition, float u, float u0);

// The list with a potential of the type at the position appended after `count` entries.
Utilities::PTables withAdded (const Utilities::PTables& list, int count, int position, int type);

// The list with entry `index` at the position.
Utilities::PTables withMoved (const Utilities::PTables& list, int index, int position);

// The list with entry `index` taken out and the entries behind it moved down by one; the last
// counted entry keeps its values, beyond the new count.
Utilities::PTables withRemoved (const Utilities::PTables& list, int count, int index);
} // namespace PotentialPlacement

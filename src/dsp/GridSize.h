#pragma once

namespace Utilities
{
// Points of every wave, table and field: the simulation's grid and each played table.
constexpr int gridSize = 512;
} // namespace Utilities

#pragma once

#include <cstdint>
#include <vector>

// The wave view's line as vertex data: a frame of N samples becomes 2N vertices, vertex 2i
// and 2i + 1 both carrying sample i's value, its flag and the slope around it
// (value[i + 1] - value[i - 1], one-sided at the ends), so that the vertex stage can put
// them on either side of the line.
struct LineVertices
{
    std::vector<float> values;
    std::vector<std::uint8_t> flags;
    std::vector<float> slopes;

    // Rebuilds the three arrays from a frame; they keep their storage when the size stays.
    void build (const std::vector<float>& frameValues, const std::vector<std::uint8_t>& frameFlags);

    int vertexCount() const noexcept { return (int) values.size(); }
};

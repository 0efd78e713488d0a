/*
 * Fills the three vertex arrays pairwise from one frame, reusing their storage.
 */
#include "source/view/LineVertices.h"

#include <algorithm>

void LineVertices::build (const std::vector<float>& frameValues, const std::vector<std::uint8_t>& frameFlags)
{
    // Entries beyond the shorter vector's length are ignored.
    const int count = (int) std::min (frameValues.size(), frameFlags.size());
    values.resize ((size_t) (2 * count));
    flags.resize ((size_t) (2 * count));
    slopes.resize ((size_t) (2 * count));

    for (int i = 0; i < count; ++i)
    {
        // Indices clamp at the ends: values {0, 0.5, 1} give slopes 0.5, 1 and 0.5, and a single
        // sample gets slope 0.
        const auto after = (size_t) std::min (i + 1, count - 1);
        const auto before = (size_t) std::max (i - 1, 0);
        const float slope = frameValues[after] - frameValues[before];
        for (const auto vertex : { (size_t) (2 * i), (size_t) (2 * i + 1) })
        {
            values[vertex] = frameValues[(size_t) i];
            flags[vertex] = frameFlags[(size_t) i];
            slopes[vertex] = slope;
        }
    }
}

#pragma once

#include "source/SourceStyle.h"

#include <juce_core/juce_core.h>

// The rows and margins the cursor tool pages share, as fractions of the page's size.
namespace ToolPageLayout
{
// A thin top margin, an empty bottom margin, and the rest halved into two rows.
struct Rows
{
    int y1, h1, y2, h2;
};

inline Rows rowsOf (int height)
{
    const int top = juce::jmin (SourceStyle::fraction (0.03f, height), height);
    const int bottom = juce::jmin (SourceStyle::fraction (0.09f, height), height - top);
    const int rest = height - top - bottom;
    return { top, rest / 2, top + rest / 2, rest - rest / 2 };
}

// Hands out the width between two side margins of 0.19 of the page from left to right.
// Every piece, gaps included, is first cut to the width that is left, so that a narrow
// page squeezes its last controls instead of spilling them over the margin.
class RowFiller
{
public:
    explicit RowFiller (int pageWidth)
    {
        const int left = juce::jmin (SourceStyle::fraction (0.19f, pageWidth), pageWidth);
        const int right = juce::jmin (SourceStyle::fraction (0.19f, pageWidth), pageWidth - left);
        x = left;
        free = pageWidth - left - right;
    }

    // The horizontal span of the next piece.
    juce::Range<int> take (int width)
    {
        const int w = juce::jlimit (0, free, width);
        const juce::Range<int> span (x, x + w);
        x += w;
        free -= w;
        return span;
    }

private:
    int x = 0, free = 0;
};
} // namespace ToolPageLayout

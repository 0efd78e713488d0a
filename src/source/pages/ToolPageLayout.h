#pragma once

#include "shared/Constants.h"
#include "source/SourceStyle.h"
#include "widgets/ControlLabel.h"
#include "widgets/ControlSizes.h"

#include <juce_gui_basics/juce_gui_basics.h>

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

    // Places c as the next piece, at y with the given height.
    void place (juce::Component& c, int width, int y, int height)
    {
        const auto span = take (width);
        c.setBounds (span.getStart(), y, span.getLength(), height);
    }

private:
    int x = 0, free = 0;
};

// The upper row of the particle and wave pages, box-high and centred in the row: a box-wide
// control, then two captioned boxes a little narrower, gap apart.
inline void placeBoxRow (int pageWidth, const Rows& rows, juce::Component& first, int gap, ControlLabel& label1,
                         juce::Component& box1, ControlLabel& label2, juce::Component& box2)
{
    using namespace Constants;
    RowFiller row (pageWidth);
    const int y = rows.y1 + (rows.h1 - LCD_BOX_HEIGHT) / 2;
    const int boxWidth = LCD_BOX_WIDTH - ControlSizes::scaled (5.0f);
    row.place (first, LCD_BOX_WIDTH, y, LCD_BOX_HEIGHT);
    row.take (gap);
    row.place (label1, label1.getTrueWidth(), y, LCD_BOX_HEIGHT);
    row.place (box1, boxWidth, y, LCD_BOX_HEIGHT);
    row.take (gap);
    row.place (label2, label2.getTrueWidth(), y, LCD_BOX_HEIGHT);
    row.place (box2, boxWidth, y, LCD_BOX_HEIGHT);
}
} // namespace ToolPageLayout

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The four mouse cursors of the cursor tools, drawn from their embedded images in a source's
// colour. Message thread.
class ToolCursors
{
public:
    // The colour the images are drawn in, replaced by the source's.
    static const juce::Colour kCursorBaseColour;

    // source 0 = "I", 1 = "II"; sized by Constants::CURSOR_SIZE as it is now.
    explicit ToolCursors (int source);

    // The cursor of a tool (Constants::CursorMode); the standard cursor for any other value.
    const juce::MouseCursor& forTool (int tool) const;

private:
    std::array<juce::MouseCursor, 4> cursors;
    juce::MouseCursor standard;
};

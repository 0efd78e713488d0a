#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "shared/MessageText.h"

// The message of a question or a notice in a given room: wrapped to the room's width (see
// MessageText) and as high as its lines, or, where they are higher than the room, as high as
// the room with the lines scrolling beside a scroll bar (its thumb shows however low the
// room is, and can be dragged), still within the room's width. The mouse wheel over the
// message or its bar scrolls it a line per notch, the arrow keys handed to keyPressed a line
// and the page keys a page. It never takes the keyboard itself: Tab passes over it.
class ScrollingMessage : public juce::Viewport
{
public:
    explicit ScrollingMessage (const juce::Font& font);

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text.getText(); }
    const MessageText& getMessageText() const noexcept { return text; }

    // The height the lines need, unscrolled, in this font at this width.
    int heightOfLinesFor (const juce::Font& font, int maxWidth);

    // Wraps the lines for the room and takes the size the message needs within it (see above).
    void fitWithin (const juce::Font& font, int maxWidth, int maxHeight);

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    juce::ScrollBar* createScrollBarComponent (bool isVertical) override;

    MessageText text;

    JUCE_DECLARE_NON_COPYABLE (ScrollingMessage)
};

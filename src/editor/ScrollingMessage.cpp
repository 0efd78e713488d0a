#include "editor/ScrollingMessage.h"

namespace
{
// Below this length the framework's scroll bar draws no thumb at all (and takes a click only
// as a page up or down): a low notice's message is shorter.
constexpr int shortestLaneWithThumb = 48;

// A vertical scroll bar that shows its thumb in a lane of any length.
class MessageScrollBar : public juce::ScrollBar, private juce::ScrollBar::Listener
{
public:
    MessageScrollBar() : juce::ScrollBar (true) { addListener (this); }
    ~MessageScrollBar() override { removeListener (this); }

    void paint (juce::Graphics& g) override
    {
        const int length = getHeight();
        const auto total = getRangeLimit(), shown = getCurrentRange();
        if (length >= shortestLaneWithThumb || total.getLength() <= 0.0)
        {
            juce::ScrollBar::paint (g);
            return;
        }
        auto& look = getLookAndFeel();
        const int thumbLength = juce::jlimit (juce::jmin (length, look.getMinimumScrollbarThumbSize (*this)), length,
                                              juce::roundToInt (length * shown.getLength() / total.getLength()));
        const double hidden = total.getLength() - shown.getLength();
        const int thumbTop = hidden > 0.0 ? juce::roundToInt ((shown.getStart() - total.getStart())
                                                              * (length - thumbLength) / hidden)
                                          : 0;
        look.drawScrollbar (g, *this, 0, 0, getWidth(), length, true, thumbTop, thumbLength, isMouseOver(),
                            isMouseButtonDown());
    }

private:
    // The framework repaints only where its own thumb moved.
    void scrollBarMoved (juce::ScrollBar*, double) override
    {
        if (getHeight() < shortestLaneWithThumb)
            repaint();
    }
};
} // namespace

ScrollingMessage::ScrollingMessage (const juce::Font& font) : text ({}, font, 1)
{
    // The base class made its bars before this one could make them.
    recreateScrollbars();
    setViewedComponent (&text, false);
    setScrollBarsShown (true, false);
    // The lines take no mouse events, so that the view itself gets the wheel over them.
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (false);
}

juce::ScrollBar* ScrollingMessage::createScrollBarComponent (bool isVertical)
{
    return isVertical ? new MessageScrollBar() : juce::Viewport::createScrollBarComponent (false);
}

void ScrollingMessage::setText (const juce::String& newText)
{
    text.setText (newText);
    setViewPosition (0, 0);
}

int ScrollingMessage::heightOfLinesFor (const juce::Font& font, int maxWidth)
{
    text.setFontAndWidth (font, maxWidth);
    return text.getHeight();
}

void ScrollingMessage::fitWithin (const juce::Font& font, int maxWidth, int maxHeight)
{
    const bool scrolls = heightOfLinesFor (font, maxWidth) > maxHeight;
    const int scrollBar = scrolls ? getScrollBarThickness() : 0;
    if (scrolls)
        text.setFontAndWidth (font, juce::jmax (1, maxWidth - scrollBar));
    setSize (juce::jmin (maxWidth, text.getWidth() + scrollBar),
             juce::jmax (0, juce::jmin (maxHeight, text.getHeight())));
}

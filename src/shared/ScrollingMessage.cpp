#include "shared/ScrollingMessage.h"

namespace
{
// Below this length the framework's scroll bar draws no thumb at all (and takes a click only
// as a page up or down): a low notice's message is shorter.
constexpr int shortestLaneWithThumb = 48;
// What the framework reports for one notch of a wheel (X11's buttons 4 and 5).
constexpr float wheelDeltaPerNotch = 50.0f / 256.0f;

// A vertical scroll bar whose thumb shows, and can be dragged, in a lane of any length.
class MessageScrollBar : public juce::ScrollBar, private juce::ScrollBar::Listener
{
public:
    MessageScrollBar() : juce::ScrollBar (true) { addListener (this); }
    ~MessageScrollBar() override { removeListener (this); }

    void paint (juce::Graphics& g) override
    {
        const auto thumb = shortLaneThumb();
        if (! isShortLane() || thumb.isEmpty())
        {
            juce::ScrollBar::paint (g);
            return;
        }
        getLookAndFeel().drawScrollbar (g, *this, 0, 0, getWidth(), getHeight(), true, thumb.getStart(),
                                        thumb.getLength(), isMouseOver(), isMouseButtonDown());
    }

    // In a short lane, a press on the thumb drags it and one beside it moves a page, as the
    // framework's thumb does in a longer lane.
    void mouseDown (const juce::MouseEvent& e) override
    {
        draggingThumb = false;
        const auto thumb = shortLaneThumb();
        if (! isShortLane() || thumb.isEmpty())
        {
            juce::ScrollBar::mouseDown (e);
            return;
        }
        if (thumb.contains (e.y))
        {
            draggingThumb = true;
            dragStartY = e.y;
            dragStartRange = getCurrentRangeStart();
        }
        else
        {
            moveScrollbarInPages (e.y < thumb.getStart() ? -1 : 1, juce::sendNotificationSync);
        }
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! draggingThumb)
        {
            if (! isShortLane())
                juce::ScrollBar::mouseDrag (e);
            return;
        }
        const auto travel = getHeight() - shortLaneThumb().getLength();
        const auto hidden = getRangeLimit().getLength() - getCurrentRange().getLength();
        if (travel > 0)
            setCurrentRangeStart (dragStartRange + (e.y - dragStartY) * hidden / travel, juce::sendNotificationSync);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        draggingThumb = false;
        juce::ScrollBar::mouseUp (e);
    }

    // The wheel over the bar scrolls as it does over the message: the message's view takes it
    // (and ignores the copy it hears as the bar's mouse listener).
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        juce::Component::mouseWheelMove (e, wheel);
    }

private:
    bool isShortLane() const { return getHeight() < shortestLaneWithThumb; }

    // The thumb's extent in a short lane: as long as the part shown, but no shorter than the
    // look's thumb or half the lane, so that there is always a lane left to drag it along.
    // Empty when everything shows.
    juce::Range<int> shortLaneThumb()
    {
        const int length = getHeight();
        const auto total = getRangeLimit(), shown = getCurrentRange();
        const double hidden = total.getLength() - shown.getLength();
        if (length <= 0 || hidden <= 0.0)
            return {};
        auto& look = getLookAndFeel();
        const int shortest = juce::jmin (look.getMinimumScrollbarThumbSize (*this), length / 2);
        const int thumbLength = juce::jlimit (shortest, length,
                                              juce::roundToInt (length * shown.getLength() / total.getLength()));
        const int thumbTop = juce::roundToInt ((shown.getStart() - total.getStart()) * (length - thumbLength) / hidden);
        return juce::Range<int>::withStartAndLength (thumbTop, thumbLength);
    }

    // The framework repaints only where its own thumb moved.
    void scrollBarMoved (juce::ScrollBar*, double) override
    {
        if (isShortLane())
            repaint();
    }

    bool draggingThumb = false;
    int dragStartY = 0;
    double dragStartRange = 0.0;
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
    // Scrolling, it shows whole lines where the room holds one.
    const int pitch = text.heightOfLines (1);
    const int shownHeight = scrolls && maxHeight >= pitch ? maxHeight - maxHeight % pitch
                                                          : juce::jmin (maxHeight, text.getHeight());
    setSize (juce::jmin (maxWidth, text.getWidth() + scrollBar), juce::jmax (0, shownHeight));
    // The arrow keys move a line, as a wheel notch does.
    setSingleStepSizes (pitch, pitch);
}

void ScrollingMessage::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // One line per notch: the framework's step is nearly three lines, more than a low notice
    // shows.
    // Only what reaches the view itself, as the framework's view does.
    if (e.eventComponent != this)
        return;
    if (! getVerticalScrollBar().isVisible() || wheel.deltaY == 0.0f || e.mods.isAltDown() || e.mods.isCtrlDown())
    {
        juce::Viewport::mouseWheelMove (e, wheel);
        return;
    }
    const float pixels = -wheel.deltaY / wheelDeltaPerNotch * (float) text.heightOfLines (1);
    setViewPosition (getViewPositionX(),
                     getViewPositionY()
                         + juce::roundToInt (pixels < 0.0f ? juce::jmin (pixels, -1.0f) : juce::jmax (pixels, 1.0f)));
}

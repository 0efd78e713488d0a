#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "shared/ClockedTimer.h"

#include <functional>

// Keeps a box window of the editor (a question, the save box) centred over the window it
// belongs to and inside the user area of the display that shows that window: when the box
// is laid out, and again whenever that window moves or changes size on screen (a host's
// window maximised or moved takes the editor with it), coming to the front once the window
// holds still. A box the user dragged stays where it was put until the window moves. The box
// belongs to the owner's top-level window (BoxOwnerWindow): the window manager keeps it over
// that window, never behind it nor over another.
// Where the box's window really lies is asked of the X server, not taken from the framework:
// a window manager that maps the box just after another click may put it elsewhere (the
// screen's corner) and tell the framework nothing. Until the user drags in it, a box found
// elsewhere is put back where it was placed, a few times at most, so that a window manager
// that insists on a place of its own is not fought for ever. Message thread.
class BoxPlacement : private ClockedTimer, private juce::MouseListener
{
public:
    // layOut sizes the box (from getAvailableArea) and calls place; it runs again when the
    // owner's window moved.
    BoxPlacement (juce::Component& box, juce::Component& owner, std::function<void()> layOut);
    ~BoxPlacement() override;

    // Where a box may lie: the user area of the display that shows the owner's window, less
    // a margin on each side.
    juce::Rectangle<int> getAvailableArea() const;
    // Gives the box this size (at most the available area's), centred over the owner's window
    // and moved inside the available area.
    void place (int width, int height);

private:
    void timerCallback() override;
    void mouseDrag (const juce::MouseEvent& event) override;
    // Puts the box back where it was placed when its window lies elsewhere; true if it did.
    bool putBackWhereDisplaced();
    juce::Rectangle<int> ownerOnScreen() const;
    juce::Rectangle<int> availableAreaAround (juce::Rectangle<int> ownerBounds) const;

    juce::Component& box;
    juce::Component::SafePointer<juce::Component> owner;
    std::function<void()> layOut;
    juce::Rectangle<int> lastOwnerBounds;
    // Where place() last put the box, on screen.
    juce::Rectangle<int> placedBounds;
    bool draggedByUser = false;
    int timesPutBack = 0;
    bool raiseWhenSettled = false;

    JUCE_DECLARE_NON_COPYABLE (BoxPlacement)
};

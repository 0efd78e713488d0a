#include "shared/BoxPlacement.h"

#include "shared/BoxOwnerWindow.h"
#include "shared/WindowOnScreen.h"

#include <cstdlib>

namespace
{
// How often the owner's window is looked for on screen while the box is open.
constexpr int followIntervalMs = 100;
// Room left between a box and the sides of the display's user area.
constexpr int displayMargin = 10;
// How often a box found away from its place is put back before the window manager is left
// to have its way, and how far off (rounding between logical and physical pixels) still
// counts as in place.
constexpr int maxTimesPutBack = 10;
constexpr int placeTolerance = 1;
} // namespace

BoxPlacement::BoxPlacement (juce::Component& boxToPlace, juce::Component& ownerComponent,
                            std::function<void()> layOutBox)
    : box (boxToPlace),
      owner (&ownerComponent),
      layOut (std::move (layOutBox))
{
    // Before the box first shows, when the window manager reads what it belongs to.
    BoxOwnerWindow::tie (box, ownerComponent);
    // A drag anywhere in the box (its own title, a corner that resizes it, a list) is the
    // user's: from then on its place is the user's too.
    box.addMouseListener (this, true);
    startTimer (followIntervalMs);
}

BoxPlacement::~BoxPlacement()
{
    stopTimer();
    box.removeMouseListener (this);
}

juce::Rectangle<int> BoxPlacement::ownerOnScreen() const
{
    return owner != nullptr ? WindowOnScreen::boundsOf (*owner) : box.getScreenBounds();
}

juce::Rectangle<int> BoxPlacement::getAvailableArea() const
{
    return availableAreaAround (ownerOnScreen());
}

juce::Rectangle<int> BoxPlacement::availableAreaAround (juce::Rectangle<int> ownerBounds) const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (ownerBounds);
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return box.getScreenBounds();
    return display->userArea.reduced (displayMargin);
}

void BoxPlacement::place (int width, int height)
{
    lastOwnerBounds = ownerOnScreen();
    const auto area = availableAreaAround (lastOwnerBounds);
    const auto bounds = lastOwnerBounds.withSizeKeepingCentre (juce::jmin (width, area.getWidth()),
                                                               juce::jmin (height, area.getHeight()));
    box.setBounds (bounds.constrainedWithin (area));
    placedBounds = box.getScreenBounds();
    draggedByUser = false;
    timesPutBack = 0;
}

void BoxPlacement::mouseDrag (const juce::MouseEvent&)
{
    draggedByUser = true;
}

bool BoxPlacement::putBackWhereDisplaced()
{
    if (draggedByUser || timesPutBack >= maxTimesPutBack)
        return false;
    const auto offset = WindowOnScreen::boundsOf (box).getPosition() - placedBounds.getPosition();
    if (std::abs (offset.x) <= placeTolerance && std::abs (offset.y) <= placeTolerance)
        return false;
    ++timesPutBack;
    WindowOnScreen::moveTo (box, placedBounds.withSize (box.getWidth(), box.getHeight()));
    return true;
}

void BoxPlacement::timerCallback()
{
    if (owner == nullptr || ! box.isShowing())
        return;
    if (ownerOnScreen() != lastOwnerBounds)
    {
        layOut();
        raiseWhenSettled = true;
        return;
    }
    if (putBackWhereDisplaced())
        return;
    // The window manager raised the host's window it moved or maximised over the box: once
    // the window holds still, the box comes to the front again (not while it is dragged).
    if (raiseWhenSettled)
    {
        raiseWhenSettled = false;
        box.toFront (false);
    }
}

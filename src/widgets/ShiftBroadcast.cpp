/*
 * Moves a listener between broadcasters as its component is reparented, following the nearest
 * ShiftBroadcaster among its parents through a weak reference; the broadcaster's destructor clears
 * that reference, so a listener outliving it finds null and skips removal.
 */
#include "widgets/ShiftBroadcast.h"

ShiftListener::~ShiftListener()
{
    if (auto* broadcaster = followed.get())
        broadcaster->removeShiftListener (this);
}

bool ShiftListener::followShiftAbove (juce::Component& self)
{
    auto* above = self.findParentComponentOfClass<ShiftBroadcaster>();
    // Unchanged broadcaster: just report its state, with no second registration.
    if (above == followed.get())
        return above != nullptr && above->isShiftDown();

    if (auto* previous = followed.get())
        previous->removeShiftListener (this);

    followed = above;
    if (above == nullptr)
        return false;

    above->addShiftListener (this);
    return above->isShiftDown();
}

ShiftBroadcaster::~ShiftBroadcaster()
{
    masterReference.clear();
}

void ShiftBroadcaster::setShiftDown (bool down)
{
    if (down == shiftDown)
        return;

    shiftDown = down;
    shiftListeners.call ([down] (ShiftListener& listener) { listener.shiftChanged (down); });
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ShiftBroadcaster;

// Follows the Shift key as the editor polls it. The cursor components of the source panels
// implement it; they join the broadcaster above them when they are placed in a window.
class ShiftListener
{
public:
    virtual ~ShiftListener();

    virtual void shiftChanged (bool shiftDown) = 0;

protected:
    // Leaves the broadcaster followed so far and joins the nearest one among the
    // component's parents (call it from parentHierarchyChanged). Returns that
    // broadcaster's Shift state, false when there is none.
    bool followShiftAbove (juce::Component& self);

private:
    juce::WeakReference<ShiftBroadcaster> followed;
};

// The editor's side: keeps the listeners and tells them each change of the Shift state.
class ShiftBroadcaster
{
public:
    virtual ~ShiftBroadcaster();

    void addShiftListener (ShiftListener* listener) { shiftListeners.add (listener); }
    void removeShiftListener (ShiftListener* listener) { shiftListeners.remove (listener); }
    bool isShiftDown() const noexcept { return shiftDown; }

protected:
    // Calls shiftChanged on every listener, in list order, when the state differs from
    // the last one; listeners may leave during the call.
    void setShiftDown (bool down);
    void clearShiftListeners() { shiftListeners.clear(); }
    int getNumShiftListeners() const { return shiftListeners.size(); }

private:
    juce::ListenerList<ShiftListener> shiftListeners;
    bool shiftDown = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ShiftBroadcaster)
};

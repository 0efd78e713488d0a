#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse input delivered through a window's peer, the way the platform delivers it, so that
// hit testing, drags, double clicks and the component under the mouse behave as they do
// for a person. Positions are in the target component's own coordinates; the overloads
// without a position aim at its centre. Event times come from a clock of its own, so that
// separate clicks never count as a double click.
class PeerInput
{
public:
    // Any component of the window; it must be on the desktop.
    explicit PeerInput (juce::Component& inWindow);

    void moveTo (juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers = {});
    void moveTo (juce::Component& target);
    void press (juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers = {});
    void release (juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers = {});
    void click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers = {});
    void click (juce::Component& target);
    void doubleClick (juce::Component& target, juce::Point<float> position);
    void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps = 8,
               juce::ModifierKeys modifiers = {});
    void scroll (juce::Component& target, juce::Point<float> position, float deltaY, float deltaX = 0.0f);
    void scroll (juce::Component& target, float deltaY);
    // Files dragged in from a file manager and dropped on target's centre, as the
    // platform's drag and drop delivers them. True when a drop target took them.
    bool dropFiles (juce::Component& target, const juce::StringArray& paths);

    // Sets the modifier keys as a key event would (Shift, Ctrl, Alt), without moving.
    static void setKeyModifiers (juce::ModifierKeys modifiers);

private:
    juce::Point<float> toPeer (juce::Component& target, juce::Point<float> position) const;
    void send (juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers);
    juce::int64 tick (int milliseconds);

    juce::Component::SafePointer<juce::Component> window;
    juce::int64 time;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The controls of a box that take the keyboard, in Tab order, and the ring that shows which
// one holds it. Tab and shift-Tab go round them (a component inside a stop counts as the
// stop); the first takes the keyboard when the box opens. Stops that are hidden or disabled
// are passed over. The box hands out createTraverser() as its keyboard focus traverser, does
// not take the keyboard itself, and paints the ring over its children; the box is repainted
// when the keyboard moves. Message thread.
class FocusStops : private juce::FocusChangeListener
{
public:
    using Stops = std::vector<juce::Component*>;

    // listStops gives every stop of the box, in Tab order.
    FocusStops (juce::Component& box, std::function<Stops()> listStops);
    ~FocusStops() override;

    // The stops that can take the keyboard now, in Tab order; and the one that holds it, or null.
    Stops reachable() const;
    juce::Component* focused() const;
    // Where the ring around the focused stop lies, in the box's coordinates; empty when no
    // stop holds the keyboard.
    juce::Rectangle<int> ringArea() const;
    void paintRing (juce::Graphics& g) const;

    std::unique_ptr<juce::ComponentTraverser> createTraverser() const;

    // Space on a focused button presses it, as Return does (the framework's buttons take
    // only Return). True when the key was taken.
    bool pressFocusedButton (const juce::KeyPress& key) const;

private:
    class Traverser;

    void globalFocusChanged (juce::Component* focusedComponent) override;

    juce::Component& box;
    std::function<Stops()> listStops;

    JUCE_DECLARE_NON_COPYABLE (FocusStops)
};

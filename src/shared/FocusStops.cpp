/*
 * Keeps a box's keyboard stops in Tab order, gives the box a traverser that cycles through them,
 * and draws a ring around the stop that holds the keyboard. listStops is called again on every
 * query, so reachable, focused and the traverser always see which controls are showing and enabled
 * now. As a Desktop focus listener, it repaints the box on each focus change so that paintRing
 * follows the keyboard.
 */
#include "shared/FocusStops.h"

namespace
{
constexpr float ringThickness = 2.0f;
constexpr float ringCornerRadius = 4.0f;
constexpr int ringGap = 3;

// True when focused is the stop or any component below it. A null focus is inside no stop.
bool isInside (const juce::Component& stop, const juce::Component* focused)
{
    return focused != nullptr && (focused == &stop || stop.isParentOf (focused));
}
} // namespace

class FocusStops::Traverser : public juce::ComponentTraverser
{
public:
    explicit Traverser (const FocusStops& focusStops) : stops (focusStops) {}

    juce::Component* getDefaultComponent (juce::Component*) override
    {
        const auto reachable = stops.reachable();
        return reachable.empty() ? nullptr : reachable.front();
    }
    juce::Component* getNextComponent (juce::Component* current) override { return step (current, 1); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }
    std::vector<juce::Component*> getAllComponents (juce::Component*) override { return stops.reachable(); }

private:
    // Finds the stop holding current and moves direction places, wrapping at the ends. With 3
    // stops, -1 from index 0 gives (0 - 1 + 3) % 3 = 2, the last stop. When current is in no stop,
    // the first stop is returned in either direction.
    juce::Component* step (juce::Component* current, int direction)
    {
        const auto reachable = stops.reachable();
        if (reachable.empty())
            return nullptr;
        const int count = (int) reachable.size();
        for (int i = 0; i < count; ++i)
            if (isInside (*reachable[(size_t) i], current))
                return reachable[(size_t) ((i + direction + count) % count)];
        return reachable.front();
    }

    // Borrowed, so a traverser must not outlive the FocusStops that made it.
    const FocusStops& stops;
};

FocusStops::FocusStops (juce::Component& focusBox, std::function<Stops()> stopsInOrder)
    : box (focusBox),
      listStops (std::move (stopsInOrder))
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

FocusStops::~FocusStops()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

FocusStops::Stops FocusStops::reachable() const
{
    Stops stops;
    for (auto* stop : listStops())
        if (stop != nullptr && stop->isShowing() && stop->isEnabled())
            stops.push_back (stop);
    return stops;
}

juce::Component* FocusStops::focused() const
{
    const auto* focusedComponent = juce::Component::getCurrentlyFocusedComponent();
    for (auto* stop : reachable())
        if (isInside (*stop, focusedComponent))
            return stop;
    return nullptr;
}

juce::Rectangle<int> FocusStops::ringArea() const
{
    const auto* stop = focused();
    // Converts the stop's bounds into the box's coordinates, then grows them 3 pixels on each side
    // so the ring clears the control.
    return stop != nullptr ? box.getLocalArea (stop, stop->getLocalBounds()).expanded (ringGap)
                           : juce::Rectangle<int>();
}

void FocusStops::paintRing (juce::Graphics& g) const
{
    // In the colour of a text field's caret, which also says where the keyboard is.
    const auto ring = ringArea();
    if (ring.isEmpty())
        return;
    g.setColour (box.findColour (juce::CaretComponent::caretColourId));
    g.drawRoundedRectangle (ring.toFloat(), ringCornerRadius, ringThickness);
}

std::unique_ptr<juce::ComponentTraverser> FocusStops::createTraverser() const
{
    return std::make_unique<Traverser> (*this);
}

bool FocusStops::pressFocusedButton (const juce::KeyPress& key) const
{
    auto* button = dynamic_cast<juce::Button*> (focused());
    if (button == nullptr || ! key.isKeyCode (juce::KeyPress::spaceKey))
        return false;
    button->triggerClick();
    return true;
}

// Every focus change repaints the whole box, so a ring is also cleared when the keyboard leaves
// the box.
void FocusStops::globalFocusChanged (juce::Component*)
{
    box.repaint();
}

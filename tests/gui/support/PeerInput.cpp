/*
 * Feeds mouse, wheel and file-drop events straight into the peer of the target's top-level window,
 * without going through the X server. Positions are given in the target's own coordinates and
 * turned into the top-level component's, which are the peer's. A private clock stamps each event
 * 10 ms after the one before, and each gesture first jumps it 1 s, so separate clicks are never
 * counted together as a double-click. Every mouse event also sets the framework's current
 * modifiers to match it, since handlers read those too.
 */
#include "support/PeerInput.h"

namespace
{
constexpr int eventGapMs = 10;
constexpr int clickGapMs = 1000; // longer than any double-click timeout
const auto mouseType = juce::MouseInputSource::InputSourceType::mouse;
const auto leftButton = juce::ModifierKeys::leftButtonModifier;
} // namespace

PeerInput::PeerInput (juce::Component& inWindow)
    : window (inWindow.getTopLevelComponent()),
      time (juce::Time::currentTimeMillis())
{
    // The window must already have a peer; if the peer is gone later, sends do nothing and
    // dropFiles returns false.
    jassert (inWindow.getPeer() != nullptr);
}

juce::int64 PeerInput::tick (int milliseconds)
{
    time += milliseconds;
    return time;
}

juce::Point<float> PeerInput::toPeer (juce::Component& target, juce::Point<float> position) const
{
    return window->getLocalPoint (&target, position);
}

void PeerInput::send (juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    if (peer == nullptr)
        return;
    // Set before the event so code reading the current modifiers while handling it sees the same
    // buttons and keys.
    juce::ModifierKeys::currentModifiers = modifiers;
    peer->handleMouseEvent (mouseType, toPeer (target, position), modifiers, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, tick (eventGapMs));
}

void PeerInput::setKeyModifiers (juce::ModifierKeys modifiers)
{
    // Buttons already held are kept and only the keyboard flags are replaced, so pressing shift
    // during a drag leaves the left button down.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withOnlyMouseButtons().withFlags (
        modifiers.withoutMouseButtons().getRawFlags());
}

void PeerInput::moveTo (juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    send (target, position, modifiers.withoutMouseButtons());
}

void PeerInput::moveTo (juce::Component& target)
{
    moveTo (target, target.getLocalBounds().toFloat().getCentre());
}

void PeerInput::press (juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    // As the framework's X11 handling of a button press does: the window comes to the front
    // and takes the keyboard (a pop-up list stays open only while a window of the program has it).
    if (auto* peer = window != nullptr ? window->getPeer() : nullptr)
        peer->toFront (true);
    // Every press is a left-button press, whatever modifiers are passed.
    send (target, position, modifiers.withFlags (leftButton));
}

void PeerInput::release (juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    send (target, position, modifiers.withoutMouseButtons());
}

void PeerInput::click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    tick (clickGapMs);
    moveTo (target, position, modifiers);
    press (target, position, modifiers);
    release (target, position, modifiers);
}

void PeerInput::click (juce::Component& target)
{
    click (target, target.getLocalBounds().toFloat().getCentre());
}

void PeerInput::doubleClick (juce::Component& target, juce::Point<float> position)
{
    tick (clickGapMs);
    moveTo (target, position);
    // The two presses are only 10 ms apart, inside the double-click timeout, so the second is
    // taken as part of a double-click.
    for (int i = 0; i < 2; ++i)
    {
        press (target, position);
        release (target, position);
    }
}

void PeerInput::drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps,
                      juce::ModifierKeys modifiers)
{
    tick (clickGapMs);
    moveTo (target, from, modifiers);
    press (target, from, modifiers);
    // Fewer than one step is treated as one. From (0, 0) to (30, 0) in 3 steps, moves go to (10,
    // 0), (20, 0) and (30, 0) with the left button held, then the release comes at the end point.
    const int count = juce::jmax (1, steps);
    for (int i = 1; i <= count; ++i)
        send (target, from + (to - from) * ((float) i / (float) count), modifiers.withFlags (leftButton));
    release (target, to, modifiers);
}

void PeerInput::scroll (juce::Component& target, juce::Point<float> position, float deltaY, float deltaX)
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    if (peer == nullptr)
        return;
    moveTo (target, position);
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = deltaX;
    wheel.deltaY = deltaY;
    // The wheel event does not set the modifiers itself; the move before it has already set them,
    // with no buttons down.
    peer->handleMouseWheel (mouseType, toPeer (target, position), tick (eventGapMs), wheel);
}

void PeerInput::scroll (juce::Component& target, float deltaY)
{
    scroll (target, target.getLocalBounds().toFloat().getCentre(), deltaY);
}

bool PeerInput::dropFiles (juce::Component& target, const juce::StringArray& paths)
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    if (peer == nullptr)
        return false;
    juce::ComponentPeer::DragInfo drag;
    drag.files = paths;
    // The drop point is the target's centre; the drag move comes first so the peer finds the
    // component under that point before the drop. The return value is whether the drop was
    // handled.
    drag.position = toPeer (target, target.getLocalBounds().toFloat().getCentre()).roundToInt();
    peer->handleDragMove (drag);
    return peer->handleDragDrop (drag);
}

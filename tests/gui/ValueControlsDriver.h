#pragma once

#include "MessageLoop.h"
#include "shared/Constants.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A window on the X server for one test's widgets, and mouse and key input sent through its
// peer as a person's input arrives: hit testing, drags, double clicks and the wheel take the
// framework's own way.
namespace gui
{
// JUCE sets the window manager's properties on every window; without a window manager the
// server has not made those atoms yet and refuses them. Makes them; call it before JUCE
// opens the display.
void internWindowManagerAtoms();

// A plain black top-level window holding the content at its top-left corner.
class TestWindow : public juce::Component
{
public:
    TestWindow (juce::Component& contentToShow, int width, int height) : content (contentToShow)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        setBounds (40, 40, width, height);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
        runMessageLoop (50);
    }

    ~TestWindow() override
    {
        removeFromDesktop();
        removeChildComponent (&content);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::ComponentPeer& peer() const { return *getPeer(); }

private:
    juce::Component& content;
};

// Where a point of a component lies in its window's peer.
inline juce::Point<float> inPeer (juce::Component& component, juce::Point<float> local)
{
    auto* top = component.getTopLevelComponent();
    return top->getLocalPoint (&component, local);
}

inline juce::int64 nextEventTime()
{
    // Strictly increasing, so that the framework never takes two events for one.
    static juce::int64 last = 0;
    last = juce::jmax (last + 1, juce::Time::currentTimeMillis());
    return last;
}

inline void send (juce::Component& component, juce::Point<float> local, juce::ModifierKeys mods, juce::int64 time = 0)
{
    auto* peer = component.getTopLevelComponent()->getPeer();
    jassert (peer != nullptr);
    // The X event handler keeps the framework's idea of the held keys up to date before it
    // passes an event on; a drag reads them from there.
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer (component, local), mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            time != 0 ? time : nextEventTime());
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };

inline void moveTo (juce::Component& component, juce::Point<float> local, juce::ModifierKeys keys = {})
{
    send (component, local, keys);
}

inline void click (juce::Component& component, juce::Point<float> local, juce::ModifierKeys keys = {})
{
    send (component, local, keys);
    send (component, local, keys.withFlags (juce::ModifierKeys::leftButtonModifier));
    send (component, local, keys);
}

inline void doubleClick (juce::Component& component, juce::Point<float> local)
{
    click (component, local);
    click (component, local);
}

// A press at from, moves in steps of at most stepPixels to to, and a release there; keys are
// held throughout.
inline void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> to,
                  juce::ModifierKeys keys = {}, float stepPixels = 4.0f)
{
    const auto pressed = keys.withFlags (juce::ModifierKeys::leftButtonModifier);
    send (component, from, keys);
    send (component, from, pressed);
    const int steps = juce::jmax (1, (int) std::ceil (from.getDistanceFrom (to) / stepPixels));
    for (int i = 1; i <= steps; ++i)
        send (component, from + (to - from) * ((float) i / (float) steps), pressed);
    send (component, to, keys);
}

inline void wheel (juce::Component& component, juce::Point<float> local, float deltaY)
{
    auto* peer = component.getTopLevelComponent()->getPeer();
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    send (component, local, {});
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, inPeer (component, local), nextEventTime(), details);
}

inline void pressKey (juce::Component& window, const juce::KeyPress& key)
{
    window.getTopLevelComponent()->getPeer()->handleKeyPress (key);
}
} // namespace gui

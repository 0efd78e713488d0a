#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Runs the message loop until the condition holds or the time is up; returns the condition.
// Tests wait on what they expect to see, never on a fixed time. The time is never shorter
// than the hang limit (HangLimit.h), whatever is asked: it only ends a wait that hangs.
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 0);

// Runs the message loop for a while (for checks that something does NOT happen).
void pumpMessages (int milliseconds);

// A top-level window for a test: the content goes on the desktop at the screen's top left
// as it is (no title bar), is shown, and leaves the desktop with the window.
class TestWindow
{
public:
    explicit TestWindow (juce::Component& content, juce::Point<int> topLeft = {});
    ~TestWindow();

    // True once the window shows and has been painted once.
    bool waitUntilShowing();

private:
    juce::Component::SafePointer<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE (TestWindow)
};

// Colours match when every channel differs by at most the tolerance.
bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 12);

// The class of a component as its source names it ("GlobalComponent", "ControlBox<float>"),
// for messages that say where something lies.
juce::String classNameOf (const juce::Component& component);

// Writes an image as PNG beside the test run (into QUORVANE_GUI_ARTIFACTS when that is
// set), for a person to look at when a pixel check fails.
void saveForInspection (const juce::Image& image, const juce::String& name);

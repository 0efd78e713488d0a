#pragma once

#include "support/GuiSupport.h"
#include "support/PeerInput.h"

#include <functional>
#include <memory>

// A test window for widgets: the widget on a black ground at the window's top left, the
// mouse through the window's peer, and pixels read from what the window paints. The
// window's bottom-right pixel lies off the widget: the mouse starts there, so that no
// hover is left over from an earlier window. Builds the shared fonts with their
// typefaces, as the editor does. Message thread only.
class WidgetWindow
{
public:
    WidgetWindow (juce::Component& content, int width, int height);
    ~WidgetWindow();

    // Mouse actions at a point in target's own coordinates (its centre by default).
    void click (juce::Component& target);
    void click (juce::Component& target, juce::Point<int> local);
    void press (juce::Component& target, juce::Point<int> local);
    void release();
    void moveTo (juce::Component& target, juce::Point<int> local);

    // What the window paints now, and one pixel of it at a point of target.
    juce::Image snapshot();
    juce::Colour pixelAt (juce::Component& target, juce::Point<int> local);

private:
    class Ground : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };

    Ground ground;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<PeerInput> mouse;
    juce::Component::SafePointer<juce::Component> lastTarget;
    juce::Point<float> lastPosition;
};

// Delivers everything posted to the message thread so far (parameter updates, routes).
void deliverPostedMessages();

// The pixel lies between base and target (at least a fifth of the way, off the line by at
// most 20 levels): what a thin anti-aliased line in target over base leaves.
bool leansTowards (juce::Colour pixel, juce::Colour base, juce::Colour target);

// Some pixel of the area passes the test.
bool anyPixel (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test);

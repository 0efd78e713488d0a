/*
 * Shows a widget on an opaque black ground in a TestWindow, sends mouse actions through the
 * window's peer, and reads pixels from snapshots of the ground. press remembers its target and
 * point so that release ends the same press. Free helpers deliver pending messages and test pixel
 * colours against a line between two colours.
 */
#include "support/WidgetWindow.h"

#include "shared/Constants.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

WidgetWindow::WidgetWindow (juce::Component& content, int width, int height)
{
    // Fonts are built before the window shows, so the content's first paint uses them.
    Constants::initialiseFonts();
    ground.setOpaque (true);
    ground.setSize (width, height);
    ground.addAndMakeVisible (content);
    window = std::make_unique<TestWindow> (ground);
    EXPECT_TRUE (window->waitUntilShowing());
    mouse = std::make_unique<PeerInput> (ground);
    // For a 200×100 window the mouse starts at (199, 99).
    mouse->moveTo (ground, { (float) width - 1.0f, (float) height - 1.0f });
}

WidgetWindow::~WidgetWindow()
{
    // The mouse and window go first. Removing the children then leaves the caller's content
    // without a parent before the ground is destroyed.
    mouse.reset();
    window.reset();
    ground.removeAllChildren();
}

void WidgetWindow::click (juce::Component& target)
{
    click (target, target.getLocalBounds().getCentre());
}

void WidgetWindow::click (juce::Component& target, juce::Point<int> local)
{
    mouse->click (target, local.toFloat());
}

void WidgetWindow::press (juce::Component& target, juce::Point<int> local)
{
    // A SafePointer, so release does nothing if the target has been deleted since the press.
    lastTarget = &target;
    lastPosition = local.toFloat();
    mouse->moveTo (target, lastPosition);
    mouse->press (target, lastPosition);
}

void WidgetWindow::release()
{
    if (lastTarget != nullptr)
        mouse->release (*lastTarget, lastPosition);
}

void WidgetWindow::moveTo (juce::Component& target, juce::Point<int> local)
{
    mouse->moveTo (target, local.toFloat());
}

juce::Image WidgetWindow::snapshot()
{
    return ground.createComponentSnapshot (ground.getLocalBounds(), true, 1.0f);
}

juce::Colour WidgetWindow::pixelAt (juce::Component& target, juce::Point<int> local)
{
    // Maps the point into the ground's coordinates, then snapshots the whole ground for one pixel.
    const auto p = ground.getLocalPoint (&target, local);
    return snapshot().getPixelAt (p.x, p.y);
}

void deliverPostedMessages()
{
    // Shared ownership keeps the flag alive if the wait times out and the callback runs later. The
    // call is queued after everything posted before it, so its delivery means those messages were
    // delivered too.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    EXPECT_TRUE (waitUntil ([delivered] { return delivered->load(); }));
}

bool leansTowards (juce::Colour pixel, juce::Colour base, juce::Colour target)
{
    const float d[] = { (float) pixel.getRed() - base.getRed(), (float) pixel.getGreen() - base.getGreen(),
                        (float) pixel.getBlue() - base.getBlue() };
    const float e[] = { (float) target.getRed() - base.getRed(), (float) target.getGreen() - base.getGreen(),
                        (float) target.getBlue() - base.getBlue() };
    // The pixel's offset from base is projected onto the base-to-target direction: t is how far
    // along it lies, and residual is how far off the line it lies.
    const float ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
    // When base and target are the same colour there is no direction, so the result is false.
    if (ee <= 0.0f)
        return false;
    const float t = (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / ee;
    float residual = 0.0f;
    for (int c = 0; c < 3; ++c)
        residual += (d[c] - t * e[c]) * (d[c] - t * e[c]);
    // For base black, target (200,0,0) and pixel (60,5,0): t = 12000/40000 = 0.3 and the residual
    // is 5, so the result is true.
    return t >= 0.2f && std::sqrt (residual) <= 20.0f;
}

bool anyPixel (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
{
    // The area is clipped to the image, so no pixel outside it is read; an empty intersection
    // gives false.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                return true;
    return false;
}

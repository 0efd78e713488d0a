/*
 * Tests the GUI harness itself: that PeerInput delivers clicks, double clicks, drags, wheel moves
 * and pointer moves to the component under the pointer, in that component's own coordinates; that
 * a JUCE assertion is recorded as a non-fatal test failure; and that XScreen captures what OpenGL
 * renders. RecordingComponent counts and records each event it receives, and Container places it
 * at an offset, so a wrong coordinate conversion would show in the recorded positions.
 */
#include "support/GuiSupport.h"
#include "support/PeerInput.h"
#include "support/XScreen.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

namespace
{
struct RecordingComponent : juce::Component
{
    int downs = 0, ups = 0, doubleClicks = 0, wheels = 0;
    juce::Array<juce::Point<float>> dragPositions;
    juce::Point<float> lastDown, lastUp;
    float lastWheelY = 0.0f;

    void mouseDown (const juce::MouseEvent& e) override
    {
        ++downs;
        lastDown = e.position;
    }
    void mouseUp (const juce::MouseEvent& e) override
    {
        ++ups;
        lastUp = e.position;
    }
    void mouseDrag (const juce::MouseEvent& e) override { dragPositions.add (e.position); }
    void mouseDoubleClick (const juce::MouseEvent&) override { ++doubleClicks; }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override
    {
        ++wheels;
        lastWheelY = wheel.deltaY;
    }
};

struct Container : juce::Component
{
    RecordingComponent inner;
    Container()
    {
        addAndMakeVisible (inner);
        setSize (300, 200);
        // The offset makes inner's local points differ from the container's: (10, 20) in inner is
        // (110, 70) in the container, so lastUp equal to (11, 21) shows the position was
        // converted.
        inner.setBounds (100, 50, 120, 80);
    }
};
} // namespace

TEST (Harness, PeerInputReachesTheComponentUnderThePointer)
{
    Container container;
    TestWindow window (container, { 40, 30 });
    ASSERT_TRUE (window.waitUntilShowing());
    PeerInput input (container);

    input.click (container.inner, { 10.0f, 20.0f });
    // The test expects no double click from two separate click calls, even though they land a
    // pixel apart.
    input.click (container.inner, { 11.0f, 21.0f });
    EXPECT_EQ (container.inner.downs, 2);
    EXPECT_EQ (container.inner.ups, 2);
    EXPECT_EQ (container.inner.doubleClicks, 0) << "separate clicks must not make a double click";
    EXPECT_EQ (container.inner.lastUp, juce::Point<float> (11.0f, 21.0f));
    EXPECT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &container.inner);

    input.doubleClick (container.inner, { 5.0f, 5.0f });
    EXPECT_EQ (container.inner.doubleClicks, 1);

    // With 4 steps, exactly 4 drag events arrive, and the last one is at the end point.
    input.drag (container.inner, { 10.0f, 10.0f }, { 90.0f, 50.0f }, 4);
    ASSERT_EQ (container.inner.dragPositions.size(), 4);
    EXPECT_EQ (container.inner.dragPositions.getLast(), juce::Point<float> (90.0f, 50.0f));

    input.scroll (container.inner, 0.25f);
    EXPECT_EQ (container.inner.wheels, 1);
    EXPECT_FLOAT_EQ (container.inner.lastWheelY, 0.25f);

    input.moveTo (container, { 5.0f, 5.0f });
    EXPECT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &container);
}

TEST (Harness, JuceAssertionsFailTheTest)
{
    // Passes only if jassertfalse records exactly one non-fatal failure whose message holds this
    // text.
    EXPECT_NONFATAL_FAILURE (jassertfalse, "JUCE Assertion failure");
}

namespace
{
// Clears its component to one colour through OpenGL.
struct ClearingView : juce::Component, juce::OpenGLRenderer
{
    juce::OpenGLContext context;
    // Atomic because renderOpenGL may run on the context's render thread while the test reads the
    // count on the message thread.
    std::atomic<int> frames { 0 };

    ClearingView()
    {
        context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
        context.setRenderer (this);
        // With component painting off, only the GL clear colours the view, so the captured colour
        // can only come from OpenGL.
        context.setComponentPaintingEnabled (false);
        context.attachTo (*this);
        setSize (160, 120);
    }
    // Detaching first stops the context from calling renderOpenGL on a view that is being
    // destroyed.
    ~ClearingView() override { context.detach(); }

    void newOpenGLContextCreated() override {}
    void renderOpenGL() override
    {
        juce::OpenGLHelpers::clear (juce::Colour (0xff20c060));
        ++frames;
    }
    void openGLContextClosing() override {}
};
} // namespace

TEST (Harness, ScreenCaptureIncludesOpenGLContent)
{
    ClearingView view;
    TestWindow window (view, { 200, 100 });
    ASSERT_TRUE (window.waitUntilShowing());
    ASSERT_TRUE (waitUntil ([&view] { return view.frames.load() > 0; })) << "no OpenGL frame was rendered";

    const auto area = view.getScreenBounds();
    juce::Image shot;
    const bool seen = waitUntil ([&] {
        // A repaint on each try gives every capture a fresh frame that may by then have reached
        // the screen.
        view.context.triggerRepaint();
        shot = XScreen::capture (area);
        // (80, 60) is the centre of the 160x120 view.
        return shot.isValid() && coloursNear (shot.getPixelAt (80, 60), juce::Colour (0xff20c060));
    });
    if (! seen)
        saveForInspection (XScreen::capture(), "ScreenCaptureIncludesOpenGLContent");
    EXPECT_TRUE (seen);
    EXPECT_EQ (shot.getWidth(), 160);
}

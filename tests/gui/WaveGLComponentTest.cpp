#include "params/SourceParams.h"
#include "processor/PluginProcessor.h"
#include "shared/Constants.h"
#include "source/DisplayPositionMapping.h"
#include "source/view/WaveGLComponent.h"
#include "support/GuiSupport.h"
#include "support/XScreen.h"
#include "RealTimeAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
constexpr int viewWidth = 441, viewHeight = 248;
const juce::Point<int> windowTopLeft { 60, 40 };

// Writes a frame into the source's next display slot as its frame build does.
void publishFrame (SourceParams& source, const std::function<float (int)>& value, const std::function<int (int)>& flag)
{
    SourceParams::FrameValues values;
    SourceParams::FrameFlags flags;
    for (int i = 0; i < Utilities::gridSize; ++i)
    {
        values[(size_t) i] = value (i);
        flags[(size_t) i] = (std::uint8_t) flag (i);
    }
    source.publishFrame (values, flags);
}

void publishFlatFrame (SourceParams& source, float value)
{
    publishFrame (
        source, [value] (int) { return value; }, [] (int) { return 0; });
}

void placePotentials (SourceParams& source, std::initializer_list<std::pair<int, int>> positionsAndTypes)
{
    auto list = std::make_shared<Utilities::PTables>();
    int n = 0;
    for (const auto& [position, type] : positionsAndTypes)
    {
        list->positions[(size_t) n] = position;
        list->types[(size_t) n] = type;
        ++n;
    }
    source.publishPotentialList (list);
    source.setNumPotentials (n);
}

// The row a value is drawn at: clip space -1..1 from the bottom to the top.
int rowOf (float value)
{
    return juce::roundToInt ((1.0f - value) * 0.5f * (float) viewHeight);
}

// The row of the brightest pixel of a column within the given rows.
int brightestRow (const juce::Image& shot, int x, int fromRow, int toRow)
{
    int best = fromRow;
    float bestBrightness = -1.0f;
    for (int y = fromRow; y < toRow; ++y)
        if (const auto b = shot.getPixelAt (x, y).getPerceivedBrightness(); b > bestBrightness)
        {
            bestBrightness = b;
            best = y;
        }
    return best;
}

bool isDark (juce::Colour c)
{
    return c.getRed() < 40 && c.getGreen() < 40 && c.getBlue() < 40;
}

struct ViewFixture : ::testing::Test
{
    ViewFixture()
    {
        Constants::initialiseFonts();
        view = std::make_unique<WaveGLComponent> (source);
        holder.setSize (viewWidth + 40, viewHeight + 40);
        holder.addAndMakeVisible (*view);
        view->setBounds (20, 20, viewWidth, viewHeight);
    }

    ~ViewFixture() override
    {
        window.reset();
        view.reset();
    }

    void open()
    {
        window = std::make_unique<TestWindow> (holder, windowTopLeft);
        ASSERT_TRUE (window->waitUntilShowing());
    }

    juce::Image captureView() const { return XScreen::capture (view->getScreenBounds()); }

    // Waits until the screen shows what the check expects; keeps the last capture.
    bool waitForPicture (const std::function<bool (const juce::Image&)>& check, const juce::String& name)
    {
        const bool seen = waitUntil ([&] {
            shot = captureView();
            return shot.isValid() && check (shot);
        });
        if (! seen)
            saveForInspection (XScreen::capture(), name);
        return seen;
    }

    // A flat line at the value's row in the middle of the view (inside the bezel).
    bool showsFlatLineAt (const juce::Image& image, float value) const
    {
        for (const int x : { viewWidth / 4, viewWidth / 2, 3 * viewWidth / 4 })
            if (std::abs (brightestRow (image, x, 12, viewHeight - 12) - rowOf (value)) > 2
                || image.getPixelAt (x, rowOf (value)).getPerceivedBrightness() < 0.5f)
                return false;
        return true;
    }

    SourceParams source;
    juce::Component holder;
    std::unique_ptr<WaveGLComponent> view;
    std::unique_ptr<TestWindow> window;
    juce::Image shot;
};
} // namespace

TEST_F (ViewFixture, DrawsAKnownFrameWithItsColoursOverBlackAndTheMarkersAtTheirPositions)
{
    // A sine over the grid, its first half turning counter-clockwise (colour A), its second
    // half not (colour B); a harmonic trap a quarter in, a spike barrier three quarters in.
    const auto value = [] (int i) { return 0.6f * std::sin (juce::MathConstants<float>::twoPi * (float) i / 511.0f); };
    publishFrame (source, value, [] (int i) { return i < 256 ? 0 : 1; });
    placePotentials (source, { { 128, 1 }, { 384, 0 } });
    open();
    ASSERT_TRUE (view->isAttached());
    ASSERT_TRUE (view->isOpenGLUsable());

    const auto waveA = Constants::WAVE_A_COLOR.withAlpha (1.0f), waveB = Constants::WAVE_B_COLOR.withAlpha (1.0f);
    const auto expectedRow = [&value] (int x) {
        return rowOf (value (juce::roundToInt ((float) x / (viewWidth - 1) * 511.0f)));
    };
    const bool drawn = waitForPicture (
        [&] (const juce::Image& image) {
            for (int x = 30; x < viewWidth - 30; x += 10)
            {
                if (std::abs (x - viewWidth / 4) < 6 || std::abs (x - 3 * viewWidth / 4) < 6)
                    continue; // the markers' bars
                if (std::abs (brightestRow (image, x, 12, viewHeight - 12) - expectedRow (x)) > 3)
                    return false;
            }
            return true;
        },
        "WaveViewKnownFrame");
    ASSERT_TRUE (drawn) << "the line is not at the rows of the frame";

    // The crisp line in its two colours.
    const auto lineColourAt = [this, &expectedRow] (int x) {
        return shot.getPixelAt (x, brightestRow (shot, x, expectedRow (x) - 3, expectedRow (x) + 4));
    };
    EXPECT_TRUE (coloursNear (lineColourAt (70), waveA, 40)) << lineColourAt (70).toDisplayString (false);
    EXPECT_TRUE (coloursNear (lineColourAt (viewWidth - 70), waveB, 40))
        << lineColourAt (viewWidth - 70).toDisplayString (false);

    // Black away from the line (the glow fades within a few pixels).
    EXPECT_TRUE (isDark (shot.getPixelAt (viewWidth / 8 * 3, viewHeight - 30)))
        << shot.getPixelAt (viewWidth / 8 * 3, viewHeight - 30).toDisplayString (false);
    EXPECT_TRUE (isDark (shot.getPixelAt (viewWidth / 8 * 5, 30)));

    // The markers: bars in the potential colour at a quarter and three quarters of the width.
    const auto marker = Constants::POTENTIAL_COLOR.withAlpha (1.0f);
    for (const float u : { 0.25f, 0.75f })
    {
        const int centre = juce::roundToInt ((float) viewWidth * u);
        bool found = false;
        for (int x = centre - 2; x <= centre + 2; ++x)
            found = found || coloursNear (shot.getPixelAt (x, viewHeight / 2 + 40), marker, 30);
        EXPECT_TRUE (found) << "no marker bar near x = " << centre;
        EXPECT_TRUE (isDark (shot.getPixelAt (centre + 20, viewHeight / 2 + 40)));
    }

    // A marker that moves shows at its new place with the next frame, and not at the old one.
    const auto markerNear = [&] (const juce::Image& image, float u) {
        const int centre = juce::roundToInt ((float) viewWidth * u);
        for (int x = centre - 2; x <= centre + 2; ++x)
            if (coloursNear (image.getPixelAt (x, viewHeight / 2 + 40), marker, 30))
                return true;
        return false;
    };
    placePotentials (source, { { 256, 1 }, { 384, 0 } });
    publishFrame (source, value, [] (int i) { return i < 256 ? 0 : 1; });
    EXPECT_TRUE (waitForPicture (
        [&] (const juce::Image& image) {
            return markerNear (image, 0.5f) && markerNear (image, 0.75f) && ! markerNear (image, 0.25f);
        },
        "WaveViewMovedMarker"))
        << "the moved marker is not at its new place alone";
}

TEST_F (ViewFixture, DrawsOnlyWhenAFrameArrives)
{
    publishFlatFrame (source, 0.25f);
    open();
    ASSERT_TRUE (waitForPicture ([this] (const juce::Image& image) { return showsFlatLineAt (image, 0.25f); },
                                 "WaveViewFirstFrame"));

    // Idle: the frame counter stands still, so nothing is rendered.
    pumpMessages (300);
    const int idleStart = view->renderedFrameCount();
    pumpMessages (1000);
    EXPECT_EQ (view->renderedFrameCount(), idleStart) << "an idle view must not redraw";

    publishFlatFrame (source, -0.5f);
    EXPECT_TRUE (waitUntil ([&] { return view->renderedFrameCount() > idleStart; }));
    EXPECT_TRUE (waitForPicture ([this] (const juce::Image& image) { return showsFlatLineAt (image, -0.5f); },
                                 "WaveViewSecondFrame"));
}

TEST_F (ViewFixture, AnotherSourceIsBlackUntilItsFirstFrame)
{
    publishFlatFrame (source, 0.25f);
    open();
    ASSERT_TRUE (waitForPicture ([this] (const juce::Image& image) { return showsFlatLineAt (image, 0.25f); },
                                 "WaveViewBeforeSwitch"));

    // The panel lays the view over the other source's display area.
    SourceParams other;
    view->place (view->getBounds(), other);
    EXPECT_TRUE (waitForPicture (
        [] (const juce::Image& image) { return isDark (image.getPixelAt (viewWidth / 2, rowOf (0.25f))); },
        "WaveViewSwitchedToEmptySource"));

    publishFlatFrame (other, 0.5f);
    EXPECT_TRUE (waitForPicture ([this] (const juce::Image& image) { return showsFlatLineAt (image, 0.5f); },
                                 "WaveViewOtherSourceFrame"));

    // Placed again over the same source (a new layout): its frame stays.
    const int framesBefore = view->renderedFrameCount();
    view->place (view->getBounds().translated (0, 0), other);
    EXPECT_TRUE (waitUntil ([&] { return view->renderedFrameCount() > framesBefore; }));
    EXPECT_TRUE (showsFlatLineAt (captureView(), 0.5f));
    view->setSourceParams (source); // back before the other source goes
}

TEST_F (ViewFixture, SurvivesHidingShowingAndClosingWhileFramesKeepComing)
{
    float level = -0.6f;
    const auto nextFrame = [&] {
        level = level > 0.5f ? -0.6f : level + 0.1f;
        publishFlatFrame (source, level);
    };
    nextFrame();
    open();

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        view->setVisible (false);
        EXPECT_FALSE (view->isAttached());
        for (int i = 0; i < 5; ++i)
        {
            nextFrame();
            pumpMessages (20);
        }
        view->setVisible (true);
        EXPECT_TRUE (view->isAttached());
        EXPECT_TRUE (waitForPicture ([&] (const juce::Image& image) { return showsFlatLineAt (image, level); },
                                     "WaveViewShownAgain"));

        // The window is hidden and shown: the context is made anew and draws the last frame
        // again without a new one from the source.
        holder.setVisible (false);
        pumpMessages (50);
        holder.setVisible (true);
        EXPECT_TRUE (waitForPicture ([&] (const juce::Image& image) { return showsFlatLineAt (image, level); },
                                     "WaveViewWindowShownAgain"));
    }

    // Closed while frames keep coming.
    nextFrame();
    view->shutdownOpenGL();
    nextFrame();
    pumpMessages (100);
    window.reset();
    view.reset();
}

TEST_F (ViewFixture, WithoutOpenGLTheViewSaysSoAndTheWindowStillOpens)
{
    view->offersOpenGL = [] { return false; };
    publishFlatFrame (source, 0.25f);
    placePotentials (source, { { 256, 3 } });
    open();

    EXPECT_FALSE (view->isAttached());
    EXPECT_FALSE (view->isOpenGLUsable());
    for (int i = 0; i < 5; ++i)
    {
        publishFlatFrame (source, 0.1f * (float) i);
        pumpMessages (20);
    }

    // The notice: light text in the middle of a black view, and the marker still drawn.
    const auto picture = view->createComponentSnapshot (view->getLocalBounds());
    int lightPixels = 0;
    for (int y = viewHeight / 3; y < 2 * viewHeight / 3; ++y)
        for (int x = viewWidth / 5; x < 4 * viewWidth / 5; ++x)
            if (picture.getPixelAt (x, y).getPerceivedBrightness() > 0.5f && std::abs (x - viewWidth / 2) > 3)
                ++lightPixels;
    EXPECT_GT (lightPixels, 50) << "no notice text";
    EXPECT_TRUE (isDark (picture.getPixelAt (viewWidth / 4, viewHeight - 30)));
    EXPECT_TRUE (coloursNear (picture.getPixelAt (viewWidth / 2, viewHeight - 30),
                              Constants::POTENTIAL_COLOR.withAlpha (1.0f), 40));
    saveForInspection (picture, "WaveViewWithoutOpenGL");
}

namespace
{
int brightPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 12; y < image.getHeight() - 12; ++y)
        for (int x = 12; x < image.getWidth() - 12; ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.4f)
                ++count;
    return count;
}
} // namespace

// The picture a person sees while a note sounds: the newest voice's wave moving under two
// potentials. The whole screen is kept for looking at.
TEST (WaveView, ShowsASoundingNotesEvolvingWave)
{
    Constants::initialiseFonts();
    QuorvaneAudioProcessor processor;
    // The default state, applied from a posted message, would stop a note played before it.
    ASSERT_TRUE (waitUntil ([&processor] { return processor.params.wasDefaultLoaded(); }));
    processor.prepareToPlay (48000.0, 256);
    auto& source = processor.params.synthParams.sources[0];
    placePotentials (source, { { 128, 1 }, { 320, 0 } });
    source.populatePotentialsVector();
    processor.params.setEditorVisibility (&processor, true);

    juce::Component holder;
    holder.setSize (viewWidth + 40, viewHeight + 40);
    WaveGLComponent view (source);
    holder.addAndMakeVisible (view);
    view.setBounds (20, 20, viewWidth, viewHeight);
    TestWindow window (holder, windowTopLeft);
    ASSERT_TRUE (window.waitUntilShowing());

    {
        RealTimeAudio audio (processor, { 48 });
        ASSERT_TRUE (waitUntil ([&] { return source.getFrameCounter() > 20 && view.renderedFrameCount() > 20; }, 20000))
            << "frames built " << source.getFrameCounter() << ", drawn " << view.renderedFrameCount() << ", rendering "
            << source.isRenderingActive() << ", sounding " << source.isVoiceSounding() << ", publications "
            << source.getPublishVersion() << ", blocks " << audio.blocks.load();

        const auto first = XScreen::capture (view.getScreenBounds());
        pumpMessages (400);
        const auto second = XScreen::capture (view.getScreenBounds());
        saveForInspection (XScreen::capture(), "WaveViewSoundingNote");

        EXPECT_GT (brightPixels (first), 300) << "no line to see";
        int changed = 0;
        for (int y = 0; y < first.getHeight(); ++y)
            for (int x = 0; x < first.getWidth(); ++x)
                if (! coloursNear (first.getPixelAt (x, y), second.getPixelAt (x, y), 30))
                    ++changed;
        EXPECT_GT (changed, 100) << "the wave does not move";
    }

    processor.params.setEditorVisibility (&processor, false);
    view.shutdownOpenGL();
}

// The probe that the view asks before it attaches, on the display the test runs in: with
// QUORVANE_EXPECT_NO_OPENGL set, the test runs in an X server without GLX (see CMakeLists).
TEST (WaveView, OpensOnWhateverOpenGLTheDisplayOffers)
{
    const bool openGLExpected = std::getenv ("QUORVANE_EXPECT_NO_OPENGL") == nullptr;
    Constants::initialiseFonts();
    SourceParams source;
    juce::Component holder;
    holder.setSize (viewWidth, viewHeight);
    WaveGLComponent view (source);
    holder.addAndMakeVisible (view);
    view.setBounds (holder.getLocalBounds());
    publishFlatFrame (source, 0.25f);
    TestWindow window (holder, windowTopLeft);
    ASSERT_TRUE (window.waitUntilShowing());

    EXPECT_EQ (view.isOpenGLUsable(), openGLExpected);
    EXPECT_EQ (view.isAttached(), openGLExpected);
    for (int i = 0; i < 5; ++i)
    {
        publishFlatFrame (source, 0.1f * (float) i);
        pumpMessages (20);
    }
    if (openGLExpected)
    {
        EXPECT_TRUE (waitUntil ([&view] { return view.renderedFrameCount() > 0; }));
    }
    view.shutdownOpenGL();
}

namespace
{
// A view in a holder of its own, laid out as the fixture's.
struct HeldView
{
    explicit HeldView (SourceParams& source) : view (source)
    {
        holder.setSize (viewWidth + 40, viewHeight + 40);
        holder.addAndMakeVisible (view);
        view.setBounds (20, 20, viewWidth, viewHeight);
    }

    juce::Component holder;
    WaveGLComponent view;
};
} // namespace

// Another view (another editor in the same host) opened and closed beside this one, round
// after round, at every point of its context's making: before the render thread, which every
// context of the process shares, has begun it, while it compiles the shaders and after the
// first frame. The other view is closed while this one keeps asking for frames, so that the
// render thread goes on from the closed context straight to this one's.
TEST (WaveView, AnotherViewClosedWhileItsContextIsMadeLeavesThisOneDrawing)
{
    Constants::initialiseFonts();
    SourceParams stayingSource, comingSource;
    HeldView staying (stayingSource);
    TestWindow stayingWindow (staying.holder, { 600, 40 });
    ASSERT_TRUE (stayingWindow.waitUntilShowing());

    float level = -0.5f;
    const auto nextFrame = [&] {
        level = level > 0.5f ? -0.5f : level + 0.05f;
        publishFlatFrame (stayingSource, level);
        staying.view.renderImage();
    };

    // The delays before closing reach past the time a software renderer takes to make a
    // context and compile the view's shaders.
    constexpr juce::uint32 delayStepMs = 8, longestDelayMs = 160;
    for (juce::uint32 delayMs = 0; delayMs <= longestDelayMs; delayMs += delayStepMs)
    {
        SCOPED_TRACE (delayMs);
        HeldView coming (comingSource);
        publishFlatFrame (comingSource, level);
        TestWindow window (coming.holder, windowTopLeft);
        const auto closeAt = juce::Time::getMillisecondCounter() + delayMs;
        while (juce::Time::getMillisecondCounter() < closeAt)
        {
            nextFrame();
            pumpMessages (2);
        }
    }

    const int framesBefore = staying.view.renderedFrameCount();
    nextFrame();
    EXPECT_TRUE (waitUntil ([&] { return staying.view.renderedFrameCount() > framesBefore; }));
}

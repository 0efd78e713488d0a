// The activity lights: the chase follows the source's rendering switch, runs its own way
// for each source, draws cropped lights exactly where the whole images would be, and a
// stop takes every lit light off the screen.

#include "support/WidgetWindow.h"
#include "support/XScreen.h"

#include "params/Params.h"
#include "processor/PluginProcessor.h"
#include "source/LightsComponent.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
constexpr int panelWidth = 1035, panelHeight = 690;

// Faint pixels carry little colour: compare what they add to the picture.
bool premultipliedNear (juce::Colour a, juce::Colour b, int tolerance)
{
    const auto pa = a.getPixelARGB(), pb = b.getPixelARGB();
    return std::abs (pa.getAlpha() - pb.getAlpha()) <= tolerance && std::abs (pa.getRed() - pb.getRed()) <= tolerance
           && std::abs (pa.getGreen() - pb.getGreen()) <= tolerance
           && std::abs (pa.getBlue() - pb.getBlue()) <= tolerance;
}

// Keeps the areas a component asks to repaint, as a window's repaint list does.
struct RepaintRecorder : juce::CachedComponentImage
{
    explicit RepaintRecorder (juce::Component& c) : component (c) {}
    void paint (juce::Graphics& g) override { component.paint (g); }
    bool invalidateAll() override { return invalidate (component.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return false;
    }
    void releaseResources() override {}

    juce::Component& component;
    juce::RectangleList<int> areas;
};

class LightsTest : public ::testing::Test
{
protected:
    // Shows source s the way the main panel does: enabled, displayed, editor visible.
    void render (int s)
    {
        auto* enabled = params.apvts.getParameter (s == 0 ? "enabledSource_I" : "enabledSource_II");
        enabled->setValueNotifyingHost (1.0f);
        params.activeDisplay = s;
        params.setEditorVisibility (this, true);
    }

    QuorvaneAudioProcessor processor;
    Params& params = processor.params;
};
} // namespace

TEST_F (LightsTest, ChaseRunsWhileTheSourceRendersAndStopsWhenItDoesNot)
{
    const std::vector<int> firstSteps[2] = { { 0, 1, 2, 3 }, { 0, 7, 6, 5 } };
    for (int s : { 0, 1 })
    {
        SCOPED_TRACE (s);
        LightsComponent lights (params.synthParams.sources[(size_t) s], s);
        lights.setSize (panelWidth, panelHeight);
        WidgetWindow window (lights, panelWidth, panelHeight);
        bool self = true, children = true;
        lights.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
        pumpMessages (150);
        EXPECT_FALSE (lights.isActive());

        render (s);
        std::vector<int> steps;
        EXPECT_TRUE (waitUntil ([&] {
            if (lights.isActive() && (steps.empty() || steps.back() != lights.getCurrentLight()))
                steps.push_back (lights.getCurrentLight());
            return steps.size() >= firstSteps[s].size();
        }));
        EXPECT_EQ (steps, firstSteps[s]);

        params.setEditorVisibility (this, false);
        EXPECT_TRUE (waitUntil ([&] { return ! lights.isActive(); }));
        EXPECT_EQ (lights.getCurrentLight(), -1);
        for (int j = 0; j < LightsComponent::numLights; ++j)
            EXPECT_EQ (lights.getBrightness (j), 0.0f);
    }
}

// Nothing repaints what has not changed: a chase over a silent source paints nothing, a
// loud one paints.
TEST_F (LightsTest, ASilentChasePaintsNothing)
{
    struct CountedLights : LightsComponent
    {
        using LightsComponent::LightsComponent;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            LightsComponent::paint (g);
        }
        int paints = 0;
    };
    auto& source = params.synthParams.sources[0];
    CountedLights lights (source, 0);
    lights.setSize (panelWidth, panelHeight);
    WidgetWindow window (lights, panelWidth, panelHeight);
    source.setOutputLevel (0.0f);
    render (0);
    ASSERT_TRUE (waitUntil ([&] { return lights.isActive(); }));
    pumpMessages (100);

    const int paintsBefore = lights.paints;
    const int lightBefore = lights.getCurrentLight();
    ASSERT_TRUE (waitUntil ([&] { return lights.getCurrentLight() != lightBefore; })) << "the chase stands still";
    pumpMessages (300);
    EXPECT_EQ (lights.paints, paintsBefore);

    source.setOutputLevel (1.0f);
    EXPECT_TRUE (waitUntil ([&] { return lights.paints > paintsBefore; }));
}

// The screen itself, not only the model: lights left lit on screen after a stop stayed
// there until something else happened to repaint them.
TEST_F (LightsTest, StoppingTakesEveryLitLightOffTheScreenAtOnce)
{
    auto& source = params.synthParams.sources[0];
    LightsComponent lights (source, 0);
    lights.setSize (panelWidth, panelHeight);
    WidgetWindow window (lights, panelWidth, panelHeight);
    XScreen::parkPointer();

    // Pixels brighter than the black ground by more than rounding.
    const auto countLitPixels = [&] {
        const auto screen = XScreen::capture (lights.getScreenBounds());
        int count = 0;
        for (int y = 0; y < screen.getHeight(); y += 2)
            for (int x = 0; x < screen.getWidth(); x += 2)
                count += screen.getPixelAt (x, y).getBrightness() > 0.05f ? 1 : 0;
        return count;
    };
    const auto litLights = [&] {
        int count = 0;
        for (int j = 0; j < LightsComponent::numLights; ++j)
            count += lights.getBrightness (j) > 0.0f ? 1 : 0;
        return count;
    };

    // A loud source: the running light lit fully, the lights it left fading.
    source.setOutputLevel (1.0f);
    render (0);
    ASSERT_TRUE (
        waitUntil ([&] { return litLights() >= 2 && lights.getBrightness (lights.getCurrentLight()) > 0.9f; }));
    ASSERT_TRUE (waitUntil ([&] { return countLitPixels() > 100; })) << "no light on screen";

    params.setEditorVisibility (this, false);
    ASSERT_TRUE (waitUntil ([&] { return ! lights.isActive(); }));
    EXPECT_EQ (litLights(), 0);
    // At once: within a few frames, with nothing else repainting the window.
    pumpMessages (200);
    const int left = countLitPixels();
    EXPECT_EQ (left, 0) << "lights still on screen after the stop";
    if (left != 0)
        saveForInspection (XScreen::capture (lights.getScreenBounds()), "lights-after-stop");
}

TEST_F (LightsTest, CroppedLightsKeepLittleAndDrawWhatTheWholeImagesWould)
{
    auto& source = params.synthParams.sources[0];
    LightsComponent lights (source, 0);
    lights.setSize (panelWidth, panelHeight);

    juce::int64 keptPixels = 0;
    for (int j = 0; j < LightsComponent::numLights; ++j)
    {
        keptPixels += (juce::int64) lights.getLightImage (j).getWidth() * lights.getLightImage (j).getHeight();
        EXPECT_TRUE (lights.getLocalBounds().contains (lights.getLightBounds (j)));
    }
    // Eight whole images would be 8 x 1536 x 1024 pixels.
    EXPECT_LT (keptPixels * 4, 4 * 1024 * 1024) << keptPixels;

    // A loud source lights the running light almost fully; the one it left still fades.
    source.setOutputLevel (1.0f);
    lights.setActiveState (true);
    for (int i = 0; i < 6; ++i)
        lights.advance();
    const auto drawn = lights.createComponentSnapshot (lights.getLocalBounds(), true, 1.0f);
    const int current = lights.getCurrentLight();
    EXPECT_GT (lights.getBrightness (current), 0.95f);

    // Every lit light's whole image stretched over the panel at its brightness.
    juce::Image expected (juce::Image::ARGB, panelWidth, panelHeight, true);
    juce::Rectangle<int> litArea;
    {
        juce::Graphics g (expected);
        for (int j = 0; j < LightsComponent::numLights; ++j)
        {
            if (lights.getBrightness (j) <= 0.0f)
                continue;
            int size = 0;
            const auto* data = BinaryData::getNamedResource (("light" + juce::String (j) + "_0_png").toRawUTF8(), size);
            ASSERT_NE (data, nullptr);
            const auto whole = juce::ImageFileFormat::loadFrom (data, (size_t) size);
            g.setOpacity (lights.getBrightness (j));
            g.drawImage (whole, 0, 0, panelWidth, panelHeight, 0, 0, whole.getWidth(), whole.getHeight());
            litArea = litArea.isEmpty() ? lights.getLightBounds (j) : litArea.getUnion (lights.getLightBounds (j));
        }
    }
    const auto area = lights.getLightBounds (current);
    int compared = 0, lit = 0;
    for (int y = litArea.getY(); y < litArea.getBottom(); y += 3)
        for (int x = litArea.getX(); x < litArea.getRight(); x += 3)
        {
            const auto a = drawn.getPixelAt (x, y), b = expected.getPixelAt (x, y);
            lit += area.contains (x, y) && b.getAlpha() > 40 ? 1 : 0;
            compared += area.contains (x, y) ? 1 : 0;
            ASSERT_TRUE (premultipliedNear (a, b, 8)) << x << "," << y << " " << a.toString() << " vs " << b.toString();
        }
    EXPECT_GT (lit, compared / 50);
    // Nothing outside the lit lights' areas.
    EXPECT_EQ (
        drawn.getPixelAt (litArea.getX() > 2 ? 1 : panelWidth - 2, litArea.getY() > 2 ? 1 : panelHeight - 2).getAlpha(),
        0);
    saveForInspection (drawn, "lights-I");
}

// A window repaints only the areas asked for. After every tick of a chase that brightens,
// dims to a glimmer and goes dark, no pixel of a light (where no other light overlaps it)
// shows in such a window further from painting it anew than the light's core may lag
// between two of its repaints; once all is dark nothing is left at all. The dim lights asked for
// little more than their bright parts.
TEST_F (LightsTest, RepaintsOfDimmingLightsLeaveNothingBehind)
{
    auto& source = params.synthParams.sources[0];
    LightsComponent lights (source, 0);
    lights.setSize (panelWidth, panelHeight);
    auto* recorder = new RepaintRecorder (lights);
    lights.setCachedComponentImage (recorder); // owned by the component
    lights.setVisible (true);

    std::array<juce::Rectangle<int>, LightsComponent::numLights> bounds;
    for (int j = 0; j < LightsComponent::numLights; ++j)
        bounds[(size_t) j] = lights.getLightBounds (j);
    const auto onlyIn = [&] (int light, int x, int y) {
        for (int k = 0; k < LightsComponent::numLights; ++k)
            if (k != light && bounds[(size_t) k].contains (x, y))
                return false;
        return true;
    };

    // The window takes a repainted area from a whole new painting: an image drawn through a
    // clip's edge can round a level apart, which is not what is looked for here.
    juce::Image window (juce::Image::ARGB, panelWidth, panelHeight, true);
    juce::Image anew (juce::Image::ARGB, panelWidth, panelHeight, true);
    const auto takeFromAnew = [&] (juce::Rectangle<int> area) {
        const juce::Image::BitmapData from (anew, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (window, juce::Image::BitmapData::writeOnly);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            std::memcpy (to.getPixelPointer (area.getX(), y), from.getPixelPointer (area.getX(), y),
                         (size_t) (area.getWidth() * from.pixelStride));
    };
    // The largest difference of any channel of a premultiplied pixel of light j.
    const auto largestDifference = [&] (int light, juce::Point<int>& where) {
        const juce::Image::BitmapData shown (window, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData painted (anew, juce::Image::BitmapData::readOnly);
        int largest = 0;
        const auto& box = bounds[(size_t) light];
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const auto* a = shown.getPixelPointer (x, y);
                const auto* b = painted.getPixelPointer (x, y);
                int difference = 0;
                for (int c = 0; c < shown.pixelStride; ++c)
                    difference = std::max (difference, std::abs ((int) a[c] - (int) b[c]));
                if (difference > largest && onlyIn (light, x, y))
                {
                    largest = difference;
                    where = { x, y };
                }
            }
        return largest;
    };
    // A light's core repaints once its brightness moved by 0.025 (6.4 levels of a fully
    // opaque pixel) on every second tick, by twice that in between; and a level of rounding.
    constexpr int allowedLag = 14;

    // Loud, then quiet enough for a glimmer, then louder again, then silent until all is dark.
    const auto levelAt = [] (int tick) { return tick < 40 ? 1.0f : tick < 90 ? 0.004f : tick < 120 ? 0.05f : 0.0f; };
    juce::int64 asked = 0, whole = 0;
    constexpr int ticks = 200;
    lights.setActiveState (true);
    for (int tick = 0; tick < ticks; ++tick)
    {
        source.setOutputLevel (levelAt (tick));
        recorder->areas.clear();
        lights.advance();

        anew.clear (anew.getBounds());
        {
            juce::Graphics g (anew);
            lights.paint (g);
        }
        for (const auto& area : recorder->areas)
        {
            takeFromAnew (area);
            asked += (juce::int64) area.getWidth() * area.getHeight();
        }
        for (int j = 0; j < LightsComponent::numLights; ++j)
        {
            const auto& box = bounds[(size_t) j];
            if (std::any_of (recorder->areas.begin(), recorder->areas.end(),
                             [&] (const auto& area) { return box.contains (area); }))
                whole += (juce::int64) box.getWidth() * box.getHeight();
            juce::Point<int> where;
            const int lag = largestDifference (j, where);
            if (lag > allowedLag)
            {
                saveForInspection (window, "lights-left-behind");
                FAIL() << "tick " << tick << ", light " << j << ": " << where.toString() << " shows "
                       << window.getPixelAt (where.x, where.y).toString() << " instead of "
                       << anew.getPixelAt (where.x, where.y).toString();
            }
        }
    }
    for (int j = 0; j < LightsComponent::numLights; ++j)
    {
        EXPECT_EQ (lights.getBrightness (j), 0.0f);
        juce::Point<int> where;
        EXPECT_EQ (largestDifference (j, where), 0) << "light " << j << " left at " << where.toString();
    }
    EXPECT_GT (asked, 0);
    // Dimming, a light's faint glow repaints less often than its bright core (repainting all
    // that draws anything asked for two thirds of the lights' bounds here).
    EXPECT_LT (asked, whole * 2 / 5) << "the dim lights repainted their faint glow with their core";
}

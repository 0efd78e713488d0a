// The activity lights: the chase follows the source's rendering switch, runs its own way
// for each source, and draws cropped lights exactly where the whole images would be.

#include "support/WidgetWindow.h"

#include "params/Params.h"
#include "processor/PluginProcessor.h"
#include "source/LightsComponent.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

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

class LightsTest : public ::testing::Test
{
protected:
    // Shows source s the way the main panel does: enabled, displayed, editor visible.
    void render (int s)
    {
        auto* enabled = params.apvts.getParameter (s == 0 ? "enabledSource_I" : "enabledSource_II");
        enabled->setValueNotifyingHost (1.0f);
        params.activeDisplay = s;
        params.setEditorVisibility (true);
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

        params.setEditorVisibility (false);
        EXPECT_TRUE (waitUntil ([&] { return ! lights.isActive(); }));
        EXPECT_EQ (lights.getCurrentLight(), -1);
        for (int j = 0; j < LightsComponent::numLights; ++j)
            EXPECT_EQ (lights.getBrightness (j), 0.0f);
    }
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

    // A loud source lights the running light almost fully.
    source.setOutputLevel (1.0f);
    lights.setActiveState (true);
    juce::Image drawn;
    for (int i = 0; i < 6; ++i)
        drawn = lights.createComponentSnapshot (lights.getLocalBounds(), true, 1.0f);
    const int current = lights.getCurrentLight();
    const float opacity = lights.getBrightness (current);
    EXPECT_GT (opacity, 0.95f);

    const auto whole = juce::ImageFileFormat::loadFrom (BinaryData::light0_0_png,
                                                        (size_t) BinaryData::light0_0_pngSize);
    juce::Image expected (juce::Image::ARGB, panelWidth, panelHeight, true);
    {
        juce::Graphics g (expected);
        g.setOpacity (opacity);
        g.drawImage (whole, 0, 0, panelWidth, panelHeight, 0, 0, whole.getWidth(), whole.getHeight());
    }
    const auto area = lights.getLightBounds (current);
    int compared = 0, lit = 0;
    for (int y = area.getY(); y < area.getBottom(); y += 3)
        for (int x = area.getX(); x < area.getRight(); x += 3)
        {
            const auto a = drawn.getPixelAt (x, y), b = expected.getPixelAt (x, y);
            lit += b.getAlpha() > 40 ? 1 : 0;
            ++compared;
            ASSERT_TRUE (premultipliedNear (a, b, 8)) << x << "," << y << " " << a.toString() << " vs " << b.toString();
        }
    EXPECT_GT (lit, compared / 50);
    // Nothing outside the running light's area.
    EXPECT_EQ (
        drawn.getPixelAt (area.getX() > 2 ? 1 : panelWidth - 2, area.getY() > 2 ? 1 : panelHeight - 2).getAlpha(), 0);
    saveForInspection (drawn, "lights-I");
}

/*
 * Checks the shared UI constants that the plugin's views read. Sizes, font heights and offsets are
 * globals that Constants::setUiScale rescales from fixed base values. The requested scale is
 * clamped to 0.1..1, and near-no-op requests are ignored. The file also checks the colour palette,
 * hue shifting, shared typefaces and the icon SVG lists. Every test that changes the scale resets
 * it through ScaleRestorer, so later tests see base sizes.
 */
#include "shared/Constants.h"
#include "shared/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
// Resets the global scale to 1 in its destructor, so it runs even when an ASSERT ends a test
// early.
struct ScaleRestorer
{
    ~ScaleRestorer() { Constants::setUiScale (1.0f); }
};
} // namespace

// Each row gives a requested scale and the integer sizes it must produce; at 0.5, the base width
// 1035 gives 517.5 and is expected as 518.
TEST (UiScale, SizesFollowTheScaleFromTheirBaseValues)
{
    ScaleRestorer restore;
    struct Row
    {
        float request;
        int mainWidth, mainHeight, uiHeight, modButton, knobOffX, boxOffY, labelGap, boxOffYNoLab;
    };
    const Row rows[] = {
        { 1.0f, 1035, 690, 26, 15, 29, 25, 4, 6 },
        { 0.5f, 518, 345, 13, 8, 14, 12, 2, 2 },
        { 0.05f, 104, 69, 3, 2, 3, 3, 1, 0 },      // clamped to 0.1
        { 2.0f, 1035, 690, 26, 15, 29, 25, 4, 6 }, // clamped to 1
    };
    for (const auto& r : rows)
    {
        Constants::setUiScale (r.request);
        EXPECT_EQ (Constants::MAIN_WIDTH, r.mainWidth) << r.request;
        EXPECT_EQ (Constants::MAIN_HEIGHT, r.mainHeight) << r.request;
        EXPECT_EQ (Constants::UI_HEIGHT, r.uiHeight) << r.request;
        // BUTTON_HEIGHT is expected to equal UI_HEIGHT at every scale.
        EXPECT_EQ (Constants::BUTTON_HEIGHT, r.uiHeight) << r.request;
        EXPECT_EQ (Constants::MOD_BUTTON_SIZE, r.modButton) << r.request;
        EXPECT_EQ (Constants::MOD_BUTTON_KNOB_OFF_X, r.knobOffX) << r.request;
        EXPECT_EQ (Constants::MOD_BUTTON_BOX_OFF_Y, r.boxOffY) << r.request;
        EXPECT_EQ (Constants::LABEL_GAP, r.labelGap) << r.request;
        EXPECT_EQ (Constants::MOD_BUTTON_BOX_OFF_Y_NOLAB, r.boxOffYNoLab) << r.request;
    }
}

// Going to 0.5 and back must restore base values exactly, not values rounded twice.
TEST (UiScale, BackToOneRestoresEveryStartValueAndTinyChangesAreIgnored)
{
    ScaleRestorer restore;
    Constants::setUiScale (0.5f);
    Constants::setUiScale (1.0f);
    EXPECT_EQ (Constants::MAIN_WIDTH, 1035);
    EXPECT_EQ (Constants::FOOTER_HEIGHT, 40);
    EXPECT_EQ (Constants::LABEL_HEIGHT, 16);
    EXPECT_EQ (Constants::MOD_BUTTON_KNOB_OFF_Y, 54);
    EXPECT_EQ (Constants::MOD_BUTTON_BOX_OFF_X, 55);
    EXPECT_EQ (Constants::MOD_BUTTON_SLIDER_OFF_X, 100);
    EXPECT_EQ (Constants::MOD_BUTTON_SLIDER_OFF_Y, 23);
    EXPECT_EQ (Constants::MOD_BUTTON_SLIDER_OFF_Y_NOLAB, 3);
    EXPECT_EQ (Constants::MOD_BUTTON_BUTTON_OFF_Y, 6);
    EXPECT_FLOAT_EQ (Constants::WAVE_THICKNESS, 1.5f);

    // 0.9995 lies close enough to the current scale of 1 that UI_SCALE stays exactly 1.0f and no
    // size is recomputed.
    Constants::setUiScale (0.9995f);
    EXPECT_EQ (Constants::UI_SCALE, 1.0f);
    EXPECT_EQ (Constants::MAIN_WIDTH, 1035);
}

// Each hex palette colour must have alpha 0 and keep its RGB within one step per channel.
TEST (Palette, HexColoursAreTransparentAndKeepTheirRgb)
{
    struct Row
    {
        juce::Colour c;
        juce::uint32 rgb;
    };
    const Row rows[] = { { Constants::WAVE_A_COLOR, 0x62CDC5 },   { Constants::WAVE_B_COLOR, 0xECDF93 },
                         { Constants::SOURCE_I_COLOR, 0xED9DE4 }, { Constants::SOURCE_II_COLOR, 0xA7CF93 },
                         { Constants::NEUTRAL_COLOR, 0xEBD6D6 },  { Constants::POTENTIAL_COLOR, 0xFF8D8D } };
    for (const auto& r : rows)
    {
        EXPECT_EQ (r.c.getAlpha(), 0);
        // A round trip through hue, saturation and brightness may move a channel by one step.
        EXPECT_NEAR (r.c.getRed(), (int) ((r.rgb >> 16) & 0xff), 1);
        EXPECT_NEAR (r.c.getGreen(), (int) ((r.rgb >> 8) & 0xff), 1);
        EXPECT_NEAR (r.c.getBlue(), (int) (r.rgb & 0xff), 1);
    }
    // The LCD tint is the same colour as wave A, and label text is fully opaque.
    EXPECT_EQ (Constants::LCD_TINT, Constants::WAVE_A_COLOR);
    EXPECT_EQ (Constants::LABEL_COLOR.getAlpha(), 255);
    EXPECT_EQ (Constants::RADIO_UNSEL_COLOR.getRed(), 0xc9);
    EXPECT_NEAR (Constants::RADIO_UNSEL_COLOR.getFloatAlpha(), 0.9f, 0.01f);
    EXPECT_EQ (Constants::BG_COLOR, juce::Colours::black);
}

// Red has hue 0, so a shift of +1/3 lands on green and -1/3 wraps to 2/3, which is blue. A shift
// of 2 wraps back to hue 0.
TEST (Palette, HueShiftWrapsIntoZeroToOne)
{
    const auto red = juce::Colours::red;
    EXPECT_NEAR (Constants::hueShift (red, 1.0f / 3.0f).getGreen(), 255, 1);
    EXPECT_NEAR (Constants::hueShift (red, -1.0f / 3.0f).getBlue(), 255, 1);
    EXPECT_NEAR (Constants::hueShift (red, 2.0f).getHue(), 0.0f, 1e-3f);
}

TEST (SharedFonts, TypefacesAndHeightsFollowTheScale)
{
    ScaleRestorer restore;
    // Fonts must be initialised before their typefaces are read; heights then follow later
    // setUiScale calls.
    Constants::initialiseFonts();
    EXPECT_EQ (Constants::LABEL_FONT.getTypefaceName(), Fonts::michroma()->getName());
    EXPECT_EQ (Constants::VALUE_FONT.getTypefaceName(), Fonts::interLight()->getName());
    EXPECT_EQ (Constants::POTENTIAL_FONT.getTypefaceName(), Fonts::shareTech()->getName());
    // Two calls must return the same typeface object, so the face is loaded once and shared.
    EXPECT_EQ (Fonts::michroma().get(), Fonts::michroma().get()); // created once

    struct Row
    {
        float scale;
        float label, value, selection, lcdLabel, lcdValue, cursor, potential;
    };
    // Heights are whole numbers: label 16 becomes 8 at 0.5 and 2 at 0.1, where 1.6 rounds up.
    const Row rows[] = { { 1.0f, 16, 11, 14, 13, 12, 14, 12 },
                         { 0.5f, 8, 6, 7, 6, 6, 7, 6 },
                         { 0.1f, 2, 1, 1, 1, 1, 1, 1 } };
    for (const auto& r : rows)
    {
        Constants::setUiScale (r.scale);
        EXPECT_FLOAT_EQ (Constants::LABEL_FONT.getHeight(), r.label) << r.scale;
        EXPECT_FLOAT_EQ (Constants::VALUE_FONT.getHeight(), r.value) << r.scale;
        EXPECT_FLOAT_EQ (Constants::SELECTION_FONT.getHeight(), r.selection) << r.scale;
        EXPECT_FLOAT_EQ (Constants::LCD_LABEL_FONT.getHeight(), r.lcdLabel) << r.scale;
        EXPECT_FLOAT_EQ (Constants::LCD_VALUE_FONT.getHeight(), r.lcdValue) << r.scale;
        EXPECT_FLOAT_EQ (Constants::LCD_CURSOR_FONT.getHeight(), r.cursor) << r.scale;
        EXPECT_FLOAT_EQ (Constants::POTENTIAL_FONT.getHeight(), r.potential) << r.scale;
        // LABEL_HEIGHT tracks the label font's height as an integer.
        EXPECT_EQ (Constants::LABEL_HEIGHT, (int) r.label) << r.scale;
    }
}

TEST (SharedIcons, ListsMatchTheirValueListsAndDrawInTheAccentColour)
{
    // There is one particle-mode icon per particle-mode value, and there are nine LFO-mode icons.
    ASSERT_EQ (Constants::particleModeSvgs().size(), Constants::ParticleModeValues.size());
    ASSERT_EQ (Constants::lfoModeSvgs().size(), 9);
    for (const auto* list : { &Constants::particleModeSvgs(), &Constants::lfoModeSvgs() })
        for (const auto& svg : *list)
        {
            // Every icon must carry the accent colour string and parse as XML into a drawable.
            EXPECT_TRUE (svg.containsIgnoreCase ("#00E5FF"));
            auto xml = juce::parseXML (svg);
            ASSERT_NE (xml, nullptr);
            EXPECT_NE (juce::Drawable::createFromSVG (*xml), nullptr);
        }
    EXPECT_TRUE (Constants::lfoModeSvgs()[5].contains ("1920"));
}

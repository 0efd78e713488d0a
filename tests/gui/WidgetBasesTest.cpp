/*
 * Checks the parameter-bound widget bases against a real processor's parameter tree: wheel steps
 * on choice and float sliders, linking a control a second time, the caption registry and its font
 * refresh, the LCD background's scanline fade, and toggling by click. Interactive tests put the
 * widget in a TestWindow, wait until it shows, then drive it through PeerInput. Values are read
 * back normalised, and choiceIndex turns them into choice indices. ScaleRestorer puts the global
 * UI scale back to 1 when a test that changes it ends, so later tests start from the default.
 */
#include "processor/PluginProcessor.h"
#include "shared/Constants.h"
#include "support/GuiSupport.h"
#include "support/PeerInput.h"
#include "widgets/ControlBool.h"
#include "widgets/ControlLabel.h"
#include "widgets/ControlRanged.h"
#include "widgets/LcdPainting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Counts the gesture begins and ends a parameter reports, so a test can check how many separate
// gestures the wheel made and that each begin was closed; value changes are ignored.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    int begins = 0, ends = 0;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
};

// Resets in a destructor so the scale returns to 1 even when an ASSERT leaves the test early.
struct ScaleRestorer
{
    ~ScaleRestorer() { Constants::setUiScale (1.0f); }
};

// Maps the normalised value back to the parameter's real range and rounds it to a choice index;
// for a seven-choice parameter, normalised 0.5 converts to 3.0 and gives 3.
int choiceIndex (juce::RangedAudioParameter& parameter)
{
    return juce::roundToInt (parameter.convertFrom0to1 (parameter.getValue()));
}
} // namespace

TEST (ControlRanged, ChoiceParametersStepOneChoicePerWheelEventInOneGesture)
{
    QuorvaneAudioProcessor processor;
    auto& apvts = processor.params.apvts;
    auto& voices = *apvts.getParameter ("activeVoices_"); // seven choices

    ControlRanged<int> slider;
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0); // the framework's text box swallows the wheel
    slider.setSize (120, 30);
    slider.linkAndAttach (apvts, "activeVoices_");
    // Linking to a choice parameter gives the slider that parameter's range, 0 to 6, stepped by
    // whole choices.
    EXPECT_TRUE (slider.isChoiceParameter());
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 6.0);
    EXPECT_EQ (slider.getInterval(), 1.0);

    TestWindow window (slider);
    ASSERT_TRUE (window.waitUntilShowing());
    PeerInput input (slider);
    GestureCounter gestures;
    voices.addListener (&gestures);

    // Starts at choice 1 so the first notch up lands on 2; setValueNotifyingHost reports no
    // gesture, so the count below covers only the wheel.
    voices.setValueNotifyingHost (voices.convertTo0to1 (1.0f));
    struct Step
    {
        float deltaY;
        int expected;
    };
    // Each entry is one wheel delta and the choice index expected after it: past the dead zone
    // only the sign matters, whatever the size.
    const Step steps[] = {
        { 0.1f, 2 },       // one notch up
        { 5.0f, 3 },       // however large, one choice
        { 0.0000005f, 3 }, // below the dead zone
        { -0.2f, 2 },      { 1.0f, 3 }, { 1.0f, 4 },
        { 1.0f, 5 },       { 1.0f, 6 }, { 1.0f, 6 }, // clamped at the last choice
    };
    for (const auto& step : steps)
    {
        input.scroll (slider, step.deltaY);
        EXPECT_EQ (choiceIndex (voices), step.expected) << "after a wheel delta of " << step.deltaY;
    }
    // Nine events, one of them under the dead zone: each of the other eight begins and ends a
    // gesture, including the last, which stays clamped at 6.
    EXPECT_EQ (gestures.begins, 8) << "every wheel event past the dead zone is a gesture of its own";
    EXPECT_EQ (gestures.ends, gestures.begins);
    voices.removeListener (&gestures);
}

TEST (ControlRanged, FloatParametersKeepTheFrameworkWheel)
{
    QuorvaneAudioProcessor processor;
    auto& gain = *processor.params.apvts.getParameter ("mainGain_");
    ControlRanged<float> slider;
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setSize (120, 30);
    slider.linkAndAttach (processor.params.apvts, "mainGain_");
    EXPECT_FALSE (slider.isChoiceParameter());
    EXPECT_EQ (slider.getTextFromValue (-12.0), juce::String ("-12.0 dB"));

    TestWindow window (slider);
    ASSERT_TRUE (window.waitUntilShowing());
    PeerInput input (slider);
    // Compared on the normalised scale, so the bound of 0.2 is a fifth of the whole range.
    const float before = gain.getValue();
    input.scroll (slider, 0.1f);
    const float after = gain.getValue();
    EXPECT_GT (after, before);
    EXPECT_LT (after - before, 0.2f) << "a small wheel delta moves a float slider a little, not by a whole step";
}

TEST (ParameterControls, LinkingAgainBindsOnlyTheSecondParameterAndLeavesTheFirstAsItWas)
{
    QuorvaneAudioProcessor processor;
    auto& apvts = processor.params.apvts;

    auto& gain = *apvts.getParameter ("mainGain_");
    auto& voices = *apvts.getParameter ("activeVoices_");
    // Distinct starting values for both parameters, so linking that pushed one parameter's value
    // into the other would show.
    gain.setValueNotifyingHost (gain.convertTo0to1 (-20.0f));
    voices.setValueNotifyingHost (voices.convertTo0to1 (2.0f));

    ControlRanged<float> slider;
    slider.linkAndAttach (apvts, "mainGain_");
    // The second link must let go of mainGain_ before taking activeVoices_, so the slider then
    // shows 2, the second parameter's value.
    slider.linkAndAttach (apvts, "activeVoices_");
    EXPECT_FLOAT_EQ (gain.convertFrom0to1 (gain.getValue()), -20.0f)
        << "the first parameter took the second one's value";
    EXPECT_EQ (slider.getValue(), 2.0);
    // A synchronous notification makes the attachment write the parameter before the next line
    // reads it.
    slider.setValue (5.0, juce::sendNotificationSync);
    EXPECT_EQ (choiceIndex (voices), 5);
    EXPECT_FLOAT_EQ (gain.convertFrom0to1 (gain.getValue()), -20.0f);

    auto& sourceOne = *apvts.getParameter ("enabledSource_I");
    auto& sourceTwo = *apvts.getParameter ("enabledSource_II");
    sourceOne.setValueNotifyingHost (1.0f);
    sourceTwo.setValueNotifyingHost (0.0f);
    ControlBool toggle;
    toggle.linkAndAttach (apvts, "enabledSource_I");
    toggle.linkAndAttach (apvts, "enabledSource_II");
    EXPECT_EQ (sourceOne.getValue(), 1.0f) << "the first parameter took the second one's value";
    EXPECT_FALSE (toggle.getToggleState());
    toggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (sourceTwo.getValue(), 1.0f);
    EXPECT_EQ (sourceOne.getValue(), 1.0f);

    // An unknown identifier leaves the controls unbound, without complaint.
    slider.linkAndAttach (apvts, "noSuchParameter");
    toggle.linkAndAttach (apvts, "noSuchParameter");
    EXPECT_EQ (slider.getParameter(), nullptr);
    EXPECT_FALSE (slider.isChoiceParameter());
    EXPECT_EQ (toggle.getParameter(), nullptr);
    // With no parameter bound the change reaches nothing, so voices keeps the 5 set before.
    slider.setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (choiceIndex (voices), 5);
}

TEST (ControlLabel, RegistryKeepsConstructionOrderAndLabelsLeaveItAlone)
{
    // The registry is shared by the whole process and may hold labels from earlier tests, so
    // indices are counted from its size before.
    const int before = ControlLabel::registry().size();
    auto first = std::make_unique<ControlLabel>();
    auto second = std::make_unique<ControlLabel>();
    auto third = std::make_unique<ControlLabel>();
    first->setup ("A", Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centred);
    second->setup ("B", Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centred);

    // Destroying the middle label takes it out of the registry; the others keep construction
    // order, and the third is listed though setup never ran on it.
    second.reset();
    const auto& all = ControlLabel::registry();
    ASSERT_EQ (all.size(), before + 2);
    EXPECT_EQ (all[before], first.get());
    EXPECT_EQ (all[before + 1], third.get());

    bool clicks = true, childClicks = true;
    first->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks) << "captions let clicks through";
    // At scale 1 a caption adds no border, its true height is 16 and its true width is the font's
    // width of its text.
    EXPECT_EQ (first->getBorderSize(), juce::BorderSize<int> (0));
    EXPECT_EQ (first->getTrueHeight(), 16);
    EXPECT_EQ (first->getTrueWidth(), Constants::LABEL_FONT.getStringWidth ("A"));
}

TEST (ControlLabel, FontRefreshReachesOnlyTheCaptionsUnderTheGivenRoot)
{
    ScaleRestorer restore;
    juce::Component editorA, editorB;
    ControlLabel captionA, captionB, neverSetUp;
    editorA.addChildComponent (captionA);
    editorB.addChildComponent (captionB);
    // neverSetUp is under editorA too, which shows that the refresh reaches only labels that were
    // set up.
    editorA.addChildComponent (neverSetUp);
    captionA.setup ("A", Constants::LCD_LABEL_FONT, Constants::LCD_LABEL_COLOR, juce::Justification::centred);
    captionB.setup ("B", Constants::LCD_LABEL_FONT, Constants::LCD_LABEL_COLOR, juce::Justification::centred);
    const auto untouchedFont = neverSetUp.getFont();

    // Scale 0.8 gives the LCD label font a height of round(13 × 0.8) = round(10.4) = 10, and
    // refreshing under editorA applies it to captionA only.
    Constants::setUiScale (0.8f);
    ControlLabel::refreshSharedFontsUnder (editorA);
    EXPECT_FLOAT_EQ (captionA.getFont().getHeight(), 10.0f); // round (13 x 0.8)
    EXPECT_FLOAT_EQ (captionB.getFont().getHeight(), 13.0f) << "a caption of another editor was re-fonted";
    EXPECT_EQ (neverSetUp.getFont(), untouchedFont);

    Constants::setUiScale (0.8f + 0.0005f); // too small a change to rebuild anything
    EXPECT_FLOAT_EQ (Constants::LCD_LABEL_FONT.getHeight(), 10.0f);
}

TEST (LcdBackground, ScanlinesFadeFromTheMiddleRow)
{
    // The expected alpha is 0.06 on the middle row and 0.06 × e^-6 on the outer rows; a single row
    // is its own middle.
    const float edge = 0.06f * std::exp (-6.0f);
    struct Row
    {
        int row, rows;
        float alpha;
    };
    // With three rows, rows 0 and 2 are edges; with five, row 2 is the middle at the full 0.06,
    // and rows 0 and 4 are edges.
    const Row rows[] = { { 0, 1, 0.06f }, { 0, 3, edge },  { 2, 3, edge },
                         { 0, 5, edge },  { 2, 5, 0.06f }, { 4, 5, edge } };
    for (const auto& r : rows)
        EXPECT_NEAR (lcdScanlineAlpha (r.row, r.rows), r.alpha, 1.0e-7f) << "row " << r.row << " of " << r.rows;
}

TEST (LcdBackground, DrawsADarkTintedScreenAndNothingIntoAnEmptyArea)
{
    // Cleared to transparent, so any pixel drawn shows up as non-zero alpha.
    juce::Image image (juce::Image::ARGB, 1035, 40, true);
    {
        juce::Graphics g (image);
        // The area has zero width, so nothing may be drawn, and a pixel inside its height stays
        // transparent.
        drawLCDBackground (g, { 10.0f, 10.0f, 0.0f, 20.0f }, Constants::LCD_TINT, LcdGlow::headerFooter, true);
    }
    EXPECT_EQ (image.getPixelAt (10, 15).getAlpha(), 0);

    {
        juce::Graphics g (image);
        g.fillAll (Constants::BG_COLOR); // what the editor paints beneath
        drawLCDBackground (g, image.getBounds().toFloat(), Constants::LCD_TINT, LcdGlow::headerFooter, true);
    }
    const auto centre = image.getPixelAt (517, 21); // an odd row: no scanline
    EXPECT_GT (centre.getGreen(), centre.getRed()) << "the glow takes the tint's hue (cyan)";
    EXPECT_LT (centre.getBrightness(), 0.5f);
    // Row 20 carries the middle scanline, so it is brighter than row 21 just below it.
    const auto scanRow = image.getPixelAt (517, 20);
    EXPECT_GT (scanRow.getBrightness(), centre.getBrightness()) << "the middle scanline lightens its row";
}

TEST (ControlBool, EveryClickTogglesItsParameter)
{
    QuorvaneAudioProcessor processor;
    auto& enabled = *processor.params.apvts.getParameter ("enabledSource_II");
    // Starts off so the first click turns it on and the second turns it off again.
    enabled.setValueNotifyingHost (0.0f);
    ControlBool toggle;
    toggle.setSize (60, 26);
    toggle.linkAndAttach (processor.params.apvts, "enabledSource_II");

    TestWindow window (toggle);
    ASSERT_TRUE (window.waitUntilShowing());
    PeerInput input (toggle);
    input.click (toggle);
    EXPECT_EQ (enabled.getValue(), 1.0f);
    input.click (toggle);
    EXPECT_EQ (enabled.getValue(), 0.0f);
}

// The radio base (clicks, parameter binding, value to index, icons) and the slim,
// segmented and cursor-mode radios.

#include "support/TestParameters.h"
#include "support/WidgetWindow.h"

#include "shared/Constants.h"
#include "widgets/ControlRadio.h"
#include "widgets/ControlRadioBase.h"
#include "widgets/ControlRadioSlim.h"
#include "widgets/CursorModeRadio.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour accent { 0xffff8000 };
const juce::StringArray threeItems { "One", "Two", "Three" };

std::vector<juce::Rectangle<int>> buttonBounds (const ControlRadioBase& radio)
{
    std::vector<juce::Rectangle<int>> bounds;
    for (int j = 0; j < radio.getNumButtons(); ++j)
        bounds.push_back (radio.getButtonBounds (j));
    return bounds;
}
} // namespace

// Unbound, every click reports its index, even a click on a button that is already on: clicks on
// 2, 1, 1 report 2, 1, 1. Once bound, the selection comes from the parameter, and each click is
// wrapped in exactly one gesture.
TEST (RadioClicks, OnlyTheButtonTurnedOnReportsAndEachClickIsOneGesture)
{
    TestParameters params;
    juce::Array<int> reported;
    ControlRadioSlim radio;
    // The index argument counts from 1 here, as the slice and segment tests below show: index 1 is
    // button 0.
    radio.setup (threeItems, false, 1, "Pages", accent, [&reported] (int index) { reported.add (index); });
    radio.setSize (240, 26);
    WidgetWindow window (radio, 260, 40);

    // Unbound: the button the click switches off reports nothing.
    window.click (*radio.getButton (2));
    window.click (*radio.getButton (1));
    window.click (*radio.getButton (1));
    EXPECT_EQ (reported, juce::Array<int> ({ 2, 1, 1 }));

    // Bound: the parameter first, then the callback taken when it was bound.
    reported.clear();
    // The selection is checked only after posted messages are delivered, so the parameter's value
    // reaches the buttons through the message loop.
    radio.linkAndAttach (params.apvts, "mode");
    deliverPostedMessages();
    EXPECT_EQ (radio.getSelectedIndex(), 0) << "the parameter's value shows";
    // The recorder starts counting here, so the binding step above adds no gestures or values to
    // it.
    GestureRecorder recorder (params.parameter ("mode"));
    window.click (*radio.getButton (2));
    EXPECT_EQ (params.realValue ("mode"), 2.0f);
    EXPECT_EQ (recorder.gestures, 1);
    // Exactly one value is written, the new index 2. The button switched off, index 0, writes
    // nothing.
    EXPECT_EQ (recorder.values.size(), 1) << "the old index was not written again";
    // A second click on the already selected button 2 still opens and closes a gesture of its own.
    window.click (*radio.getButton (2));
    EXPECT_EQ (recorder.gestures, 2) << "the selected button writes again";
    // Both bound clicks reach the callback, including the repeat click on the selected button.
    EXPECT_EQ (reported, juce::Array<int> ({ 2, 2 }));
}

// When setup runs again after binding, the rebuilt buttons still show the parameter's value. Their
// clicks only call the new callback and leave the parameter as it was.
TEST (RadioClicks, ButtonsRebuiltAfterBindingStillFollowTheParameterButOnlyReport)
{
    TestParameters params;
    juce::Array<int> reported;
    ControlRadioSlim radio;
    radio.setup (threeItems, false, 0, "Pages", accent, {});
    radio.linkAndAttach (params.apvts, "mode");
    // The second setup replaces the labels and brings the callback. The parameter binding from the
    // line above stays in place.
    radio.setup ({ "A", "B", "C" }, false, 0, "Pages", accent, [&reported] (int index) { reported.add (index); });
    radio.setSize (240, 26);
    WidgetWindow window (radio, 260, 40);

    window.click (*radio.getButton (1));
    EXPECT_EQ (reported, juce::Array<int> ({ 1 }));
    // Button 1 was clicked, yet the parameter still reads 0.
    EXPECT_EQ (params.realValue ("mode"), 0.0f);
    // A write from another thread is shown only once the posted update has been delivered.
    params.setFromOtherThread ("mode", 2.0f);
    deliverPostedMessages();
    EXPECT_EQ (radio.getSelectedIndex(), 2);
}

// paramToIndex_ turns a parameter's current real value into a button index for a given button
// count. The static call is made without any radio.
TEST (RadioBinding, ValueToIndex)
{
    TestParameters params;
    struct Case
    {
        const char* id;
        float value;
        int buttons;
        int index;
    };
    // "mode" at 2 on two buttons clamps to the last index, 1. With zero buttons the index is 0,
    // not -1. Rows 2.5 and 1.5 both give 2.
    const Case cases[] = {
        { "mode", 2.0f, 2, 1 },  // a third choice on two buttons
        { "steps", 2.5f, 8, 2 }, // halves to the even neighbour
        { "steps", 1.5f, 8, 2 }, { "steps", 0.5f, 8, 0 },
        { "steps", 3.0f, 8, 3 }, { "smooth", 0.9f, 4, 0 }, // no steps: always the first
        { "mode", 1.0f, 0, 0 },
    };
    for (const auto& c : cases)
    {
        auto& p = params.parameter (c.id);
        // Each case value is a real value, so it is mapped into the normalised 0 to 1 range before
        // being written.
        p.setValueNotifyingHost (p.convertTo0to1 (c.value));
        EXPECT_EQ (ControlRadioBase::paramToIndex_ (p, c.buttons), c.index) << c.id << " = " << c.value;
    }
}

// A radio is destroyed while an update for it is still posted. Delivering that update afterwards,
// and then changing the parameter again, must not reach the radio. The test passes if nothing
// crashes.
TEST (RadioBinding, PendingUpdateOfADestroyedRadioDoesNothing)
{
    TestParameters params;
    {
        ControlRadioSlim radio;
        radio.setup (threeItems, false, 1, "Pages", accent, {});
        radio.linkAndAttach (params.apvts, "mode");
        // The update is queued here, while the radio still exists. It is delivered only after the
        // radio's scope has closed.
        params.setFromOtherThread ("mode", 2.0f);
    }
    deliverPostedMessages();
    params.setFromOtherThread ("mode", 1.0f);
    deliverPostedMessages();
    SUCCEED();
}

// A radio with no items binds and lays out without buttons, and asking for button 0's bounds gives
// an empty rectangle. A radio bound to an unknown parameter ID selects nothing, but its clicks
// still report.
TEST (RadioBinding, EmptyRadioAndUnknownIdentifierAreHarmless)
{
    TestParameters params;
    ControlRadio empty;
    // ControlRadio's setup takes the caption first and the items fourth, unlike the slim radio's
    // setup.
    empty.setup ("Empty", true, false, {}, 1, {}, accent);
    empty.linkAndAttach (params.apvts, "mode");
    empty.setSize (100, 50);
    EXPECT_TRUE (empty.getButtonBounds (0).isEmpty());

    juce::Array<int> reported;
    ControlRadioSlim unknown;
    unknown.setup (threeItems, false, 0, {}, accent, [&reported] (int index) { reported.add (index); });
    unknown.linkAndAttach (params.apvts, "noSuchParameter");
    unknown.setSize (240, 26);
    WidgetWindow window (unknown, 260, 60);
    // With no parameter behind the ID, the selection stays at -1 instead of the setup's index.
    EXPECT_EQ (unknown.getSelectedIndex(), -1);
    window.click (*unknown.getButton (1));
    EXPECT_EQ (reported, juce::Array<int> ({ 1 }));
}

// Slim slices keep a 3 pixel gap at the far side of each slice. Two slices in 100 pixels start at
// 0 and 50 and are 47 wide. Three start 30 apart and are 27 wide, so the last one ends at 87.
TEST (SlimRadio, SlicesLeaveTheGapsAtTheFarEnd)
{
    struct Case
    {
        int buttons;
        int width;
        std::vector<int> lefts;
        int sliceWidth;
    };
    const Case cases[] = { { 2, 100, { 0, 50 }, 47 }, { 3, 100, { 0, 30, 60 }, 27 } };
    for (const auto& c : cases)
    {
        ControlRadioSlim radio;
        juce::StringArray items;
        for (int j = 0; j < c.buttons; ++j)
            items.add (juce::String (j));
        radio.setup (items, false, 1, {}, accent, {});
        radio.setSize (c.width, 26);
        for (int j = 0; j < c.buttons; ++j)
        {
            EXPECT_EQ (radio.getButtonBounds (j), juce::Rectangle<int> (c.lefts[(size_t) j], 0, c.sliceWidth, 26))
                << c.buttons << " buttons, " << j;
        }
    }

    // The vertical layout follows the same rule along the height: the second of two slices in 100
    // pixels starts at 50 and is 47 high.
    ControlRadioSlim vertical;
    vertical.setup ({ "I", "II" }, true, 1, {}, accent, {});
    vertical.setSize (30, 100);
    EXPECT_EQ (vertical.getButtonBounds (1), juce::Rectangle<int> (0, 50, 30, 47));
}

// Setup index 2 on two items selects the second slice, so its inner outline near x 50 leans
// towards the accent and the first slice's outline near x 0 does not.
TEST (SlimRadio, SelectedSliceIsOutlinedInTheAccent)
{
    ControlRadioSlim radio;
    radio.setup ({ "I", "II" }, false, 2, {}, accent, {});
    radio.setSize (100, 26);
    WidgetWindow window (radio, 120, 40);
    const auto image = window.snapshot();
    const juce::Colour innerFill (0xff121820);
    // A pixel counts as lit when it sits between the inner fill and the accent, closer to the
    // accent.
    const auto lit = [innerFill] (juce::Colour c) { return leansTowards (c, innerFill, accent); };
    // The inner outline near the left edge of each slice, at mid height.
    EXPECT_TRUE (anyPixel (image, { 50, 13, 6, 1 }, lit));
    EXPECT_FALSE (anyPixel (image, { 0, 13, 6, 1 }, lit));
}

// Segments tile the row from 0 to the full width in item order. Their widths rank by text length,
// "A" < "Mid" < "Longer text", both at a roomy 400 pixels and at a cramped 90.
TEST (SegmentedRadio, SegmentsFillTheWidthInTextOrderAndShrinkWhenNarrow)
{
    for (const int width : { 400, 90 })
    {
        SCOPED_TRACE (width);
        ControlRadio radio;
        radio.setup ("Mode", false, false, { "A", "Longer text", "Mid" }, 1, {}, accent);
        radio.setSize (width, Constants::RADIO_HEIGHT);
        const auto bounds = buttonBounds (radio);
        EXPECT_EQ (bounds[0].getX(), 0);
        EXPECT_EQ (bounds[1].getX(), bounds[0].getRight());
        EXPECT_EQ (bounds[2].getX(), bounds[1].getRight());
        EXPECT_EQ (bounds[2].getRight(), width);
        EXPECT_LT (bounds[0].getWidth(), bounds[2].getWidth());
        EXPECT_LT (bounds[2].getWidth(), bounds[1].getWidth());
    }
}

// With the caption on top, the label takes its true height across the full width. The button row
// starts LABEL_GAP below the label and is RADIO_HEIGHT tall.
TEST (SegmentedRadio, CaptionOnTopAndARowOfRadioHeight)
{
    ControlRadio radio;
    radio.setup ("Mode", true, false, threeItems, 1, {}, accent);
    const int labelHeight = radio.getLabel().getTrueHeight();
    radio.setSize (240, labelHeight + Constants::LABEL_GAP + Constants::RADIO_HEIGHT);
    EXPECT_EQ (radio.getLabel().getBounds(), juce::Rectangle<int> (0, 0, 240, labelHeight));
    EXPECT_EQ (radio.getButtonBounds (0).getY(), labelHeight + Constants::LABEL_GAP);
    EXPECT_EQ (radio.getButtonBounds (0).getHeight(), Constants::RADIO_HEIGHT);
}

// Each vertical segment's natural height is the rounded selection font height plus 10 above and 10
// below. Five spare pixels split as 3 to the first segment and 2 to the second.
TEST (SegmentedRadio, VerticalSegmentsShareTheExtraHeightFirstOneFirst)
{
    ControlRadio radio;
    radio.setup ({}, false, true, { "A", "B" }, 1, {}, accent);
    const int natural = juce::roundToInt (Constants::SELECTION_FONT.getHeight()) + 2 * 10;
    radio.setSize (60, 2 * natural + 5);
    EXPECT_EQ (radio.getButtonBounds (0), juce::Rectangle<int> (0, 0, 60, natural + 3));
    EXPECT_EQ (radio.getButtonBounds (1), juce::Rectangle<int> (0, natural + 3, 60, natural + 2));
}

TEST (SegmentedRadio, SelectedSegmentOutlinedInTheAccentOthersInGrey)
{
    ControlRadio radio;
    // The accent passed here has zero alpha, yet the outline is still expected to show in the
    // opaque accent.
    radio.setup ({}, false, false, threeItems, 2, {}, juce::Colour (0x00ff8000)); // palette colours come without alpha
    radio.setSize (240, 26);
    WidgetWindow window (radio, 260, 40);
    const auto image = window.snapshot();

    // The outline's top line runs 3 units below the top, 0.78 pixels wide.
    const juce::Colour fill (0xff171a1c), grey (0xff6f7a82);
    // topLine probes a column 1 pixel wide and 5 tall, starting 1 pixel from the top, at the
    // segment's centre. It looks for a pixel leaning from the fill towards the given colour.
    const auto topLine = [&image] (juce::Rectangle<int> segment, juce::Colour base, juce::Colour colour) {
        return anyPixel (image, { segment.getCentreX(), 1, 1, 5 },
                         [=] (juce::Colour c) { return leansTowards (c, base, colour); });
    };
    EXPECT_TRUE (topLine (radio.getButtonBounds (1), fill, accent));
    EXPECT_TRUE (topLine (radio.getButtonBounds (0), fill, grey));
    EXPECT_TRUE (topLine (radio.getButtonBounds (2), fill, grey));
    // The unselected first segment must show no accent at all, only grey.
    EXPECT_FALSE (topLine (radio.getButtonBounds (0), fill, accent));
    // At the centre of the unselected first segment, mid height, the colour is within 6 of the
    // fill.
    EXPECT_TRUE (coloursNear (image.getPixelAt (radio.getButtonBounds (0).getCentreX(), 13), fill, 6))
        << "the segment's fill";
}

TEST (SegmentedRadio, IconsTakeTheAccentWhenSelectedAndGreyOtherwise)
{
    ControlRadio radio;
    radio.setup ("Shape", true, false, { "Sine", "Square", "Broken" }, 1, {}, accent);
    // The third string is not an SVG, so its button is expected to keep its text.
    juce::StringArray svgs { Constants::particleModeSvgs()[0], Constants::particleModeSvgs()[3], "not an icon" };
    radio.useSVG (svgs, accent);
    radio.setSize (240, 66); // rows 46 high: the icons show at their own size
    WidgetWindow window (radio, 260, 70);

    EXPECT_TRUE (radio.getButton (0)->getButtonText().isEmpty());
    EXPECT_EQ (radio.getButton (2)->getButtonText(), "Broken") << "no usable SVG: the text stays";

    // The inset keeps the probe clear of the segment outlines, so only icon pixels are tested.
    const auto iconArea = [&radio] (int j) { return radio.getButtonBounds (j).reduced (12, 10); };
    const auto showsIn = [&] (int j, juce::Colour colour) {
        // showsIn takes a fresh snapshot on every call, so it sees the repaint after the click
        // below.
        return anyPixel (window.snapshot(), iconArea (j), [=] (juce::Colour c) { return coloursNear (c, colour, 30); });
    };
    EXPECT_TRUE (showsIn (0, accent));
    EXPECT_FALSE (showsIn (1, accent));
    // The unselected icon is drawn in the unselected colour at full alpha.
    EXPECT_TRUE (showsIn (1, Constants::RADIO_UNSEL_COLOR.withAlpha (1.0f)));

    window.click (*radio.getButton (1));
    // The icon colours are checked only after posted messages are delivered.
    deliverPostedMessages();
    EXPECT_TRUE (showsIn (1, accent));
    EXPECT_FALSE (showsIn (0, accent));
}

// The two short words sit in the top row and the two long words below. Both rows are centred on x
// 100: the short pair spans 60 to 140 and the long pair spans 24 to 176. Only the selected word
// gets accent brackets.
TEST (CursorModeRadio, ShortWordsAboveInTheNarrowRowAndBracketsAroundTheSelectedWord)
{
    CursorModeRadio radio;
    juce::Array<int> reported;
    radio.setupCommon ({ "PARTICLE", "POTENTIAL", "DRAW", "WAVE" }, 1, {},
                       [&reported] (int index) { reported.add (index); });
    radio.setAccent (accent);
    radio.setSize (200, 100);
    WidgetWindow window (radio, 220, 110);

    // 12 off the top, 3 off the bottom: rows of 42 and 43; buttons 34 high.
    EXPECT_EQ (radio.getButtonBounds (2), juce::Rectangle<int> (60, 12 + 4, 40, 34));
    EXPECT_EQ (radio.getButtonBounds (3), juce::Rectangle<int> (100, 12 + 4, 40, 34));
    EXPECT_EQ (radio.getButtonBounds (0), juce::Rectangle<int> (24, 54 + 4, 76, 34));
    EXPECT_EQ (radio.getButtonBounds (1), juce::Rectangle<int> (100, 54 + 4, 76, 34));

    // bracketed checks only the top 10 pixels of a button for accent-coloured pixels, where the
    // brackets' arms show above the word.
    const auto bracketed = [&window, &radio] (int j) {
        const auto image = window.snapshot();
        const auto b = radio.getButtonBounds (j);
        // Above the word: only the brackets' top arms.
        return anyPixel (image, b.withHeight (10), [] (juce::Colour c) { return coloursNear (c, accent, 30); });
    };
    EXPECT_TRUE (bracketed (0));
    EXPECT_FALSE (bracketed (3));
    window.click (*radio.getButton (3));
    EXPECT_TRUE (bracketed (3));
    EXPECT_FALSE (bracketed (0));
    // The starting selection is never reported. Only the click on button 3 is.
    EXPECT_EQ (reported, juce::Array<int> ({ 3 }));

    // The look and feel sizes a button to its text measured in the cursor font, rounded up, plus
    // 8. The height passed, 20, does not enter the expected width.
    auto& look = dynamic_cast<CursorModeRadio::LNF&> (radio.getButton (0)->getLookAndFeel());
    EXPECT_EQ (look.getTextButtonWidthToFitText (*radio.getButton (0), 20),
               (int) std::ceil (Constants::LCD_CURSOR_FONT.getStringWidthFloat ("PARTICLE")) + 8);
}

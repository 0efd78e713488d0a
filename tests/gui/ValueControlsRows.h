/*
 * Fills a gallery page with rows of unbound controls. addValueControlRows calls page.addRow once
 * per row and passes each row to the helpers. Each helper makes the widget, hands ownership to
 * row.add, and sets it up through the reference that add returns. The only exception is addBox,
 * which must set its box up first to learn its height. The colour helpers give every accent full
 * alpha.
 */
#pragma once

#include "shared/Constants.h"
#include "shared/ValueLists.h"
#include "widgets/ControlBox.h"
#include "widgets/ControlKnob.h"
#include "widgets/ControlSelector.h"
#include "widgets/ControlSlider.h"
#include "widgets/LCDBox.h"
#include "widgets/LCDSelector.h"

#include <memory>

// The gallery rows of the value controls: number boxes, knobs, linear sliders and selectors,
// plain and LCD. The widgets are not bound: each gets a range and a value of its own, so
// that the rows show unipolar and bipolar fills, choices and icons without parameters.
//
// Page is the widget gallery's page: addRow (title, onLcd) returns a row whose
// add (std::unique_ptr<Widget>, width, height) takes the widget and returns it. Sizes are
// read from Constants, so the rows follow the UI scale the page is built at.
namespace valueControlRows
{
// Base pixel sizes such as 70, 90 or 110 go through here, so widths and heights follow whatever UI
// scale Constants holds when the rows are built.
inline int scaled (int base)
{
    return Constants::scaledSize (base, Constants::UI_SCALE);
}

// The palette carries alpha 0: panels make their accents opaque.
inline juce::Colour sourceI()
{
    return Constants::SOURCE_I_COLOR.withAlpha (1.0f);
}
inline juce::Colour sourceII()
{
    return Constants::SOURCE_II_COLOR.withAlpha (1.0f);
}
inline juce::Colour lcd()
{
    return Constants::LCD_TINT.withAlpha (1.0f);
}

// An interval of 0 leaves the range continuous.
inline void setRangeAndValue (juce::Slider& slider, double minimum, double maximum, double interval, double value)
{
    // A whole-number interval shows no decimals: Steps at 7 on 0..24 step 1 reads "7". Any finer
    // interval shows two decimals. The value is set without notification, so no listener fires
    // while the gallery is built.
    slider.setRange (minimum, maximum, interval);
    // As a bound parameter's value text would show it.
    slider.setNumDecimalPlacesToDisplay (interval >= 1.0 ? 0 : 2);
    slider.setValue (value, juce::dontSendNotification);
}

template <typename Box, typename Row>
void addBox (Row& row, const juce::String& caption, bool withLabel, juce::Colour colour, double minimum, double maximum,
             double interval, double value)
{
    // The box is set up before it is added because its height only exists after setup.
    auto box = std::make_unique<Box>();
    box->setup (caption, withLabel, {}, colour);
    setRangeAndValue (box->getSlider(), minimum, maximum, interval, value);
    // The height is read into a local before the move. Reading it inside the add call could run
    // after the unique_ptr argument has already taken the box.
    const int height = box->getTrueHeight();
    row.add (std::move (box), scaled (70), height);
}

template <typename Row>
void addKnob (Row& row, const juce::String& caption, juce::Colour colour, double minimum, double maximum, double value)
{
    // Added first, with room for the caption above the knob.
    auto& knob = row.add (std::make_unique<ControlKnob<float>>(), scaled (70),
                          Constants::LABEL_HEIGHT + Constants::LABEL_GAP + Constants::KNOB_HEIGHT);
    knob.setup (caption, {}, colour);
    setRangeAndValue (knob.getSlider(), minimum, maximum, 0.0, value);
}

template <typename Row>
void addSlider (Row& row, const juce::String& caption, bool vertical, bool bipolar, double minimum, double value)
{
    const int captionRoom = Constants::LABEL_HEIGHT + Constants::LABEL_GAP;
    // Vertical sliders get a scaled 40 by 80 bar plus caption room. Horizontal ones get
    // SLIDER_LENGTH by SLIDER_THICKNESS plus caption room.
    auto& slider = row.add (std::make_unique<ControlSlider<float>>(), vertical ? scaled (40) : Constants::SLIDER_LENGTH,
                            captionRoom + (vertical ? scaled (80) : Constants::SLIDER_THICKNESS));
    // The accent is sourceII for bipolar sliders and sourceI for the rest.
    slider.setup (caption, true, vertical, {}, bipolar ? sourceII() : sourceI());
    if (bipolar)
        slider.useBipolarLook();
    // The maximum is always 1.0, so bipolar rows pass -1 as the minimum to centre the range on
    // zero.
    setRangeAndValue (slider.getSlider(), minimum, 1.0, 0.0, value);
}

template <typename Selector, typename Row>
Selector& addSelector (Row& row, int width, int height)
{
    // Returns the added selector so the caller can set it up and pick an item afterwards.
    return row.add (std::make_unique<Selector>(), width, height);
}

template <typename Page>
void addValueControlRows (Page& page)
{
    const juce::StringArray shapes { "Sine", "Ramp", "Tri", "Rect" };
    const juce::StringArray lfoShapes { "Sine", "Ramp", "Tri", "Rect", "Noise", "Vyr1", "Vyr2", "Vyr3", "Perlin" };

    auto& boxes = page.addRow ("ControlBox float / int / bare / choice");
    addBox<ControlBox<float>> (boxes, "Gain", true, sourceI(), -70.0, 10.0, 0.0, -12.0);
    addBox<ControlBox<int>> (boxes, "Steps", true, sourceII(), 0.0, 24.0, 1.0, 7.0);
    addBox<ControlBox<float>> (boxes, {}, false, sourceI(), 0.0, 1.0, 0.0, 0.62);
    // A float box stepped by 1 over 0..3 shows whole numbers, as a choice index would.
    addBox<ControlBox<float>> (boxes, "Index", true, sourceII(), 0.0, 3.0, 1.0, 2.0);

    auto& lcdBoxes = page.addRow ("LCDBox unipolar / bipolar / bare", true);
    addBox<LCDBox<float>> (lcdBoxes, "STEPS", true, lcd(), 0.0, 24.0, 1.0, 7.0);
    // The same bipolar range on both sides of zero: -0.5 here, 0.75 next.
    addBox<LCDBox<float>> (lcdBoxes, "AMT", true, lcd(), -1.0, 1.0, 0.0, -0.5);
    addBox<LCDBox<float>> (lcdBoxes, "AMT", true, lcd(), -1.0, 1.0, 0.0, 0.75);
    addBox<LCDBox<float>> (lcdBoxes, {}, false, lcd(), 0.0, 1.0, 0.0, 0.3);

    auto& knobs = page.addRow ("ControlKnob min / mid / max / bipolar");
    addKnob (knobs, "Drive", sourceI(), 0.0, 1.0, 0.0);
    addKnob (knobs, "Cutoff", sourceI(), 0.0, 1.0, 0.5);
    addKnob (knobs, "Res", sourceII(), 0.0, 1.0, 1.0);
    addKnob (knobs, "Pan", sourceII(), -1.0, 1.0, -0.5);

    auto& sliders = page.addRow ("ControlSlider LNF / LNFB");
    addSlider (sliders, "Mix", false, false, 0.0, 0.62);
    addSlider (sliders, "Mix", false, false, 0.0, 0.0);
    addSlider (sliders, "Angle", false, true, -1.0, -0.5);
    addSlider (sliders, "Angle", false, true, -1.0, 0.5);
    addSlider (sliders, "Lvl", true, false, 0.0, 0.7);
    addSlider (sliders, "Bal", true, true, -1.0, -0.4);

    // Labelled selectors need caption room above the box. The bare one below passes
    // SELECTOR_HEIGHT alone.
    const int selectorHeight = Constants::LABEL_HEIGHT + Constants::LABEL_GAP + Constants::SELECTOR_HEIGHT;
    auto& selectors = page.addRow ("ControlSelector text / icons");
    auto& plain = addSelector<ControlSelector> (selectors, scaled (110), selectorHeight);
    plain.setup ("Type", true, shapes, {}, sourceI());
    // Index 2 of shapes is "Tri", set without notification like every selection here.
    plain.getBox().setSelectedItemIndex (2, juce::dontSendNotification);
    auto& withIcons = addSelector<ControlSelector> (selectors, scaled (110), selectorHeight);
    withIcons.setup ("Shape", true, lfoShapes, {}, sourceII());
    // Index 5 of the nine lfoShapes is "Vyr1".
    withIcons.getBox().setSelectedItemIndex (5, juce::dontSendNotification);
    // The icon list is applied after the items and selection are in place.
    withIcons.useSVG (Constants::lfoModeSvgs(), sourceII());
    auto& bare = addSelector<ControlSelector> (selectors, scaled (110), Constants::SELECTOR_HEIGHT);
    bare.setup ({}, false, shapes, {}, sourceI());
    bare.getBox().setSelectedItemIndex (0, juce::dontSendNotification);

    auto& lcdSelectors = page.addRow ("LCDSelector text / icons / hidden text", true);
    auto& lcdPlain = addSelector<LCDSelector> (lcdSelectors, scaled (90), Constants::SELECTOR_HEIGHT);
    // Index 4 below selects "8" from these seven items.
    lcdPlain.setup ({ "Mono", "2", "4", "6", "8", "12", "16" }, {}, lcd(), false);
    lcdPlain.getBox().setSelectedItemIndex (4, juce::dontSendNotification);
    auto& lcdIcons = addSelector<LCDSelector> (lcdSelectors, scaled (90), Constants::SELECTOR_HEIGHT);
    lcdIcons.setup (Constants::ParticleModeValues, {}, lcd(), false);
    lcdIcons.getBox().setSelectedItemIndex (3, juce::dontSendNotification);
    lcdIcons.useSVG (Constants::particleModeSvgs(), lcd());
    auto& lcdHidden = addSelector<LCDSelector> (lcdSelectors, scaled (90), Constants::SELECTOR_HEIGHT);
    // Only this selector passes true, the row's hidden-text case.
    lcdHidden.setup (shapes, {}, lcd(), true);
    lcdHidden.getBox().setSelectedItemIndex (1, juce::dontSendNotification);
}
} // namespace valueControlRows

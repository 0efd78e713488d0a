#include "ValueControlsGallery.h"

namespace
{
int scaled (int base)
{
    return Constants::scaledSize (base, Constants::UI_SCALE);
}

constexpr int columnWidth = 120, margin = 10, rowGap = 12;
} // namespace

ValueControlsGallery::ValueControlsGallery()
{
    using P = ValueControlsProcessor;
    processor.setValueOf (P::amount, 0.62f);
    processor.setValueOf (P::balance, -0.5f);
    processor.setValueOf (P::steps, 7.0f);
    processor.setValueOf (P::shape, 2.0f);
    processor.setValueOf (P::lfoShape, 5.0f);
    processor.setValueOf (P::particle, 3.0f);
    auto& state = processor.state;
    // The palette carries alpha 0: panels make their accents opaque.
    const auto accent = Constants::SOURCE_I_COLOR.withAlpha (1.0f);
    const auto otherAccent = Constants::SOURCE_II_COLOR.withAlpha (1.0f);
    const auto lcd = Constants::LCD_TINT.withAlpha (1.0f);

    const auto box = [&] (auto& widget, const juce::String& caption, bool withLabel, juce::Colour colour, const juce::String& id)
    {
        addAndMakeVisible (widget);
        widget.setup (caption, withLabel, "(" + caption + ") A number box", colour);
        widget.linkAndAttach (state, id);
    };
    box (levelBox, "Level", true, accent, P::level);
    box (stepsBox, "Steps", true, otherAccent, P::steps);
    box (bareBox, "Amount", false, accent, P::amount);
    box (lcdLevelBox, "STEPS", true, lcd, P::steps);
    box (lcdBalanceBox, "BAL", true, lcd, P::balance);
    box (lcdBareBox, "AMT", false, lcd, P::amount);

    const auto knob = [&] (auto& widget, const juce::String& caption, juce::Colour colour, const juce::String& id)
    {
        addAndMakeVisible (widget);
        widget.setup (caption, "(" + caption + ") A knob", colour);
        widget.linkAndAttach (state, id);
    };
    knob (amountKnob, "Amount", accent, P::amount);
    knob (balanceKnob, "Balance", otherAccent, P::balance);
    knob (stepsKnob, "Steps", accent, P::steps);

    const auto slider = [&] (auto& widget, const juce::String& caption, bool vertical, bool bipolar, const juce::String& id)
    {
        addAndMakeVisible (widget);
        widget.setup (caption, true, vertical, "(" + caption + ") A slider", bipolar ? otherAccent : accent);
        if (bipolar)
            widget.useBipolarLook();
        widget.linkAndAttach (state, id);
    };
    slider (amountSlider, "Amount", false, false, P::amount);
    slider (balanceSlider, "Balance", false, true, P::balance);
    slider (amountVertical, "Amt", true, false, P::amount);
    slider (balanceVertical, "Bal", true, true, P::balance);

    addAndMakeVisible (shapeSelector);
    shapeSelector.setup ("Shape", true, P::shapeNames, "(Shape) A selector", accent);
    shapeSelector.linkAndAttach (state, P::shape);
    addAndMakeVisible (lfoSelector);
    lfoSelector.setup ("LFO", true, P::lfoShapeNames, "(LFO) A selector with icons", otherAccent);
    lfoSelector.linkAndAttach (state, P::lfoShape);
    lfoSelector.useSVG (Constants::lfoModeSvgs(), otherAccent);

    const auto lcdSelector = [&] (LCDSelector& widget, const juce::StringArray& values, bool hideText, const juce::String& id)
    {
        addAndMakeVisible (widget);
        widget.setup (values, "An LCD selector", lcd, hideText);
        widget.linkAndAttach (state, id);
    };
    lcdSelector (lcdShapeSelector, P::shapeNames, false, P::shape);
    lcdSelector (lcdParticleSelector, Constants::ParticleModeValues, false, P::particle);
    lcdParticleSelector.useSVG (Constants::particleModeSvgs(), lcd);
    lcdSelector (lcdHiddenSelector, P::shapeNames, true, P::shape);
}

juce::Rectangle<int> ValueControlsGallery::getIdealBounds() const
{
    const int rows = Constants::LABEL_HEIGHT + Constants::LABEL_GAP + Constants::SLIDER_BOX_HEIGHT // plate boxes
                     + Constants::LABEL_HEIGHT + Constants::SLIDER_BOX_HEIGHT                      // LCD boxes
                     + Constants::LABEL_HEIGHT + Constants::LABEL_GAP + Constants::KNOB_HEIGHT     // knobs
                     + Constants::LABEL_HEIGHT + Constants::LABEL_GAP + scaled (80)                // sliders
                     + Constants::LABEL_HEIGHT + Constants::LABEL_GAP + Constants::SELECTOR_HEIGHT // selectors
                     + Constants::SELECTOR_HEIGHT;                                                 // LCD selectors
    return { 0, 0, 2 * scaled (margin) + 5 * scaled (columnWidth), 2 * scaled (margin) + rows + 5 * scaled (rowGap) };
}

juce::Rectangle<int> ValueControlsGallery::lcdArea() const
{
    return { 0, lcdLevelBox.getY() - scaled (rowGap) / 2, getWidth(), lcdLevelBox.getHeight() + scaled (rowGap) };
}

void ValueControlsGallery::paint (juce::Graphics& g)
{
    g.fillAll (Constants::BG_COLOR);
    drawLCDBackground (g, lcdArea().toFloat(), Constants::LCD_TINT, LcdGlow::panel, true);
    const auto lcdSelectors = juce::Rectangle<int> (0, lcdShapeSelector.getY() - scaled (rowGap) / 2, getWidth(), lcdShapeSelector.getHeight() + scaled (rowGap));
    drawLCDBackground (g, lcdSelectors.toFloat(), Constants::LCD_TINT, LcdGlow::panel, true);
}

void ValueControlsGallery::resized()
{
    const int column = scaled (columnWidth), left = scaled (margin), gap = scaled (rowGap);
    int top = scaled (margin);
    const auto cell = [&] (int index, int height) { return juce::Rectangle<int> (left + index * column, top, column, height); };

    int height = levelBox.getTrueHeight();
    levelBox.setBounds (cell (0, height));
    stepsBox.setBounds (cell (1, height));
    bareBox.setBounds (cell (2, height));
    top += height + gap;

    height = lcdLevelBox.getTrueHeight();
    lcdLevelBox.setBounds (cell (0, height));
    lcdBalanceBox.setBounds (cell (1, height));
    lcdBareBox.setBounds (cell (2, height));
    top += height + gap;

    height = Constants::LABEL_HEIGHT + Constants::LABEL_GAP + Constants::KNOB_HEIGHT;
    amountKnob.setBounds (cell (0, height));
    balanceKnob.setBounds (cell (1, height));
    stepsKnob.setBounds (cell (2, height));
    top += height + gap;

    height = Constants::LABEL_HEIGHT + Constants::LABEL_GAP + scaled (80);
    const int sliderHeight = Constants::LABEL_HEIGHT + Constants::LABEL_GAP + Constants::SLIDER_THICKNESS;
    amountSlider.setBounds (cell (0, sliderHeight).withWidth (Constants::SLIDER_LENGTH));
    balanceSlider.setBounds (cell (1, sliderHeight).withWidth (Constants::SLIDER_LENGTH));
    amountVertical.setBounds (cell (2, height).withWidth (scaled (50)));
    balanceVertical.setBounds (cell (3, height).withWidth (scaled (50)));
    top += height + gap;

    height = Constants::LABEL_HEIGHT + Constants::LABEL_GAP + Constants::SELECTOR_HEIGHT;
    shapeSelector.setBounds (cell (0, height).reduced (scaled (4), 0));
    lfoSelector.setBounds (cell (1, height).reduced (scaled (4), 0));
    top += height + gap;

    height = Constants::SELECTOR_HEIGHT;
    lcdShapeSelector.setBounds (cell (0, height).reduced (scaled (4), 0));
    lcdParticleSelector.setBounds (cell (1, height).reduced (scaled (4), 0));
    lcdHiddenSelector.setBounds (cell (2, height).reduced (scaled (4), 0));
}

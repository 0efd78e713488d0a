/*
 * Implements the LCD number box and its look. The look tints the label text in the LCD colour and,
 * when the label's parent is a slider, draws a thin bar under the text spanning the range from
 * valueBarSpan. The box installs the look, fixes its field at 40 x 17 and forwards slider changes
 * to onValueChange unless suppressed. Only LCDBox<float> is instantiated.
 */
#include "widgets/LCDBox.h"

namespace
{
constexpr int lcdFieldWidth = 40, lcdFieldHeight = 17;
} // namespace

juce::Range<float> valueBarSpan (double value, double minimum, double maximum, float length)
{
    // An empty or inverted range, or no length, gives an empty span and so no bar.
    if (! (minimum < maximum) || length <= 0.0f)
        return {};

    const auto span = maximum - minimum;
    // A range that does not cross zero strictly, one starting at 0 included, fills from the start.
    if (! (minimum < 0.0 && 0.0 < maximum))
    {
        const auto f = (float) juce::jlimit (0.0, 1.0, (value - minimum) / span);
        return { 0.0f, f * length };
    }

    // With range -12..12 and length 30, zero is 15: value 6 gives 15..22.5 and value -12 gives
    // 0..15.
    const auto zero = (float) ((0.0 - minimum) / span) * length;
    if (value >= 0.0)
    {
        const auto f = (float) juce::jlimit (0.0, 1.0, value / maximum);
        return { zero, zero + (length - zero) * f };
    }
    // A negative value over a negative minimum gives a positive share, capped at 1.
    const auto f = (float) juce::jmin (value / minimum, 1.0);
    return { zero - zero * f, zero };
}

template <typename T>
void LCDBox<T>::LNF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The text colour is set on every paint, so it always follows the look's LCD colour.
    label.setColour (juce::Label::textColourId, lcdColour);
    juce::LookAndFeel_V4::drawLabel (g, label);

    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
    if (slider == nullptr || label.getWidth() <= 0 || label.getHeight() <= 0)
        return;

    const float s = Constants::UI_SCALE;
    const float padX = juce::jmax (barPadX * s, 0.5f);
    const float padBottom = juce::jmax (barPadBottom * s, 0.5f);
    const float thickness = juce::jlimit (0.5f, 3.0f, barHeight * s);
    const float left = padX;
    // The bar keeps padX from each side and sits padBottom above the label's bottom edge.
    const float length = juce::jmax (0.0f, (float) label.getWidth() - padX - left);
    const float top = juce::jmax (0.0f, (float) label.getHeight() - padBottom - thickness);

    const auto span = valueBarSpan (slider->getValue(), slider->getMinimum(), slider->getMaximum(), length);
    if (span.getLength() <= 0.0f)
        return;
    g.setColour (lcdColour.withAlpha (label.isEnabled() ? 0.95f : 0.5f));
    g.fillRect (left + span.getStart(), top, span.getLength(), thickness);
}

template <typename T>
juce::Font LCDBox<T>::LNF::getLabelFont (juce::Label& label)
{
    return isSliderTextBox (label) ? Constants::LCD_VALUE_FONT : juce::LookAndFeel_V4::getLabelFont (label);
}

template <typename T>
LCDBox<T>::LCDBox()
{
    this->slider.setLookAndFeel (&lcdLnf);
    this->setCustomBoxSize (lcdFieldWidth, lcdFieldHeight);
    this->slider.onValueChange = [this] {
        if (! suppressCallback && onValueChange)
            onValueChange ((float) this->slider.getValue());
    };
}

template <typename T>
LCDBox<T>::~LCDBox()
{
    // The callback is cleared first so nothing calls into this box while its slider is being torn
    // down.
    this->slider.onValueChange = nullptr;
    this->slider.setLookAndFeel (nullptr);
}

template <typename T>
void LCDBox<T>::setup (const juce::String& labelText, bool withLabel, const juce::String& tooltip, juce::Colour colour)
{
    this->setupCaption (labelText, withLabel, Constants::LCD_LABEL_FONT, Constants::LCD_LABEL_COLOR);
    this->slider.setTooltip (tooltip);
    lcdLnf.setLcdColour (colour.withAlpha (1.0f));
}

// The template members are defined in this file, so only this instantiation can be used elsewhere.
template class LCDBox<float>;

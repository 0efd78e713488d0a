/*
 * Draws the linear slider control in two looks and lays it out under an optional caption. Both
 * looks centre a rounded track across the slider area and fill it with the accent up to the value:
 * LNF paints a thick track with an inner groove and a glow, LNFB a thin track whose fill runs from
 * the zero point to the value, with a sheen on top. setup picks horizontal or vertical style and
 * caption alignment and gives both looks the accent; the constructor installs LNF on the slider.
 * Only float and int sliders are built.
 */
#include "widgets/ControlSlider.h"

#include <type_traits>

namespace
{
juce::Rectangle<float> insetClamped (juce::Rectangle<float> r, float inset)
{
    // The rectangle moves in by inset on every side but its size stops at zero, so an inset larger
    // than half a side gives an empty rectangle rather than a negative one.
    return { r.getX() + inset, r.getY() + inset, juce::jmax (0.0f, r.getWidth() - 2.0f * inset),
             juce::jmax (0.0f, r.getHeight() - 2.0f * inset) };
}

// A bar of the given thickness over the whole length of the area, centred across it.
juce::Rectangle<float> centredTrack (juce::Rectangle<float> area, bool horizontal, float thickness)
{
    return horizontal ? area.withSizeKeepingCentre (area.getWidth(), thickness)
                      : area.withSizeKeepingCentre (thickness, area.getHeight());
}
} // namespace

template <typename T>
juce::Slider::SliderLayout ControlSlider<T>::BarLook::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    // The bar gets the whole component, with no room set aside for a text box.
    layout.sliderBounds = slider.getLocalBounds();
    return layout;
}

template <typename T>
void ControlSlider<T>::LNF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float s = Constants::UI_SCALE;
    const bool horizontal = slider.isHorizontal();
    const juce::Rectangle<float> area ((float) x, (float) y, (float) width, (float) height);

    // Thickness is 55% of the cross size, kept between 6 and 12 scaled pixels. At scale 1: height
    // 16 gives 8.8, height 30 gives 12, height 8 gives 6.
    float thickness = juce::jmax (0.55f * (horizontal ? area.getHeight() : area.getWidth()), 6.0f * s);
    if (thickness > 12.0f * s)
        thickness = 12.0f * s;
    const auto track = centredTrack (area, horizontal, thickness);
    g.setColour (juce::Colour (0xff1c2126));
    g.fillRoundedRectangle (track, thickness / 2.0f);

    // The groove keeps 20% of the track's thickness, inset 40% on each side.
    const auto groove = insetClamped (track, 0.4f * thickness);
    const float grooveRadius = 0.65f * thickness / 2.0f;
    const auto gradientEnd = horizontal ? groove.getBottomRight() : groove.getBottomLeft();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1f23), groove.getTopLeft(), juce::Colour (0xff0e1114),
                                             gradientEnd, false));
    g.fillRoundedRectangle (groove, grooveRadius);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawRoundedRectangle (groove, grooveRadius, s);

    auto filled = groove;
    // A horizontal fill runs from the left to the value, a vertical one from the value down to the
    // bottom; clamping keeps a position outside the groove from stretching the fill past it.
    if (horizontal)
        filled.setRight (juce::jlimit (groove.getX(), groove.getRight(), sliderPos));
    else
        filled.setTop (juce::jlimit (groove.getY(), groove.getBottom(), sliderPos));
    const float grooveThickness = horizontal ? groove.getHeight() : groove.getWidth();
    // A small inset, at most one scaled pixel, leaves a dark rim of groove round the fill.
    filled = insetClamped (filled, juce::jmin (0.08f * grooveThickness, s));
    const float fillRadius = (horizontal ? filled.getHeight() : filled.getWidth()) / 2.0f;
    g.setColour (this->accent.withAlpha (0.9f));
    g.fillRoundedRectangle (filled, fillRadius);

    g.setColour (this->accent.withAlpha (0.22f));
    // A faint, slightly larger copy over the fill gives it a glow.
    g.fillRoundedRectangle (filled.expanded (1.5f * s), fillRadius + 1.5f * s);
}

template <typename T>
void ControlSlider<T>::LNFB::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                               juce::Slider& slider)
{
    const bool horizontal = slider.isHorizontal();
    const juce::Rectangle<float> area ((float) x, (float) y, (float) width, (float) height);
    // This track is 30% of the cross size, without the pixel limits of the other look.
    const float thickness = 0.3f * (horizontal ? area.getHeight() : area.getWidth());
    const auto track = centredTrack (area, horizontal, thickness);
    const float radius = thickness / 2.0f;

    g.setColour (juce::Colour (0xff181c20));
    g.fillRoundedRectangle (track, radius);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.drawRoundedRectangle (track, radius, 1.0f);

    // For one value the framework passes the zero point (clamped into the range) as both
    // minimum and maximum positions: the fill runs from there to the value.
    const float position = horizontal ? sliderPos : juce::jmax (track.getY(), sliderPos);
    // Example: a zero point at 50 and a value at 120 fill 50 to 120; a value at 20 fills 20 to 50;
    // at the zero point nothing is drawn. Vertical positions are first kept from rising above the
    // track's top.
    const float from = juce::jmin (maxSliderPos, position), to = juce::jmax (minSliderPos, position);
    if (to > from)
    {
        const auto fill = horizontal ? track.withLeft (from).withRight (to) : track.withTop (from).withBottom (to);
        g.setColour (this->accent.withAlpha (0.85f));
        g.fillRoundedRectangle (fill, radius);
    }

    const auto sheen = insetClamped (track, 1.2f);
    // The sheen is lightest at the right end of a horizontal track and at the top of a vertical
    // one.
    const auto lightEnd = horizontal ? juce::Point<float> (track.getRight(), track.getCentreY())
                                     : juce::Point<float> (track.getCentreX(), track.getY());
    const auto darkEnd = horizontal ? juce::Point<float> (track.getX(), track.getCentreY())
                                    : juce::Point<float> (track.getCentreX(), track.getBottom());
    g.setGradientFill (juce::ColourGradient (juce::Colour::fromFloatRGBA (0.82f, 0.88f, 0.95f, 0.08f), lightEnd,
                                             juce::Colour::fromFloatRGBA (0.1f, 0.12f, 0.14f, 0.65f), darkEnd, false));
    g.fillRoundedRectangle (sheen, juce::jmax (0.0f, radius - 1.2f));

    g.setColour (this->accent.brighter (0.7f).withAlpha (0.2f));
    g.drawRoundedRectangle (insetClamped (track, 0.5f), juce::jmax (0.0f, radius - 0.5f), 1.2f);
}

template <typename T>
ControlSlider<T>::ControlSlider()
{
    addAndMakeVisible (slider);
    // Int sliders show whole numbers, float sliders three decimals.
    slider.setNumDecimalPlacesToDisplay (std::is_same_v<T, float> ? 3 : 0);
    // No text box: the value is shown only by the bar.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setLookAndFeel (&lnf);
    addAndMakeVisible (label);
}

template <typename T>
ControlSlider<T>::~ControlSlider()
{
    // The slider keeps no pointer to a look that is destroyed along with this object.
    slider.setLookAndFeel (nullptr);
}

template <typename T>
void ControlSlider<T>::setup (const juce::String& labelText, bool withLabel, bool isVertical,
                              const juce::String& tooltip, juce::Colour colour)
{
    slider.setTooltip (tooltip);
    label.setText (labelText, juce::dontSendNotification);
    lnf.setAccent (colour);
    // Both looks take the accent, so either one draws in the same colour.
    lnfb.setAccent (colour);
    hasLabel = withLabel;
    if (isVertical)
    {
        slider.setSliderStyle (juce::Slider::LinearVertical);
        // A vertical slider's caption is centred over it; a horizontal one's starts at the left.
        label.setup (labelText, Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centred);
    }
    else
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        label.setup (labelText, Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centredLeft);
    }
    vertical = isVertical;
}

template <typename T>
void ControlSlider<T>::resized()
{
    const auto bounds = getLocalBounds();
    int restTop = bounds.getY(), restHeight = bounds.getHeight();
    if (hasLabel)
    {
        // Caption and gap are clipped to the height, as in the selector, so the room left for the
        // slider is never negative.
        const int captionHeight = juce::jmin (bounds.getHeight(), label.getTrueHeight());
        label.setBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), captionHeight);
        const int gap = juce::jmin (Constants::LABEL_GAP, bounds.getHeight() - captionHeight);
        restTop += captionHeight + gap;
        restHeight -= captionHeight + gap;
    }

    if (vertical)
    {
        // A vertical slider is at most SLIDER_THICKNESS wide, centred across the component, and
        // takes the whole height below the caption.
        const int thickness = juce::jmin (bounds.getWidth(), Constants::SLIDER_THICKNESS);
        slider.setBounds (bounds.getX() + (bounds.getWidth() - thickness) / 2, restTop, thickness, restHeight);
    }
    else
    {
        const int thickness = juce::jmin (Constants::SLIDER_THICKNESS, restHeight);
        // A horizontal slider spans the width and is centred vertically in the room left: 40 left
        // with a thickness of 20 puts it 10 below the top of that room.
        slider.setBounds (bounds.getX(), restTop + (restHeight - thickness) / 2, bounds.getWidth(), thickness);
    }
}

// The member definitions live in this file, so only these two instantiations exist for other files
// to link against.
template class ControlSlider<float>;
template class ControlSlider<int>;

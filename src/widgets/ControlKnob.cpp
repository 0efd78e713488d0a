/*
 * Implements the rotary knob for float and int parameters. The constructor sets up a rotary slider
 * with no text box, sweeping from 1.25π to 2.75π. The nested look draws three stacked discs, then
 * a faint track arc and the value arc clipped to a ring, then a pointer line with a dot. resized
 * puts the caption on top and centres a fixed KNOB_HEIGHT square in the space that remains.
 */
#include "widgets/ControlKnob.h"

#include <cmath>
#include <type_traits>

namespace
{
// Drag sensitivity: this many pixels of drag cover the whole range.
constexpr int dragPixelsForFullRange = 400;
// From 7:30 clockwise round to 4:30, in the framework's angles (0 up, clockwise).
constexpr float startAngleTurns = 1.25f, endAngleTurns = 2.75f;

juce::Path arcPath (float cx, float cy, float radius, float from, float to)
{
    juce::Path path;
    path.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    return path;
}
} // namespace

float knobValueArcEnd (float startAngle, float endAngle, float valueAngle, float arcRadius, float halfStroke)
{
    // Converts the stroke's half width from pixels to radians, so that the rounded cap ends at the
    // value angle; at radius 1 or less the pixel value is used as is. E.g. radius 20 and half
    // stroke 2 pull the end back 0.1 rad.
    const float angularHalfWidth = arcRadius > 1.0f ? halfStroke / arcRadius : halfStroke;
    // The pull-back goes toward the start, whichever direction the sweep runs.
    return endAngle > startAngle ? valueAngle - angularHalfWidth : valueAngle + angularHalfWidth;
}

template <typename T>
void ControlKnob<T>::LNF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float startAngle, float endAngle, juce::Slider&)
{
    const float s = Constants::UI_SCALE;
    const float cx = (float) x + (float) width / 2.0f, cy = (float) y + (float) height / 2.0f;
    const float size = (float) juce::jmin (width, height);

    const float outer = size / 2.0f - 0.5f;
    const float middle = 0.88f * outer;
    const float inner = 0.72f * middle;
    const float dotDistance = 0.51f * (middle + inner);

    // The clamp keeps a position outside 0..1 from swinging the pointer past either end.
    const float angle = juce::jlimit (juce::jmin (startAngle, endAngle), juce::jmax (startAngle, endAngle),
                                      startAngle + sliderPos * (endAngle - startAngle));

    const auto disc = [&] (float radius, juce::Colour colour) {
        g.setColour (colour);
        g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    };
    disc (outer, juce::Colour (0xff14181c));
    disc (middle, juce::Colour (0xff1c2126));
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    g.drawEllipse (cx - (middle - s), cy - (middle - s), 2.0f * (middle - s), 2.0f * (middle - s), s);
    disc (inner, juce::Colour (0xff101418));

    // The stroke is 1.4% of the knob size, capped at 4 scaled pixels, and is never thinner than 1
    // pixel; e.g. size 50 gives 0.7, raised to 1.
    float stroke = juce::jmin (0.014f * size, 4.0f * s);
    float halfStroke = stroke / 2.0f;
    if (stroke <= 1.0f)
    {
        stroke = 1.0f;
        halfStroke = 0.5f;
    }
    // The arc follows the inner disc's edge, with its stroke lying just inside it.
    const float arcRadius = inner - stroke / 2.0f;

    g.setColour (juce::Colours::black.withAlpha (0.2f));
    g.strokePath (arcPath (cx, cy, arcRadius, startAngle, endAngle),
                  juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    {
        // The ring clip trims the rounded cap at the value angle.
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path ring;
        ring.addEllipse (cx - inner, cy - inner, 2.0f * inner, 2.0f * inner);
        const float ringInner = inner - stroke;
        ring.addEllipse (cx - ringInner, cy - ringInner, 2.0f * ringInner, 2.0f * ringInner);
        // Even-odd filling turns the two ellipses into a ring as wide as the stroke.
        ring.setUsingNonZeroWinding (false);
        g.reduceClipRegion (ring);

        const float arcEnd = knobValueArcEnd (startAngle, endAngle, angle, arcRadius, halfStroke);
        // At or near the start nothing is drawn, so a minimum value shows no accent blob.
        if (arcEnd > startAngle + 0.00001f)
        {
            g.setColour (accent.withAlpha (0.9f));
            g.strokePath (arcPath (cx, cy, arcRadius, startAngle, arcEnd),
                          juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    // Angles are 0 at the top and run clockwise, so sin gives x and minus cos gives y.
    const float dx = std::sin (angle), dy = -std::cos (angle);
    g.setColour (accent.withAlpha (0.95f));
    g.drawLine (cx + dx * 0.5f * inner, cy + dy * 0.5f * inner, cx + dx * inner, cy + dy * inner, 1.8f * s);

    const float dotRadius = juce::jmin (0.012f * size, 3.2f * s);
    g.fillEllipse (cx + dx * dotDistance - dotRadius, cy + dy * dotDistance - dotRadius, 2.0f * dotRadius,
                   2.0f * dotRadius);
}

template <typename T>
ControlKnob<T>::ControlKnob()
{
    addAndMakeVisible (slider);
    slider.setLookAndFeel (&lnf);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setNumDecimalPlacesToDisplay (std::is_same_v<T, float> ? 3 : 0);
    slider.setMouseDragSensitivity (dragPixelsForFullRange);
    slider.setVelocityBasedMode (false);
    // The angles are in radians, and the final true makes the drag stop at the end points instead
    // of wrapping.
    slider.setRotaryParameters (startAngleTurns * juce::MathConstants<float>::pi,
                                endAngleTurns * juce::MathConstants<float>::pi, true);
    addAndMakeVisible (label);
}

template <typename T>
ControlKnob<T>::~ControlKnob()
{
    slider.setLookAndFeel (nullptr);
}

template <typename T>
void ControlKnob<T>::setup (const juce::String& labelText, const juce::String& tooltip, juce::Colour colour)
{
    label.setup (labelText, Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centred);
    slider.setTooltip (tooltip);
    lnf.setAccent (colour);
}

template <typename T>
void ControlKnob<T>::resized()
{
    const auto bounds = getLocalBounds();
    const int captionHeight = juce::jmin (bounds.getHeight(), label.getTrueHeight());
    label.setBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), captionHeight);

    // The knob square keeps KNOB_HEIGHT whatever the box size and is centred in the space below
    // the caption and gap.
    const int gap = juce::jmin (Constants::LABEL_GAP, bounds.getHeight() - captionHeight);
    const int side = Constants::KNOB_HEIGHT;
    const int free = bounds.getHeight() - captionHeight - gap;
    slider.setBounds (bounds.getX() + (bounds.getWidth() - side) / 2,
                      bounds.getY() + captionHeight + gap + (free - side) / 2, side, side);
}

// The member definitions live only in this file, so float and int are the only knob types.
template class ControlKnob<float>;
template class ControlKnob<int>;

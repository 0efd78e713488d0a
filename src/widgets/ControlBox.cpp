/*
 * Implements the compact value box for float and int parameters. The constructor turns the slider
 * into a bare left text field by making its track, thumb and outline transparent. The nested look
 * creates that field as a non-editable BoxTextLabel and paints it as a bevelled plate. setup and
 * linkAndAttach set the caption, the accent and the default value. getTrueHeight and resized call
 * updateTextBoxStyle first, so the field size they read matches the current scale.
 */
#include "widgets/ControlBox.h"

#include <cmath>
#include <type_traits>

namespace
{
// Used as the slider's drag sensitivity: a drag of this many pixels spans the whole range.
constexpr int dragPixelsForFullRange = 410;

template <typename T>
constexpr int decimalsBeforeLinking()
{
    // Float boxes start with three decimals, int boxes with none.
    return std::is_same_v<T, float> ? 3 : 0;
}

// r shrunk by dx left and right and dy top and bottom, never below zero size.
juce::Rectangle<float> insetClamped (juce::Rectangle<float> r, float dx, float dy)
{
    // The origin still moves by the full inset; e.g. a 2-wide rectangle inset by 1.5 gets x + 1.5
    // and width 0.
    return { r.getX() + dx, r.getY() + dy, juce::jmax (0.0f, r.getWidth() - 2.0f * dx),
             juce::jmax (0.0f, r.getHeight() - 2.0f * dy) };
}

// The field's read-only text. It ignores the wheel itself: the slider already hears the
// wheel as the label's mouse listener, and a label passes it on to its parent as well, so
// one notch would move the value twice.
class BoxTextLabel : public juce::Label
{
public:
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return createIgnoredAccessibilityHandler (*this);
    }
};
} // namespace

bool isSliderTextBox (const juce::Label& label)
{
    // A slider's own text box is a child of the Slider, so its parent's type identifies it.
    return dynamic_cast<const juce::Slider*> (label.getParentComponent()) != nullptr;
}

//==============================================================================
template <typename T>
void ControlBox<T>::LNF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const float s = Constants::UI_SCALE;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // A label too small for the scaled inset draws nothing at all, text included.
    const auto bezel = label.getLocalBounds().toFloat().reduced (bezelInset * s);
    if (bezel.getWidth() <= 0.0f || bezel.getHeight() <= 0.0f)
        return;

    // E.g. a 20-pixel plate gets corners of 5.2; a 60-pixel plate would get 15.6 and is capped at
    // 12.
    const float bezelRadius = juce::jmin (cornerFactor * bezel.getHeight(), 12.0f);
    g.setGradientFill (juce::ColourGradient (bezelColour.brighter (0.06f), bezel.getTopLeft(),
                                             bezelColour.darker (0.1f), bezel.getBottomRight(), false));
    g.fillRoundedRectangle (bezel, bezelRadius);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // The outline sits half a scaled pixel inside the plate, and its width stays between 0.6 and 1
    // pixel at any scale.
    g.drawRoundedRectangle (insetClamped (bezel, 0.5f * s, 0.5f * s), bezelRadius,
                            juce::jlimit (0.6f, 1.0f, bezelStroke * s));

    const auto face = insetClamped (bezel, faceInsetX * s, faceInsetY * s);
    const float faceRadius = bezelRadius * faceCornerFactor;
    g.setGradientFill (juce::ColourGradient (faceColour.brighter (0.06f), face.getTopLeft(), faceColour.darker (0.08f),
                                             face.getBottomRight(), false));
    g.fillRoundedRectangle (face, faceRadius);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (insetClamped (face, 0.6f * s, 0.6f * s), faceRadius * 0.97f,
                            juce::jlimit (0.5f, 1.0f, faceStroke * s));

    // The accent stays full when the control is disabled: the value must stay readable.
    g.setFont (Constants::VALUE_FONT);
    g.setColour (accent);
    // The text is fitted to the whole label, not to the face, on a single line.
    g.drawFittedText (label.getText(), label.getLocalBounds(), juce::Justification::centred, 1);
}

template <typename T>
juce::Font ControlBox<T>::LNF::getLabelFont (juce::Label& label)
{
    // Only slider fields get the value font; captions keep the base look's font.
    return isSliderTextBox (label) ? Constants::VALUE_FONT : juce::LookAndFeel_V4::getLabelFont (label);
}

template <typename T>
juce::Label* ControlBox<T>::LNF::createSliderTextBox (juce::Slider&)
{
    // Transparent colours: drawLabel paints plate and text itself.
    auto* box = new BoxTextLabel();
    // The label gets this look so that its drawLabel paints the plate; the slider takes ownership
    // of the returned label.
    box->setLookAndFeel (this);
    box->setFont (Constants::VALUE_FONT);
    box->setJustificationType (juce::Justification::centred);
    box->setEditable (false, false, false);
    box->setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
    box->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    box->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    return box;
}

//==============================================================================
template <typename T>
ControlBox<T>::ControlBox()
{
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::LinearBarVertical);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, true, Constants::SLIDER_BOX_WIDTH, Constants::SLIDER_BOX_HEIGHT);
    slider.setTextBoxIsEditable (false);
    slider.setNumDecimalPlacesToDisplay (decimalsBeforeLinking<T>());
    slider.setSliderSnapsToMousePosition (false);
    slider.setMouseDragSensitivity (dragPixelsForFullRange);
    slider.setLookAndFeel (&lnf);
    for (const auto id : { juce::Slider::trackColourId, juce::Slider::backgroundColourId, juce::Slider::thumbColourId,
                           juce::Slider::textBoxOutlineColourId })
        slider.setColour (id, juce::Colours::transparentBlack);
    addAndMakeVisible (label);
}

template <typename T>
ControlBox<T>::~ControlBox()
{
    // lnf is declared after slider and so is destroyed first; the slider must not keep pointing at
    // it.
    slider.setLookAndFeel (nullptr);
}

template <typename T>
void ControlBox<T>::setupCaption (const juce::String& labelText, bool withLabel, const juce::Font& font,
                                  juce::Colour colour)
{
    hasLabel = withLabel;
    // Without a caption the label is left untouched, and hasLabel alone tells the layout to skip
    // it.
    if (hasLabel)
        label.setup (labelText, font, colour, juce::Justification::centred);
}

template <typename T>
void ControlBox<T>::setup (const juce::String& labelText, bool withLabel, const juce::String& tooltip,
                           juce::Colour colour)
{
    setupCaption (labelText, withLabel, Constants::LABEL_FONT, Constants::LABEL_COLOR);
    slider.setTooltip (tooltip);
    // Alpha is forced to 1 so the value text is never see-through.
    lnf.setAccent (colour.withAlpha (1.0f));
}

template <typename T>
void ControlBox<T>::linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID)
{
    slider.linkAndAttach (apvts, paramID);

    auto* parameter = apvts.getParameter (paramID);
    if (parameter == nullptr)
        return;

    // The range's own mapping, without snapping: integer defaults are rounded below.
    const auto& range = parameter->getNormalisableRange();
    // The stored default is normalised, so it is clamped to 0..1 and mapped into the real range;
    // e.g. 0.5 on an unskewed int range 1..8 gives 4.5, rounded to 5.
    double defaultValue = range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue()));
    if (dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr || range.interval > 0.0f)
        defaultValue = std::round (defaultValue);

    // Both a double-click and an Alt-click return to this value.
    slider.setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
}

template <typename T>
void ControlBox<T>::updateTextBoxStyle()
{
    // Custom sizes are stored at scale 1 and scaled here, while the standard constants are used as
    // they are; e.g. 50 by 26 at scale 1.5 becomes 75 by 39.
    const int width = customBoxSize ? juce::roundToInt ((float) customBoxWidth * Constants::UI_SCALE)
                                    : Constants::SLIDER_BOX_WIDTH;
    const int height = customBoxSize ? juce::roundToInt ((float) customBoxHeight * Constants::UI_SCALE)
                                     : Constants::SLIDER_BOX_HEIGHT;
    // setTextBoxStyle is called only when the size differs, so repeated layout passes leave an
    // unchanged field alone.
    if (slider.getTextBoxWidth() != width || slider.getTextBoxHeight() != height)
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, true, width, height);
}

template <typename T>
void ControlBox<T>::setCustomBoxSize (int widthAtScaleOne, int heightAtScaleOne)
{
    customBoxSize = true;
    customBoxWidth = widthAtScaleOne;
    customBoxHeight = heightAtScaleOne;
    updateTextBoxStyle();
}

template <typename T>
int ControlBox<T>::getTrueHeight()
{
    updateTextBoxStyle();
    // Without a caption the height is the standard field row, whatever custom box size is set.
    if (! hasLabel)
        return Constants::SLIDER_BOX_HEIGHT;
    return label.getTrueHeight() + captionGap() + Constants::SLIDER_BOX_HEIGHT;
}

template <typename T>
void ControlBox<T>::resized()
{
    updateTextBoxStyle();
    const auto bounds = getLocalBounds();
    // A box narrower than its field squeezes the field rather than spilling it past its edges.
    const int fieldWidth = juce::jmin (slider.getTextBoxWidth(), bounds.getWidth());
    const int fieldHeight = slider.getTextBoxHeight();

    const int captionHeight = (hasLabel && label.getText().isNotEmpty()) ? label.getTrueHeight() : 0;
    const int used = captionHeight > 0 ? captionHeight + captionGap() : 0;
    const int restTop = bounds.getY() + used;
    const int restHeight = juce::jmax (0, bounds.getHeight() - used);

    // The field is centred both ways in the space below the caption; e.g. a 60-wide field in a
    // 100-wide box starts at x 20.
    const juce::Rectangle<int> field (bounds.getX() + (bounds.getWidth() - fieldWidth) / 2,
                                      restTop + (restHeight - fieldHeight) / 2, fieldWidth, fieldHeight);
    if (captionHeight > 0)
    {
        label.setJustificationType (juce::Justification::centred);
        // Centred over the field, but inside the box: where the field is a pixel narrower than
        // the caption, rounding would put the caption's first pixel past the box's edge.
        const int captionWidth = juce::jmin (label.getTrueWidth(), bounds.getWidth());
        // E.g. box 0..80 with a 70-wide caption allows x from 0 to 10; a field centre at 46 asks
        // for 11 and is held at 10.
        const int captionX = juce::jlimit (bounds.getX(), bounds.getRight() - captionWidth,
                                           field.getX() + fieldWidth / 2 - captionWidth / 2);
        label.setBounds (captionX, bounds.getY(), captionWidth, captionHeight);
    }
    slider.setBounds (field);
}

// The member definitions live only in this file, so float and int are the only usable types.
template class ControlBox<float>;
template class ControlBox<int>;

/*
 * Supplies the control family's shared pieces: captions, parameter-bound sliders and toggles, and
 * LCD painting. Every ControlLabel sits in a static registry from construction to destruction. Its
 * setup stores a pointer to a shared Font, which refreshSharedFontsUnder later reapplies to each
 * registered label inside a root. Slider and toggle drop any old attachment before binding a new
 * parameter. The painting functions keep no state.
 */
#include "widgets/WidgetBases.h"

#include "shared/Constants.h"

#include <cmath>

//==============================================================================
juce::Array<ControlLabel*> ControlLabel::s_all;

ControlLabel::ControlLabel()
{
    // The registry is one static array for all labels, touched on the message thread only.
    JUCE_ASSERT_MESSAGE_THREAD
    s_all.add (this);
}

ControlLabel::~ControlLabel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    s_all.removeFirstMatchingValue (this);
}

void ControlLabel::setup (const juce::String& text, const juce::Font& sharedFontToUse, juce::Colour colour,
                          juce::Justification textJustification)
{
    setJustificationType (textJustification);
    // Only the address is kept and re-read by refreshSharedFontsUnder, so the Font must outlive
    // the label.
    sharedFont = &sharedFontToUse;
    setFont (sharedFontToUse);
    setColour (juce::Label::textColourId, colour);
    setText (text, juce::dontSendNotification);
    setInterceptsMouseClicks (false, false);
    setBorderSize (juce::BorderSize<int> (0));
}

int ControlLabel::getTrueWidth() const
{
    const auto edges = getBorderSize();
    // Text width in the current font plus the side borders: 40 px of text with 3 px each side
    // gives 46.
    return getFont().getStringWidth (getText()) + edges.getLeftAndRight();
}

int ControlLabel::getTrueHeight() const
{
    const auto edges = getBorderSize();
    return juce::roundToInt (getFont().getHeight()) + edges.getTopAndBottom();
}

void ControlLabel::refreshSharedFontsUnder (const juce::Component& root)
{
    JUCE_ASSERT_MESSAGE_THREAD
    for (auto* label : s_all)
        if (label != nullptr && label->sharedFont != nullptr && root.isParentOf (label))
            label->setFont (*label->sharedFont);
}

//==============================================================================
template <typename T>
ControlRanged<T>::~ControlRanged()
{
    // The attachment goes first, so that no parameter change reaches a half-destroyed slider.
    attachment.reset();
}

template <typename T>
void ControlRanged<T>::linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID)
{
    // The old binding goes before anything moves the slider: the new attachment sets the
    // slider to its own parameter's value, which the old one would copy into the old parameter.
    attachment.reset();

    // An unknown identifier leaves param null and the control unbound; isChoice is reset so wheel
    // stepping from a former choice parameter does not linger.
    param = apvts.getParameter (paramID);
    isChoice = false;
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param))
    {
        // Four choices give the range 0 to 3 in steps of 1, shown without decimals.
        setRange (0.0, (double) (choice->choices.size() - 1), 1.0);
        setNumDecimalPlacesToDisplay (0);
        isChoice = true;
    }

    if (param != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (apvts, paramID, *this);
}

template <typename T>
void ControlRanged<T>::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! isChoice)
    {
        juce::Slider::mouseWheelMove (event, wheel);
        return;
    }

    // An event carrying the time of the last one handled is dropped, so it steps only once.
    if (event.eventTime == lastWheelTime)
        return;
    lastWheelTime = event.eventTime;

    constexpr float deadZone = 1.0e-6f;
    if (std::abs (wheel.deltaY) <= deadZone)
        return;

    // Only the direction counts, and jlimit keeps the index in range: at 3 of 0 to 3, an upward
    // step stays at 3.
    const double step = wheel.deltaY > 0.0f ? 1.0 : -1.0;
    const double next = juce::jlimit (getMinimum(), getMaximum(), getValue() + step);

    // A gesture around the step, as a drag has: hosts record it and undo groups it alone.
    const juce::Slider::ScopedDragNotification gesture (*this);
    setValue (next, juce::sendNotificationSync);
}

// The templates are defined here, so only these two instantiations exist.
template class ControlRanged<float>;
template class ControlRanged<int>;

//==============================================================================
ControlBool::ControlBool()
{
    setClickingTogglesState (true);
}

ControlBool::~ControlBool()
{
    // Released before the button's own teardown, as in the slider's destructor.
    attachment.reset();
}

void ControlBool::linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID)
{
    // As for the slider: the old binding must not see the new parameter's value.
    attachment.reset();

    param = apvts.getParameter (paramID);
    if (param != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (apvts, paramID, *this);
}

//==============================================================================
namespace
{
struct GradientStop
{
    float position;
    juce::Colour colour;
};

// The first stop sits at centre and the last at onRadius, which sets the radius; only the inner
// stops' positions are read. Needs two stops or more.
juce::ColourGradient radialGradient (juce::Point<float> centre, juce::Point<float> onRadius,
                                     std::initializer_list<GradientStop> stops)
{
    const auto& first = *stops.begin();
    const auto& last = *(stops.end() - 1);
    juce::ColourGradient gradient (first.colour, centre, last.colour, onRadius, true);
    for (auto it = stops.begin() + 1; it != stops.end() - 1; ++it)
        gradient.addColour (it->position, it->colour);
    return gradient;
}

constexpr float scanlinePeakAlpha = 0.06f;
} // namespace

// Alpha falls off as a Gaussian from the middle row, with d being the distance from it in 0 to 1.
// With 101 rows, row 50 gets 0.06 and row 0 about 0.00015. One row or none skips the division.
float lcdScanlineAlpha (int row, int rowCount)
{
    if (rowCount <= 1)
        return scanlinePeakAlpha;
    const float t = std::abs ((float) row / (float) (rowCount - 1) - 0.5f);
    const float d = 2.0f * t;
    return scanlinePeakAlpha * std::exp (-6.0f * d * d);
}

void drawLCDBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint, LcdGlow glow, bool scanlines)
{
    drawLCDBackground (g, area, tint, (float) glow, scanlines);
}

void drawLCDBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint, float glowScale,
                        bool scanlines)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // An area with no width or height draws nothing.
    if (w <= 0.0f || h <= 0.0f)
        return;

    // The hue comes from the tint but is muted: a fully saturated, fully bright tint gives
    // saturation 0.35 and brightness 0.35.
    const auto base = juce::Colour::fromHSV (tint.getHue(), juce::jlimit (0.05f, 0.35f, 0.6f * tint.getSaturation()),
                                             juce::jlimit (0.1f, 0.35f, 0.35f * tint.getBrightness()), 1.0f);
    const auto bright = base.withMultipliedBrightness (1.15f);
    const auto black = juce::Colours::black;
    const auto clear = juce::Colours::transparentBlack;

    g.setColour (black.withAlpha (0.96f));
    g.fillRect (area);

    // Glow: an ellipse around the inner area, scaled by glowScale.
    const float innerW = juce::jmax (0.0f, 0.88f * w), innerH = juce::jmax (0.0f, 0.8f * h);
    const float glowW = glowScale * innerW, glowH = glowScale * innerH;
    const juce::Rectangle<float> ellipse (x + 0.06f * w + (innerW - glowW) / 2.0f,
                                          y + 0.1f * h + (innerH - glowH) / 2.0f, glowW, glowH);
    const auto centre = ellipse.getCentre();
    // The radius is 0.575 of the ellipse height, so a 40 px high glow reaches full black 23 px
    // from its centre.
    g.setGradientFill (radialGradient (centre, centre.translated (0.575f * glowH, 0.0f),
                                       { { 0.0f, bright.withAlpha (0.75f) },
                                         { 0.12f, bright.withAlpha (0.55f) },
                                         { 0.30f, base.withAlpha (0.32f) },
                                         { 0.60f, black.withAlpha (0.85f) },
                                         { 1.0f, black } }));
    g.fillEllipse (ellipse);

    // Sheen across the whole area.
    juce::ColourGradient sheen (base.withAlpha (0.045f), x - 0.1275f * w, y + 0.1275f * h, clear, x + 0.85f * w,
                                y - 0.2125f * h, false);
    sheen.addColour (0.35, base.withAlpha (0.02f));
    sheen.addColour (0.7, clear);
    g.setGradientFill (sheen);
    g.fillRect (area);

    // Corner glows, top-left, top-right, bottom-left, bottom-right.
    const float r = 0.33f * juce::jmin (w, h);
    for (const auto corner : { area.getTopLeft(), area.getTopRight(), area.getBottomLeft(), area.getBottomRight() })
    {
        g.setGradientFill (radialGradient (
            corner, corner.translated (r, r),
            { { 0.0f, base.withAlpha (0.1f) }, { 0.1f, base.withAlpha (0.07f) }, { 0.35f, clear }, { 1.0f, clear } }));
        g.fillRect (area);
    }

    if (! scanlines)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    const int ix = juce::roundToInt (x), iy = juce::roundToInt (y), iw = juce::roundToInt (w),
              rows = juce::roundToInt (h);
    // One-pixel white lines on every second row, faintest near the top and bottom.
    for (int row = 0; row < rows; row += 2)
    {
        g.setColour (juce::Colours::white.withAlpha (lcdScanlineAlpha (row, rows)));
        g.fillRect (ix, iy + row, iw, 1);
    }
}

void drawFramedLCDPanel (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    drawLCDBackground (g, bounds.toFloat(), Constants::LCD_TINT, LcdGlow::headerFooter, true);
    g.setColour (Constants::HEADFOOT_BORDER_COLOR);
    // A 1 px border inside bounds, drawn over the background.
    g.drawRect (bounds, 1);
}

void drawCornerBrackets (juce::Graphics& g, juce::Rectangle<float> box, float thickness, float arm)
{
    const float left = box.getX(), top = box.getY(), right = box.getRight(), bottom = box.getBottom();
    // Two fills per corner make an L inside box, arm long and thickness wide, in the current
    // colour.
    g.fillRect (left, top, arm, thickness);
    g.fillRect (left, top, thickness, arm);
    g.fillRect (right - arm, top, arm, thickness);
    g.fillRect (right - thickness, top, thickness, arm);
    g.fillRect (left, bottom - thickness, arm, thickness);
    g.fillRect (left, bottom - arm, thickness, arm);
    g.fillRect (right - arm, bottom - thickness, arm, thickness);
    g.fillRect (right - thickness, bottom - arm, thickness, arm);
}

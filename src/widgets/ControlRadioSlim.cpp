/*
 * Splits a row or column of toggle buttons from the base radio control into equal slices and gives
 * them a two-layer rounded plate look through one shared look-and-feel. setup stores the direction
 * and the accent, hands the items to the common setup, then points the buttons at the look;
 * setAccent later only recolours. The look draws the selected button's outline and text in the
 * accent and the other buttons in neutral colours. The destructor detaches the look from every
 * button before the look is destroyed.
 */
#include "widgets/ControlRadioSlim.h"

#include "shared/Constants.h"

ControlRadioSlim::ControlRadioSlim() = default;

// The look is a member of this class, so it is destroyed before the buttons held by the base; each
// button must drop its pointer to it first.
ControlRadioSlim::~ControlRadioSlim()
{
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
}

void ControlRadioSlim::setup (const juce::StringArray& items, bool isVertical, int initialIndex,
                              const juce::String& tooltipText, juce::Colour colour,
                              std::function<void (int)> onChangeCallback)
{
    // Stored before the common setup so that a layout, if one runs during it, splits along the
    // chosen axis.
    vertical = isVertical;
    setupCommon (items, initialIndex, tooltipText, std::move (onChangeCallback));
    lnf.accent = colour;
    for (auto& button : buttons)
        button->setLookAndFeel (&lnf);
}

void ControlRadioSlim::setAccent (juce::Colour colour)
{
    lnf.accent = colour;
    // Only a repaint: the colour changes no bounds.
    for (auto& button : buttons)
        button->repaint();
}

void ControlRadioSlim::layoutButtons()
{
    const int n = getNumButtons();
    // With no buttons there is nothing to split, and the division below would be by zero.
    if (n == 0)
        return;

    const auto bounds = getLocalBounds();
    const int gap = Constants::RADIO_SLIM_GAP;
    const int extent = vertical ? bounds.getHeight() : bounds.getWidth();
    // The slice leaves (n - 1)² gaps empty at the far end: the selectors are drawn that way.
    const int slice = extent / n - (n - 1) * gap;

    int position = 0, remaining = extent;
    for (int j = 0; j < n; ++j)
    {
        // Each size and gap is clipped to what is left, so no button reaches past the far edge and
        // none gets a negative size. Example: extent 300, three buttons and gap 4 give a slice of
        // 92, buttons at 0, 96 and 192, and 16 pixels left empty at the end.
        const int size = juce::jmax (0, juce::jmin (remaining, slice));
        if (vertical)
            buttons[(size_t) j]->setBounds (bounds.getX(), bounds.getY() + position, bounds.getWidth(), size);
        else
            buttons[(size_t) j]->setBounds (bounds.getX() + position, bounds.getY(), size, bounds.getHeight());

        const int skipped = juce::jmax (0, juce::jmin (remaining - size, gap));
        position += size + skipped;
        remaining -= size + skipped;
    }
}

void ControlRadioSlim::LNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                                  bool)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const float s = Constants::UI_SCALE;
    const bool fullScale = s >= 1.0f;
    const auto bounds = button.getLocalBounds().toFloat();
    const float h = bounds.getHeight();

    // At full scale the stroke is one scaled pixel; below it, the stroke also shrinks with the
    // height, e.g. h 30 at scale 0.8 gives min(0.9, 0.72) = 0.72.
    const float stroke = fullScale ? s : juce::jmin (0.03f * h, 0.9f * s);
    // Inset by half the stroke so the outline is drawn wholly inside the button.
    const auto outer = bounds.reduced (stroke / 2.0f);
    const float corner = outer.getHeight() > 0.0f ? 0.2f * outer.getHeight() : 0.0f;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c2228), outer.getTopLeft(), juce::Colour (0xff0f1317),
                                             outer.getBottomRight(), false));
    g.fillRoundedRectangle (outer, corner);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (outer, corner, stroke);

    const float insetX = fullScale ? juce::jmax (0.06f * h, s) : juce::jmax (0.05f * h, 0.8f * s);
    // The inner plate sits 4.8% of the height in from the top and bottom of the outer one.
    const float insetY = 0.2f * 0.24f * h;
    const auto inner = outer.reduced (insetX, insetY);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff151b20), inner.getTopLeft(), juce::Colour (0xff0d1216),
                                             inner.getBottomRight(), false));
    g.fillRoundedRectangle (inner, 0.85f * corner);

    const bool on = button.getToggleState();
    // The selected button gets the accent as its inner outline, slightly fainter below full scale;
    // the others get a faint white.
    const auto outline = on ? accent.withAlpha (fullScale ? 0.98f : 0.85f) : juce::Colours::white.withAlpha (0.1f);
    g.setColour (outline);
    g.drawRoundedRectangle (inner.reduced (0.7f * s), 0.82f * corner,
                            fullScale ? s : juce::jmin (0.8f * s, 0.025f * h));
}

juce::Font ControlRadioSlim::LNF::getTextButtonFont (juce::TextButton&, int)
{
    // The same font that drawButtonText sets, so the framework's text measurements match what is
    // drawn.
    return Constants::SELECTION_FONT;
}

void ControlRadioSlim::LNF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setFont (Constants::SELECTION_FONT);
    // Selected text uses the accent made opaque, whatever alpha setup gave it; the last argument
    // shortens text that does not fit with an ellipsis.
    g.setColour (button.getToggleState() ? accent.withAlpha (1.0f) : Constants::RADIO_UNSEL_COLOR);
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

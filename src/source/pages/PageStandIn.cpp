/*
 * Draws a placeholder page: a faint rounded outline in the accent, inset one pixel, with the
 * component's name centred on at most two lines.
 */
#include "source/pages/PageStandIn.h"

#include "shared/Constants.h"

PageStandIn::PageStandIn (const juce::String& name, juce::Colour accentColour) : accent (accentColour)
{
    setName (name);
    // Neither it nor any child takes clicks.
    setInterceptsMouseClicks (false, false);
}

void PageStandIn::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (accent.withAlpha (0.35f));
    g.drawRoundedRectangle (area, 4.0f * Constants::UI_SCALE, 1.0f);
    g.setColour (accent.withAlpha (0.6f));
    g.setFont (Constants::VALUE_FONT);
    g.drawFittedText (getName(), getLocalBounds().reduced (4), juce::Justification::centred, 2);
}

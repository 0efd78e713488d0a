/*
 * Builds the footer's help line and version label and lays both over its full height: the help
 * line from the left margin, the version label right-aligned in a scaled width.
 */
#include "editor/Footer.h"

#include "params/Params.h"
#include "shared/Constants.h"

namespace
{
constexpr float baseMargin = 8.0f;
constexpr float baseVersionWidth = 100.0f;
} // namespace

Footer::Footer (Params& params)
{
    // The version text lies above the help line where the two overlap.
    addAndMakeVisible (toolInfo);
    addAndMakeVisible (versionLabel);
    versionLabel.setup ("v" + params.version, Constants::LCD_LABEL_FONT, Constants::LCD_LABEL_COLOR,
                        juce::Justification::centredRight);
}

Footer::~Footer() = default;

void Footer::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());
}

void Footer::resized()
{
    const auto bounds = getLocalBounds();
    const int margin = juce::roundToInt (baseMargin * Constants::UI_SCALE);
    toolInfo.setBounds (margin, bounds.getY(), juce::jmax (0, bounds.getRight() - margin), bounds.getHeight());

    // The version label ends one margin short of the right edge. For example, a width of 500 at
    // scale 1 gives available 492 and a label width of 100, so the label spans x 392 to 492.
    const int available = juce::jmax (0, bounds.getWidth() - margin);
    const int versionWidth = juce::jmin (juce::roundToInt (baseVersionWidth * Constants::UI_SCALE), available);
    versionLabel.setBounds (bounds.getX() + available - versionWidth, bounds.getY(), versionWidth, bounds.getHeight());
}

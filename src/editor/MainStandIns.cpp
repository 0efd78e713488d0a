/*
 * Draws placeholders for the parts of the main panel. Plain panels get a named rounded outline in
 * an accent colour. The wave view paints black with a centre line, and the source panel sizes an
 * empty display area and outlines its pages. The map shows a title and a close button on an LCD
 * background. Every size comes from fractions of the component's own width or height through
 * scaledPart, so the layout follows whatever bounds the main panel gives. The wave view keeps a
 * pointer to the source params it was last given and repaints on each setSourceParams or
 * renderImage call.
 */
#include "editor/MainStandIns.h"

#include "shared/Constants.h"

namespace
{
// Rounds to the nearest pixel: 0.287 of a 1000-wide panel gives 287.
int scaledPart (float fraction, int length)
{
    return juce::roundToInt (fraction * (float) length);
}

void drawNamedOutline (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& name, juce::Colour accent)
{
    // The 1.5 inset keeps the 1-pixel stroke inside the area rather than clipped at its edge.
    const auto box = area.toFloat().reduced (1.5f);
    g.setColour (accent.withAlpha (0.35f));
    g.drawRoundedRectangle (box, 4.0f * Constants::UI_SCALE, 1.0f);
    g.setColour (accent.withAlpha (0.55f));
    g.setFont (Constants::LCD_LABEL_FONT);
    // The final true lets a name too wide for the area end in an ellipsis.
    g.drawText (name, area, juce::Justification::centred, true);
}
} // namespace

//==============================================================================
StandInPanel::StandInPanel (const juce::String& name, juce::Colour colour)
    : juce::Component (name), accent (colour)
{
    // Neither the outline nor any child takes clicks, so they reach whatever lies beneath.
    setInterceptsMouseClicks (false, false);
}

void StandInPanel::paint (juce::Graphics& g)
{
    drawNamedOutline (g, getLocalBounds(), getName(), accent);
}

FilterPanelStandIn::FilterPanelStandIn (Params&, int filter)
    : StandInPanel (filter == 0 ? "Filter A" : "Filter B", Constants::NEUTRAL_COLOR)
{
}

GlobalPanelStandIn::GlobalPanelStandIn (Params&)
    : StandInPanel ("Global", Constants::NEUTRAL_COLOR)
{
}

ZavrinPanelStandIn::ZavrinPanelStandIn (Params&)
    : StandInPanel ("Zavrin", Constants::NEUTRAL_COLOR)
{
}

ModulationPanelStandIn::ModulationPanelStandIn (Params&)
    : StandInPanel ("Modulation", Constants::NEUTRAL_COLOR)
{
}

//==============================================================================
WaveViewStandIn::WaveViewStandIn (SourceParams& sourceParams)
    : juce::Component ("Wave view"), source (&sourceParams)
{
    // paint fills every pixel black, so nothing behind the view needs painting.
    setOpaque (true);
}

void WaveViewStandIn::setSourceParams (SourceParams& sourceParams)
{
    source = &sourceParams;
    repaint();
}

void WaveViewStandIn::renderImage()
{
    repaint();
}

void WaveViewStandIn::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    const float y = 0.5f * (float) getHeight();
    g.setColour (Constants::WAVE_A_COLOR.withAlpha (0.6f));
    g.drawLine (0.0f, y, (float) getWidth(), y, Constants::WAVE_THICKNESS);
}

//==============================================================================
SourcePanelStandIn::SourcePanelStandIn (Params&, int sourceIndex, juce::Component&)
    : juce::Component (sourceIndex == 0 ? "Source I" : "Source II"), source (sourceIndex)
{
    // The panel passes clicks through itself but lets its children take them; the display area
    // below takes none.
    setInterceptsMouseClicks (false, true);
    waveDisplayArea.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (waveDisplayArea);
}

void SourcePanelStandIn::resized()
{
    const int w = getWidth(), h = getHeight();
    const int cw = scaledPart (0.287f, w);
    const int rh = scaledPart (0.242f, h);
    // Centres the display area, a little left and below the middle: with w = 1000 and h = 800, cw
    // = 287 and rh = 194, giving x = 500 - 143 - 1 = 356 and y = 400 + 8 - 97 = 311.
    waveDisplayArea.setBounds (w / 2 - cw / 2 - scaledPart (0.001f, w), h / 2 + scaledPart (0.01f, h) - rh / 2, cw, rh);
}

void SourcePanelStandIn::paint (juce::Graphics& g)
{
    // The source's pages where the source panel will place them.
    const int w = getWidth(), h = getHeight();
    const auto p = [w] (float f) { return scaledPart (f, w); };
    const auto q = [h] (float f) { return scaledPart (f, h); };
    const int u = p (0.023f), top = q (0.038f), lw = p (0.144f), lh = q (0.181f);
    const int b = u + lw + p (0.012f), c = lw + p (0.043f), d = u + p (0.005f), e = p (0.23f), rh = q (0.242f);
    const int row2 = top + lh + q (0.026f);
    const int row3 = row2 + rh + q (0.023f);

    const auto accent = source == 0 ? Constants::SOURCE_I_COLOR : Constants::SOURCE_II_COLOR;
    const std::pair<const char*, juce::Rectangle<int>> pages[] = {
        { "General", { u, top, lw, lh } },
        { "Simulation", { b + p (0.001f), top, c, lh } },
        { "Values", { d, row2, e, rh } },
        { "Save", { w - u - e, row2, e, rh } },
        { "Settings", { d, row3, e, rh + q (0.002f) } },
        { "Reinit", { u, q (0.781f), lw, lh - q (0.009f) } },
        { "Mix", { b, q (0.781f), c, lh - q (0.009f) } },
    };
    // Each outline is named after the panel and its page, as in "Source I Values".
    for (const auto& [name, area] : pages)
        drawNamedOutline (g, area, getName() + " " + name, accent);
}

//==============================================================================
ModMapStandIn::ModMapStandIn (Params&)
{
    addAndMakeVisible (title);
    // The title reads "None Selected" until setSelectedDestination sets it.
    title.setup ("None Selected", Constants::LCD_LABEL_FONT, Constants::LCD_LABEL_COLOR, juce::Justification::centred);
    addAndMakeVisible (closeButton);
    closeButton.setup ("X", "Hides the modulation map window", Constants::NEUTRAL_COLOR);
    closeButton.onClick = [this]
    {
        // Calling an empty std::function throws, so the button does nothing until onClose is set.
        if (onClose)
            onClose();
    };
}

void ModMapStandIn::setSelectedDestination (DestinationType destination)
{
    selectedDestination = destination;
    // Indices above destNone are clamped to destNone's entry in DestinationTypeValues.
    title.setText (Constants::DestinationTypeValues[juce::jmin ((int) destination, (int) destNone)], juce::dontSendNotification);
}

void ModMapStandIn::paint (juce::Graphics& g)
{
    drawLCDBackground (g, getLocalBounds().toFloat(), Constants::LCD_TINT, LcdGlow::map, true);
}

void ModMapStandIn::resized()
{
    const float s = Constants::UI_SCALE;
    auto area = getLocalBounds();
    // Each jmin keeps a slice within the remaining height, so small bounds give zero-height rows
    // rather than negative ones.
    area.removeFromTop (juce::jmin (juce::roundToInt (10.0f * s), area.getHeight()));
    const auto row = area.removeFromTop (juce::jmin (Constants::LCD_BOX_HEIGHT, area.getHeight()));
    title.setBounds (row);
    const int cx = juce::jmin (juce::roundToInt (13.0f * s), row.getWidth());
    // At scale 1 in a 100-wide row, the button spans x 13 to 33 from the row's left edge; a
    // narrower row shrinks its width.
    closeButton.setBounds (row.getX() + cx, row.getY(), juce::jmin (juce::roundToInt (20.0f * s), row.getWidth() - cx), row.getHeight());
}

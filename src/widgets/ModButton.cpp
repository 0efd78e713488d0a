/*
 * Implements the modulation button. Each instance joins the process-wide s_all list and its
 * ModulatorParams' routes listeners on construction and leaves both on destruction. setup binds a
 * destination and the look, and routesRebuilt lights the rim from hasAnyModFor. A click calls
 * displayModSettings, then walks s_all and calls onGlobalPress on every button sharing the same
 * ModulatorParams. Selection and rim state live only in the look's flags, which
 * drawButtonBackground reads.
 */
#include "widgets/ModButton.h"

#include "shared/Constants.h"

#include <cmath>

// Raw pointers, used only on the message thread; each button adds itself when constructed and
// removes itself when destroyed.
juce::Array<ModButton*> ModButton::s_all;

ModButton::ModButton (ModulatorParams& params) : modulatorParams (params)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // The selection is the look's flag, never the button's toggle state.
    setClickingTogglesState (false);
    // The click fires on mouse down rather than on release.
    setTriggeredOnMouseDown (true);
    s_all.add (this);
    modulatorParams.routesListeners.add (this);
}

ModButton::~ModButton()
{
    JUCE_ASSERT_MESSAGE_THREAD
    setLookAndFeel (nullptr);
    // Out of both lists before anything else goes: a routes update posted earlier then
    // finds no listener, and no click walks onto a dead button.
    modulatorParams.routesListeners.remove (this);
    s_all.removeFirstMatchingValue (this);
}

void ModButton::setup (DestinationType type, int offset, juce::Colour colour)
{
    setButtonText ({});
    setTooltip ("Selects this parameter's modulation amount settings");
    setLookAndFeel (&lnf);
    lnf.accent = colour;
    // The destination is type plus offset as numbers, narrowed through uint8_t: a type of value 10
    // with offset 2 gives destination value 12.
    destination = static_cast<DestinationType> ((std::uint8_t) ((int) type + offset));
    // Reads the current routes at once, so the rim is right before any later rebuild notice
    // arrives.
    routesRebuilt();
    onClick = [this] { handleClick(); };
}

void ModButton::setupForSource (DestinationType sourceIDestination, int source, juce::Colour colour)
{
    // Offset 0, because sourceDestination already yields the complete destination.
    setup (sourceDestination (source, sourceIDestination), 0, colour);
}

void ModButton::onGlobalPress (bool isThis)
{
    if (isThis)
    {
        // The clicked button toggles, so a second click on a selected button clears it; other
        // buttons repaint only if they were selected.
        lnf.selected = ! lnf.selected;
        repaint();
    }
    else if (lnf.selected)
    {
        lnf.selected = false;
        repaint();
    }
}

void ModButton::deselectAll (const ModulatorParams& params)
{
    JUCE_ASSERT_MESSAGE_THREAD
    for (int i = 0; i < s_all.size(); ++i)
        if (auto* button = s_all[i]; button != nullptr && &button->modulatorParams == &params)
            button->onGlobalPress (false);
}

void ModButton::routesRebuilt()
{
    // Repaints only when the flag changes, so a rebuild costs nothing for buttons whose state
    // stays the same.
    const bool modulated = modulatorParams.hasAnyModFor (destination);
    if (modulated != lnf.modulated)
    {
        lnf.modulated = modulated;
        repaint();
    }
}

void ModButton::handleClick()
{
    // If this button is deleted during displayModSettings, the SafePointer reads null and the
    // method returns before touching any member.
    juce::Component::SafePointer<ModButton> self (this);
    // The main panel opens, switches or closes the map inside this call.
    modulatorParams.displayModSettings (destination, true);
    if (self == nullptr)
        return;

    // Only the buttons of this editor: another plug-in instance in the same process keeps
    // its own selection. Indexing copes with buttons leaving the list meanwhile.
    for (int i = 0; i < s_all.size(); ++i)
        if (auto* button = s_all[i]; button != nullptr && &button->modulatorParams == &modulatorParams)
            button->onGlobalPress (button == this);
}

//==============================================================================
void ModButton::LNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const float inset = circleInset * Constants::UI_SCALE;
    // An empty area, or a diameter of 2 pixels or less, draws nothing.
    const auto area = button.getLocalBounds().toFloat().reduced (inset);
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
    const float d = juce::jmin (area.getWidth(), area.getHeight());
    if (d <= 2.0f)
        return;

    // The disc is the largest circle centred in the area; clip keeps the fills and the glyph
    // inside it.
    const auto circle = juce::Rectangle<float> (d, d).withCentre (area.getCentre());
    const float left = circle.getX(), top = circle.getY();
    juce::Path clip;
    clip.addEllipse (circle);

    // Darkens a disc from the given alpha at its top to clear at its bottom.
    const auto shade = [&] (juce::Rectangle<float> disc, float alpha) {
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (alpha), disc.getCentreX(), disc.getY(),
                                                 juce::Colours::black.withAlpha (0.0f), disc.getCentreX(),
                                                 disc.getBottom(), false));
        g.fillEllipse (disc);
    };

    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (clip);

        g.setGradientFill (juce::ColourGradient (discTopColour.withAlpha (0.98f), left, top,
                                                 discBottomColour.withAlpha (0.98f), left, top + d, false));
        g.fillEllipse (circle);

        // The inner shade is inset by 4% of the diameter: d = 24 gives 0.96 pixels.
        const float a = 0.04f * d;
        shade (circle.reduced (a), shadeAlpha);

        if (selected)
        {
            // With rimWidth 1 the selection disc lies 1.4 pixels inside the circle; its gradient
            // runs from the accent darkened 25% at the top to the plain accent at the bottom.
            const float m = 0.5f * rimWidth + 0.9f;
            const auto selection = circle.reduced (m);
            g.setGradientFill (juce::ColourGradient (accent.darker (0.25f).withAlpha (0.98f), selection.getX(),
                                                     selection.getY(), accent.withAlpha (0.98f), selection.getX(),
                                                     selection.getBottom(), false));
            g.fillEllipse (selection);
            shade (selection.reduced (0.035f * d), 0.3f * shadeAlpha);
        }
    }

    // The rim is drawn after the clipped fills so it sits on top: accent while modulated, faint
    // black otherwise.
    g.setColour (modulated ? accent.withAlpha (0.98f) : juce::Colours::black.withAlpha (0.35f));
    g.drawEllipse (circle.reduced (1.0f), rimStroke);

    // Clips again for the glyph, until the method returns.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (clip);

    // One sine period across the middle of the disc, rising first.
    constexpr int glyphSteps = 72;
    // The glyph fills the middle 48% of the disc; y falls as the sine rises, so on screen the
    // curve goes up first. With d = 24: margin 6.24, q 11.52, peak 0.45 x q ≈ 5.2 pixels from the
    // midline.
    const float margin = 0.26f * d;
    const float q = juce::jmax (0.0f, d - 2.0f * margin);
    const float x0 = left + margin, y0 = top + margin;
    juce::Path glyph;
    glyph.startNewSubPath (x0, y0 + 0.5f * q);
    for (int i = 1; i <= glyphSteps; ++i)
    {
        const float u = (float) i / (float) glyphSteps;
        glyph.lineTo (x0 + u * q, y0 + (0.5f - 0.45f * std::sin (juce::MathConstants<float>::twoPi * u)) * q);
    }
    // Black on a selected, accent-filled disc; accent on the grey disc otherwise.
    g.setColour (selected ? juce::Colours::black.withAlpha (0.92f) : accent.withAlpha (0.88f));
    // The stroke width grows with the diameter, capped at 3.6: d = 24 gives 24 / 48 x 2.2 = 1.1.
    g.strokePath (glyph, juce::PathStrokeType (juce::jmin (d / 48.0f * glyphStrokeFactor, 3.6f),
                                               juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void ModButton::LNF::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
    // The button carries no text.
}

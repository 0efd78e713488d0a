#include "editor/WarningNotice.h"

#include "shared/Constants.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float titleFontHeight = 17.0f;
constexpr float messageFontHeight = 14.0f;
// A message too long for the free area is drawn smaller, down to this, rather than cut.
constexpr float smallestMessageFontHeight = 10.0f;
constexpr float fontHeightStep = 1.0f;
constexpr int preferredWidth = 520;
constexpr int margin = 16;
constexpr int titleHeight = 26;
constexpr int gapAfterTitle = 4;
constexpr int gapBeforeButton = 8;
constexpr int buttonWidth = 80;
constexpr int buttonHeight = 28;
constexpr float cornerSize = 6.0f;
constexpr float outlineThickness = 2.0f;

bool sameWarning (const PresetManager::Warning& a, const PresetManager::Warning& b)
{
    return a.title == b.title && a.message == b.message;
}
} // namespace

WarningNotice::WarningNotice()
{
    title.setFont (juce::Font (titleFontHeight, juce::Font::bold));
    title.setJustificationType (juce::Justification::centredLeft);
    title.setColour (juce::Label::textColourId, juce::Colours::white);
    title.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);

    okButton.onClick = [this] { showNext(); };
    addAndMakeVisible (okButton);
    setVisible (false);
}

void WarningNotice::add (const std::vector<PresetManager::Warning>& warnings)
{
    for (const auto& warning : warnings)
    {
        const bool onShow = isVisible() && sameWarning ({ title.getText(), message }, warning);
        const bool queued = std::any_of (waiting.begin(), waiting.end(),
                                         [&] (const auto& w) { return sameWarning (w, warning); });
        if (! onShow && ! queued)
            waiting.push_back (warning);
    }

    if (! isVisible())
        showNext();
}

void WarningNotice::showNext()
{
    if (waiting.empty())
    {
        title.setText ({}, juce::dontSendNotification);
        message.clear();
        setVisible (false);
        return;
    }

    title.setText (waiting.front().title, juce::dontSendNotification);
    message = waiting.front().message;
    waiting.pop_front();
    updateBounds();
    setVisible (true);
    toFront (false);
    repaint();
}

void WarningNotice::placeWithin (juce::Rectangle<int> area)
{
    allowedArea = area;
    updateBounds();
}

juce::GlyphArrangement WarningNotice::layOutMessage (float width) const
{
    // Breaks between words, and inside a word (a path) too long for a line.
    juce::GlyphArrangement glyphs;
    const juce::Font font (messageFontSize);
    glyphs.addJustifiedText (font, message, 0.0f, font.getAscent(), width, juce::Justification::left);
    return glyphs;
}

void WarningNotice::updateBounds()
{
    const int width = juce::jmin (preferredWidth, allowedArea.getWidth());
    const auto heightFor = [&] {
        const auto text = layOutMessage ((float) (width - 2 * margin)).getBoundingBox (0, -1, true);
        const int textHeight = (int) std::ceil (juce::jmax (text.getBottom(), messageFontSize));
        return 2 * margin + titleHeight + gapAfterTitle + textHeight + gapBeforeButton + buttonHeight;
    };

    messageFontSize = messageFontHeight;
    int wanted = heightFor();
    while (wanted > allowedArea.getHeight() && messageFontSize > smallestMessageFontHeight)
    {
        messageFontSize -= fontHeightStep;
        wanted = heightFor();
    }

    setBounds (allowedArea.withSizeKeepingCentre (width, allowedArea.getHeight())
                   .withHeight (juce::jmin (wanted, allowedArea.getHeight())));
}

void WarningNotice::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (outlineThickness * 0.5f);
    g.setColour (Constants::BG_COLOR.darker (0.6f).withAlpha (0.96f));
    g.fillRoundedRectangle (area, cornerSize);
    g.setColour (juce::Colours::orange);
    g.drawRoundedRectangle (area, cornerSize, outlineThickness);

    g.setColour (juce::Colours::white);
    auto glyphs = layOutMessage ((float) messageArea.getWidth());
    glyphs.moveRangeOfGlyphs (0, -1, (float) messageArea.getX(), (float) messageArea.getY());
    g.saveState();
    g.reduceClipRegion (messageArea);
    glyphs.draw (g);
    g.restoreState();
}

void WarningNotice::resized()
{
    auto area = getLocalBounds().reduced (margin);
    title.setBounds (area.removeFromTop (titleHeight));
    area.removeFromTop (gapAfterTitle);
    okButton.setBounds (area.removeFromBottom (buttonHeight).removeFromRight (buttonWidth));
    area.removeFromBottom (gapBeforeButton);
    messageArea = area;
}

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

    message.setColour (juce::AlertWindow::textColourId, juce::Colours::white);
    addAndMakeVisible (message);

    okButton.onClick = [this] { showNext(); };
    addAndMakeVisible (okButton);
    setVisible (false);
}

void WarningNotice::add (const std::vector<PresetManager::Warning>& warnings)
{
    for (const auto& warning : warnings)
    {
        const bool onShow = isVisible() && sameWarning ({ title.getText(), message.getText() }, warning);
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
        message.setText ({});
        setVisible (false);
        return;
    }

    title.setText (waiting.front().title, juce::dontSendNotification);
    message.setText (waiting.front().message);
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

void WarningNotice::updateBounds()
{
    const int width = juce::jmin (preferredWidth, allowedArea.getWidth());
    const auto heightAt = [&] (float fontHeight) {
        message.setFontAndWidth (juce::Font (fontHeight), width - 2 * margin);
        return 2 * margin + titleHeight + gapAfterTitle + message.getHeight() + gapBeforeButton + buttonHeight;
    };

    float fontHeight = messageFontHeight;
    int wanted = heightAt (fontHeight);
    while (wanted > allowedArea.getHeight() && fontHeight > smallestMessageFontHeight)
    {
        fontHeight -= fontHeightStep;
        wanted = heightAt (fontHeight);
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
}

void WarningNotice::resized()
{
    auto area = getLocalBounds().reduced (margin);
    title.setBounds (area.removeFromTop (titleHeight));
    area.removeFromTop (gapAfterTitle);
    okButton.setBounds (area.removeFromBottom (buttonHeight).removeFromRight (buttonWidth));
    area.removeFromBottom (gapBeforeButton);
    messageArea = area;
    // Lines the area has no room for, at the smallest font, are cut at its bottom.
    const int linesHeight = message.heightOfLines (message.getLines().size());
    message.setBounds (messageArea.withHeight (juce::jmin (messageArea.getHeight(), linesHeight)));
}

#include "editor/WarningNotice.h"

#include "shared/Constants.h"

WarningNotice::WarningNotice()
{
    title.setFont (juce::Font (17.0f, juce::Font::bold));
    title.setJustificationType (juce::Justification::centredLeft);
    message.setFont (juce::Font (14.0f));
    message.setJustificationType (juce::Justification::topLeft);
    for (auto* label : { &title, &message })
    {
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    okButton.onClick = [this] { showNext(); };
    addAndMakeVisible (okButton);
    setVisible (false);
}

void WarningNotice::add (const std::vector<PresetManager::Warning>& warnings)
{
    waiting.insert (waiting.end(), warnings.begin(), warnings.end());
    if (! isVisible())
        showNext();
}

void WarningNotice::showNext()
{
    if (waiting.empty())
    {
        title.setText ({}, juce::dontSendNotification);
        message.setText ({}, juce::dontSendNotification);
        setVisible (false);
        return;
    }

    title.setText (waiting.front().title, juce::dontSendNotification);
    message.setText (waiting.front().message, juce::dontSendNotification);
    waiting.pop_front();
    setVisible (true);
    toFront (false);
}

void WarningNotice::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (Constants::BG_COLOR.darker (0.6f).withAlpha (0.96f));
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (juce::Colours::orange);
    g.drawRoundedRectangle (area, 6.0f, 2.0f);
}

void WarningNotice::resized()
{
    auto area = getLocalBounds().reduced (16);
    title.setBounds (area.removeFromTop (26));
    okButton.setBounds (area.removeFromBottom (28).removeFromRight (80));
    area.removeFromBottom (8);
    message.setBounds (area);
}

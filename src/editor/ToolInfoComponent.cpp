#include "editor/ToolInfoComponent.h"

#include "shared/Constants.h"

namespace
{
constexpr int pollIntervalMs = 35;
}

ToolInfoComponent::ToolInfoComponent()
{
    addAndMakeVisible (label);
    label.setup ("", Constants::LCD_LABEL_FONT, Constants::LCD_LABEL_COLOR, juce::Justification::centredLeft);
    startTimer (pollIntervalMs);
}

ToolInfoComponent::~ToolInfoComponent()
{
    stopTimer();
}

void ToolInfoComponent::resized()
{
    label.setBounds (getLocalBounds());
}

void ToolInfoComponent::showNotice (const juce::String& text)
{
    notice = text;
    noticeShownAt = juce::Time::getMillisecondCounter();
    noticeHoldMs = (juce::uint32) juce::jmax (noticeMs, text.length() * readingMsPerCharacter);
    label.setText (notice, juce::dontSendNotification);
}

void ToolInfoComponent::timerCallback()
{
    if (notice.isNotEmpty())
    {
        if (juce::Time::getMillisecondCounter() - noticeShownAt < noticeHoldMs)
            return;
        notice.clear();
    }
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    // Only what lies in this window: another editor open in the process has a help line of its own.
    const bool inThisWindow = under != nullptr && under->getTopLevelComponent() == getTopLevelComponent();
    label.setText (inThisWindow ? getTooltipAndValueFor (*under) : juce::String(), juce::dontSendNotification);
}

juce::String ToolInfoComponent::getTooltipAndValueFor (juce::Component& component)
{
    juce::String tooltip;
    juce::Slider* slider = nullptr;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (slider == nullptr)
            slider = dynamic_cast<juce::Slider*> (c);
        if (tooltip.isEmpty())
            if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
                tooltip = client->getTooltip();
        if (tooltip.isNotEmpty() && slider != nullptr)
            break;
    }

    if (tooltip.isEmpty())
        return {};
    if (slider == nullptr)
        return tooltip;
    return tooltip + " : " + slider->getTextFromValue (slider->getValue());
}

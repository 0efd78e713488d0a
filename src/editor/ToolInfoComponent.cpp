/*
 * Polls the component under the mouse in this window and shows its help text and slider value,
 * unless a notice still holds the label. Window-wide mouse events, hooked by watchWindow as the
 * parent hierarchy changes, only set a flag that the timer reads and clears.
 */
#include "editor/ToolInfoComponent.h"

#include "shared/Constants.h"

namespace
{
constexpr int pollIntervalMs = 35;
// With the mouse still and the text unchanged for a second the line looks less often: an
// idle editor then costs few wake-ups, and a move shows within a tenth of a second.
constexpr int restingPollMs = 100;
// 1000 / 35 is 28 in integer steps, so resting begins after 28 quiet polls, about 980 ms.
constexpr int pollsBeforeResting = 1000 / pollIntervalMs;
} // namespace

ToolInfoComponent::ToolInfoComponent()
{
    addAndMakeVisible (label);
    label.setup ("", Constants::LCD_LABEL_FONT, Constants::LCD_LABEL_COLOR, juce::Justification::centredLeft);
    startTimer (pollIntervalMs);
}

ToolInfoComponent::~ToolInfoComponent()
{
    // Drop the window's mouse listener first, so the window keeps no pointer to this component
    // once it is gone.
    watchWindow (nullptr);
    stopTimer();
}

void ToolInfoComponent::parentHierarchyChanged()
{
    watchWindow (getParentComponent() != nullptr ? getTopLevelComponent() : nullptr);
}

void ToolInfoComponent::watchWindow (juce::Component* window)
{
    if (window == watchedWindow.getComponent())
        return;
    if (watchedWindow != nullptr)
        watchedWindow->removeMouseListener (this);
    watchedWindow = window;
    // true: events from every component nested in the window reach this one too.
    if (window != nullptr)
        window->addMouseListener (this, true);
}

void ToolInfoComponent::mouseMove (const juce::MouseEvent&)
{
    mouseMoved = true;
}

void ToolInfoComponent::mouseDrag (const juce::MouseEvent&)
{
    mouseMoved = true;
}

void ToolInfoComponent::mouseEnter (const juce::MouseEvent&)
{
    mouseMoved = true;
}

void ToolInfoComponent::mouseExit (const juce::MouseEvent&)
{
    mouseMoved = true;
}

void ToolInfoComponent::resized()
{
    label.setBounds (getLocalBounds());
}

void ToolInfoComponent::showNotice (const juce::String& text)
{
    notice = text;
    noticeShownAt = juce::Time::getMillisecondCounter();
    // The hold is the longer of the fixed time and the reading time: 100 characters give 8000 ms,
    // 20 give 6000 ms.
    noticeHoldMs = (juce::uint32) juce::jmax (noticeMs, text.length() * readingMsPerCharacter);
    label.setText (notice, juce::dontSendNotification);
}

void ToolInfoComponent::timerCallback()
{
    if (notice.isNotEmpty())
    {
        // Unsigned subtraction keeps the elapsed time right across a wrap of the millisecond
        // counter.
        if (juce::Time::getMillisecondCounter() - noticeShownAt < noticeHoldMs)
            return;
        notice.clear();
    }
    const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
    auto* under = mouse.getComponentUnderMouse();
    // Only what lies in this window: another editor open in the process has a help line of its own.
    const bool inThisWindow = under != nullptr && under->getTopLevelComponent() == getTopLevelComponent();
    const auto text = inThisWindow ? getTooltipAndValueFor (*under) : juce::String();
    // A mouse move counts as a change even when the text stays the same, so the fast interval
    // comes back at once.
    const bool changed = text != label.getText() || mouseMoved;
    label.setText (text, juce::dontSendNotification);

    mouseMoved = false;
    pollsUnchanged = changed ? 0 : pollsUnchanged + 1;
    const int interval = pollsUnchanged >= pollsBeforeResting ? restingPollMs : pollIntervalMs;
    if (getTimerInterval() != interval)
        startTimer (interval);
}

juce::String ToolInfoComponent::getTooltipAndValueFor (juce::Component& component)
{
    juce::String tooltip;
    juce::Slider* slider = nullptr;
    // Walks up from the component itself, keeping the first slider and the first non-empty
    // tooltip, and stops once both are found.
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

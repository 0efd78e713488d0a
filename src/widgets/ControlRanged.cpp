#include "widgets/ControlRanged.h"

#include <cmath>

template <typename T>
ControlRanged<T>::~ControlRanged()
{
    // The attachment goes first, so that no parameter change reaches a half-destroyed slider.
    attachment.reset();
}

template <typename T>
void ControlRanged<T>::linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID)
{
    // The old binding goes before anything moves the slider: the new attachment sets the
    // slider to its own parameter's value, which the old one would copy into the old parameter.
    attachment.reset();

    param = apvts.getParameter (paramID);
    isChoice = false;
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param))
    {
        setRange (0.0, (double) (choice->choices.size() - 1), 1.0);
        setNumDecimalPlacesToDisplay (0);
        isChoice = true;
    }

    if (param != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (apvts, paramID, *this);
}

template <typename T>
void ControlRanged<T>::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! isChoice)
    {
        juce::Slider::mouseWheelMove (event, wheel);
        return;
    }

    if (event.eventTime == lastWheelTime)
        return;
    lastWheelTime = event.eventTime;

    constexpr float deadZone = 1.0e-6f;
    if (std::abs (wheel.deltaY) <= deadZone)
        return;

    const double step = wheel.deltaY > 0.0f ? 1.0 : -1.0;
    const double next = juce::jlimit (getMinimum(), getMaximum(), getValue() + step);

    // A gesture around the step, as a drag has: hosts record it and undo groups it alone.
    const juce::Slider::ScopedDragNotification gesture (*this);
    setValue (next, juce::sendNotificationSync);
}

template class ControlRanged<float>;
template class ControlRanged<int>;

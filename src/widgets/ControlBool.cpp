#include "widgets/ControlBool.h"

ControlBool::ControlBool()
{
    setClickingTogglesState (true);
}

ControlBool::~ControlBool()
{
    attachment.reset();
}

void ControlBool::linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID)
{
    // As for ControlRanged: the old binding must not see the new parameter's value.
    attachment.reset();

    param = apvts.getParameter (paramID);
    if (param != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (apvts, paramID, *this);
}

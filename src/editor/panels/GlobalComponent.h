#pragma once

#include "widgets/ControlKnob.h"
#include "widgets/ControlBox.h"

class Params;

// Stereo spread, drive and portamento: the settings that act on the whole voice mix.
class GlobalComponent : public juce::Component
{
public:
    explicit GlobalComponent (Params& params);
    ~GlobalComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    ControlKnob<float>& getSpreadKnob() noexcept { return spreadKnob; }
    ControlKnob<float>& getDriveKnob() noexcept { return driveKnob; }
    ControlBox<float>& getPortamentoBox() noexcept { return portamentoBox; }

private:
    Params* params;
    ControlKnob<float> spreadKnob;
    ControlKnob<float> driveKnob;
    ControlBox<float> portamentoBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalComponent)
};

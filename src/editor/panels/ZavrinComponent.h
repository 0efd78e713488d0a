#pragma once

#include "widgets/ControlRadio.h"
#include "widgets/ControlSlider.h"
#include "widgets/ControlToggle.h"
#include "widgets/MessageThreadValue.h"
#include "widgets/ModButton.h"

#include <functional>

class Params;

// How to add a control: see the note in editor/panels/GlobalComponent.h.

// The coupling of the two sources: the Zavrin mode and the controls of the chosen mode
// (angle and continuous switch for Beam, the two cross amounts for Cross). The mode's
// controls start hidden; the mode parameter's callback shows them, first when the editor
// becomes visible.
class ZavrinComponent : public juce::Component
{
public:
    enum class Mode
    {
        off = 0,
        beam,
        cross
    };

    explicit ZavrinComponent (Params& params);
    ~ZavrinComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    ControlRadio& getModeRadio() noexcept { return modeRadio; }
    ControlToggle& getContinuousToggle() noexcept { return continuousToggle; }
    ControlSlider<float>& getAngleSlider() noexcept { return angleSlider; }
    ControlSlider<float>& getAbSlider() noexcept { return abSlider; }
    ControlSlider<float>& getBaSlider() noexcept { return baSlider; }
    ModButton& getAngleModButton() noexcept { return angleModButton; }
    ModButton& getAbModButton() noexcept { return abModButton; }
    ModButton& getBaModButton() noexcept { return baModButton; }

private:
    void showControlsOf (int mode);
    void setupRow (ControlLabel& rowLabel, const juce::String& labelText, ControlSlider<float>& slider,
                   const juce::RangedAudioParameter* parameter, const juce::String& sliderText,
                   const juce::String& tooltip, ModButton& modButton, DestinationType destination);

    std::function<void()> modeCallbackRemover;
    Params* params;
    ControlRadio modeRadio;
    ControlToggle continuousToggle;
    ControlLabel angleLabel;
    ControlSlider<float> angleSlider;
    ModButton angleModButton;
    ControlLabel abLabel;
    ControlSlider<float> abSlider;
    ModButton abModButton;
    ControlLabel baLabel;
    ControlSlider<float> baSlider;
    ModButton baModButton;
    MessageThreadValue<int> modeUpdate { [this] (int mode) { showControlsOf (mode); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZavrinComponent)
};

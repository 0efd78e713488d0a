#pragma once

#include "ValueControlsProcessor.h"
#include "widgets/Knob.h"
#include "widgets/LinearSlider.h"
#include "widgets/NumberBoxes.h"
#include "widgets/Selectors.h"

// The gallery rows of the value controls: number boxes, knobs, linear sliders and selectors,
// each bound to a parameter of its own processor, the LCD-styled ones over an LCD
// background. It lays itself out at the current UI scale.
class ValueControlsGallery : public juce::Component
{
public:
    ValueControlsGallery();

    // The size the rows want at the current UI scale.
    juce::Rectangle<int> getIdealBounds() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    ValueControlsProcessor processor;

private:
    juce::Rectangle<int> lcdArea() const;

    ControlBox<float> levelBox;
    ControlBox<int> stepsBox;
    ControlBox<float> bareBox;
    LCDBox<float> lcdLevelBox;
    LCDBox<float> lcdBalanceBox;
    LCDBox<float> lcdBareBox;

    ControlKnob<float> amountKnob;
    ControlKnob<float> balanceKnob;
    ControlKnob<int> stepsKnob;

    ControlSlider<float> amountSlider;
    ControlSlider<float> balanceSlider;
    ControlSlider<float> amountVertical;
    ControlSlider<float> balanceVertical;

    ControlSelector shapeSelector;
    ControlSelector lfoSelector;
    LCDSelector lcdShapeSelector;
    LCDSelector lcdParticleSelector;
    LCDSelector lcdHiddenSelector;
};

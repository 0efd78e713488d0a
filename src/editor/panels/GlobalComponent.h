#pragma once

#include "widgets/ControlBox.h"
#include "widgets/ControlKnob.h"

class Params;

// How to add a control (a knob, box, slider, switch, radio or selector) to a panel or page.
// The other panels, the header and the source pages point here.
//  1. The parameter: a pointer field in its block (SynthParams.h for the global ones,
//     SourceParams.h or SourceUIParams.h per source, FilterParams.h, ModLFOParams.h,
//     ModEnvParams.h) and its `b.add (field, "stem_", "Name ", ...)` in the block's layout
//     (SynthParams::makeLayout, SourceParams::addSoundParameters in
//     SourceParamsLayout.cpp, SourceUIParams::addParameters, ...). The identifier is the
//     stem plus the block's suffix ("I", "A", "1"...): hosts and every stored state know the
//     parameter by it, so it never changes once released. Its value text comes from
//     params/ValueTexts.h; a choice parameter gets its StringArray beside the block's other
//     choice lists. Update the comments that count the block's parameters.
//  2. Its first value: add the field to the push list (pushCurrentValues) of the block's
//     initializeParameters(), in host order (ParameterLayoutTest checks the order).
//  3. What it does: the engine follows it in processor/SynthParameterBinding.cpp
//     (follow / bind in Synth::register...Callbacks); the display copies of SourceParams
//     subscribe in registerDisplayCallbacks when the wave view shows its effect. A callback
//     may run on the audio thread: it allocates nothing and never waits.
//  4. State: the host state and presets store it by identifier with no further code. Add
//     its default as a PARAM line to resources/Init.xml; states and presets saved before it
//     existed lack it, and loading them leaves its current value.
//  5. The control: a member of the panel (ControlKnob<float>, ControlBox<float>,
//     ControlSlider<float>, ControlButton, ControlToggle, ControlRadio, ControlSelector, or
//     the LCD forms), in the constructor addAndMakeVisible (or addChildComponent while
//     hidden), `setup` with its caption, accent and help text "(Name) What it does" (the
//     footer's help line shows it), and `linkAndAttach (apvts, parameterIdOf
//     (block.field_))`: never a spelled identifier. Source pages use the PageControls
//     helpers, which take the parameter. Place it in resized() from the panel's size and
//     Constants (ControlSizes for a control's natural size); add a getter for the tests.
//  6. Visibility that follows another parameter: subscribe with addCallback on a
//     multi-subscriber parameter, keep the remover, and hand the value over through a
//     MessageThreadValue (see ZavrinComponent): the callback may come from the audio thread.
//  7. Modulation: give it a destination in params/ModulationTypes.h (numbers are stored in
//     presets: add, never renumber) with its name at the same index of
//     DestinationTypeValues (shared/ValueLists.cpp), let the module that applies it read
//     the destination (processor/), and put a ModButton beside the control with
//     `setup (destination, offset, accent)`.
//  8. Tests: tests/support/ExpectedParameters.h (host order, kind, range, default, texts)
//     for ParameterLayoutTest and the LV2 host tests; PluginStateTest checks that Init.xml
//     lists it; ParameterBindingTest for what the engine does; the panel's GUI test
//     (GlobalPanelsTest, SourcePagesTest, WavePagesTest, SimulationSavePanelsTest,
//     EndToEndPagesTest) for the binding and the layout. EditorBindings in
//     tests/gui/EditorTest.cpp fails while the parameter has no bound control anywhere in
//     the editor.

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

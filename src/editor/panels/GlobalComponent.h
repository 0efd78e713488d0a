#pragma once

#include "widgets/ControlBox.h"
#include "widgets/ControlKnob.h"

class Params;

// How to add a control (a knob, box, slider, switch, radio or selector) to a panel or page.
// The other panels, the header and the source pages point here. The steps in order, each
// with the test that fails while it is missing:
//  1. The parameter: a pointer field in its block (SynthParams.h for the global ones,
//     SourceParams.h or SourceUIParams.h per source, FilterParams.h, ModLFOParams.h,
//     ModEnvParams.h) and its `b.add (field, "stem_", "Name ", ...)` in the block's layout
//     (SynthParams::makeLayout, SourceParams::addSoundParameters in
//     SourceParamsLayout.cpp, SourceUIParams::addParameters, ...). The identifier is the
//     stem plus the block's suffix ("I", "A", "1"...): hosts and every stored state know the
//     parameter by it, so it never changes once released. Its place in the layout is its
//     place in host order: append it after the block's last parameter, so that the others
//     keep theirs ("editRevision" stays last). Its value text comes from
//     params/ValueTexts.h; a choice parameter gets its StringArray beside the block's other
//     choice lists. Update the comments that count the block's parameters. Then its row in
//     tests/support/ExpectedParameters.h at the same place in host order (kind, range,
//     default, texts, a probe value and what the callbacks receive for it).
//     Test: ParameterLayoutTest.EveryHostParameterMatchesItsDefinitionInHostOrder (and the
//     LV2 host tests) while the row is missing or elsewhere.
//  2. Its first value: add the field to the push list (pushCurrentValues) of the block's
//     initializeParameters(), in host order.
//     Test: ParameterLayoutTest.InitialisationPushesEveryCallbackInItsOrder.
//  3. What it does: the engine follows it in processor/SynthParameterBinding.cpp
//     (follow / bind in Synth::register...Callbacks); the display copies of SourceParams
//     subscribe in registerDisplayCallbacks when the wave view shows its effect. A callback
//     may run on the audio thread: it allocates nothing and never waits. No count to keep:
//     the lists of callbacks are sized from the layout.
//     Test: ParameterBindingTest.TheEngineFollowsEveryHostParameter (it leaves out the
//     sources' editing parameters, which only the editor and its tools read); add a case to
//     ParameterBindingTest for what the engine does with the value.
//  4. The default state: build, then run tools/make_init_state.py, which writes
//     resources/Init.xml from the built layout (quorvane_layout_dump): never edit Init.xml
//     by hand. A value other than the layout default goes into the script's OVERRIDES.
//     Test: PluginStateTest.TheDefaultStateListsEveryParameterAndTheFixedValues.
//  5. The factory presets: then run tools/make_factory_presets.py, which writes
//     resources/FactoryPresets.zip from the same layout and the new Init.xml, so that every
//     factory preset carries the parameter at its default. (States and user presets saved
//     before it existed lack it; loading them leaves its current value.)
//     Test: FactoryLibraryTest.EveryPresetIsACompleteStateThatLoads.
//  6. The control: a member of the panel (ControlKnob<float>, ControlBox<float>,
//     ControlSlider<float>, ControlButton, ControlToggle, ControlRadio, ControlSelector, or
//     the LCD forms), in the constructor addAndMakeVisible (or addChildComponent while
//     hidden), `setup` with its caption, accent and help text "(Name) What it does" (the
//     footer's help line shows it), and `linkAndAttach (apvts, parameterIdOf
//     (block.field_))`: never a spelled identifier. Source pages use the PageControls
//     helpers, which take the parameter. Place it in resized() from the panel's size and
//     Constants (ControlSizes for a control's natural size), clear of its neighbours and
//     their captions; add a getter for the tests.
//     Test: EditorTest's EditorBindings.EveryHostParameterHasABoundControlWithAHelpText
//     (no bound control, or one without a help text); the panel's GUI test (GlobalPanelsTest,
//     SourcePagesTest, WavePagesTest, SimulationSavePanelsTest) for the layout, and a row
//     of EndToEndPagesTest for the gesture that moves it and the note that follows.
//  7. Visibility that follows another parameter: subscribe with addCallback on a
//     multi-subscriber parameter, keep the remover, and hand the value over through a
//     MessageThreadValue (see ZavrinComponent): the callback may come from the audio thread.
//     Test: the panel's GUI test, switching the other parameter.
//  8. Modulation: give it a destination in params/ModulationTypes.h after the last one
//     (numbers are stored in presets: add, never renumber) with its name at the same index
//     of DestinationTypeValues (shared/ValueLists.cpp). A destination works on 0..1: the
//     matrix adds its routes to the parameter's value on that scale and clamps the sum to
//     0..1, so the engine keeps the base as 0..1 (as SynthParameterBinding.cpp does for
//     transpose_) and maps the modulated value to its own units only after. Let the module
//     that applies it read the destination (processor/), and put a ModButton beside the
//     control with `setup (destination, offset, accent)`.
//     Tests: ModulationMatrixTest (a name for every destination), ModMapTest (the map's
//     title); add a case to ParameterBindingTest that a route moves it.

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

#pragma once

#include "widgets/ControlBox.h"
#include "widgets/ControlKnob.h"

class Params;

// How to add a control (a knob, box, slider, switch, radio or selector) to a panel or page.
// The other panels, the header and the source pages point here. The steps in order, each
// with the test that fails while it is missing. The examples call the new parameter
// "newKnob_"; use its own name.
//  1. The parameter: a field in its block (SynthParams.h for the global ones, SourceParams.h
//     or SourceUIParams.h per source, FilterParams.h, ModLFOParams.h, ModEnvParams.h),
//     declared as `ParameterSlot<CallbackParameterFloat<false, false>> newKnob_ {
//     "newKnob_" };` (the class and its callbacks: params/CallbackParameters.h), and its
//     `b.add (newKnob_, "newKnob_", "Name ", ...)` in the block's layout
//     (SynthParams::makeLayout, SourceParams::addSoundParameters in
//     SourceParamsLayout.cpp, SourceUIParams::addParameters, ...). The identifier is the
//     stem plus the block's suffix ("I", "A", "1"...): hosts and every stored state know the
//     parameter by it, so it never changes once released. The host's name is the prefix
//     plus the same suffix: in a block with a suffix the prefix ends in a blank ("Tilt " and
//     "I" give Tilt I); a global one (SynthParams, no suffix) is its whole name, with no
//     blank at the end ("Spread", "Drive"; the blanks that end "Zavrin Mode " and its
//     neighbours stay only because hosts and saved sessions know those names). Its place in
//     the layout is its place in host order: append it after the block's last parameter, so
//     that the others keep theirs ("editRevision" stays last). Its value text comes from
//     params/ValueTexts.h; a choice parameter gets its StringArray beside the block's other
//     choice lists. Then its row in tests/support/ExpectedParameters.h at the same place in
//     host order (kind, range, default, texts, a probe value and what the callbacks receive
//     for it). No comment counts a block's parameters, and none should start to.
//     Tests: without the `b.add` line every program stops where the field is first used
//     and prints its name and the line to add (ParameterLayoutDeathTest shows the message);
//     ParameterLayout.EveryHostParameterMatchesItsDefinitionInHostOrder (and the LV2 host
//     tests, which name the missing or extra identifier) while the row is missing or
//     elsewhere, or while the name breaks the rule above.
//  2. Its first value: add the field to the push list (pushCurrentValues) of the block's
//     initializeParameters(), in host order, as the lists there are.
//     Test: ParameterLayout.InitialisationPushesEveryCallbackInItsOrder (it names the
//     missing identifier and the function and file of its list).
//  3. What it does: the engine keeps the value in a field of the part that uses it (per
//     source a RelaxedValue in processor/SourceSettings.h, per voice in VoiceModule.h, per
//     filter in FilterModule.h) and follows the parameter in
//     processor/SynthParameterBinding.cpp (follow / bind in Synth::register...Callbacks);
//     the display copies of SourceParams subscribe in registerDisplayCallbacks when the wave
//     view shows its effect. A callback may run on the audio thread: it allocates nothing
//     and never waits. No count to keep: the lists of callbacks grow as subscribers come,
//     and SourceParams keeps a remover for every subscription it makes
//     (SourceParamsSubscriptions checks that none is lost).
//     Test: ParameterBinding.TheEngineFollowsEveryHostParameter (it leaves out the sources'
//     editing parameters, which only the editor and its tools read); add a case to
//     ParameterBindingTest for what the engine does with the value.
//  4. The default state and the factory presets: build, then run tools/make_resources.sh
//     (or only its last two generators, make_init_state.py and make_factory_presets.py),
//     which writes resources/Init.xml and resources/FactoryPresets.zip from the built layout
//     (quorvane_layout_dump), so that the default state and every factory preset carry the
//     parameter at its default; the preset "Init" is Init.xml itself. Never edit either by
//     hand: a value other than the layout default goes into make_init_state.py's OVERRIDES.
//     (States and user presets saved before it existed lack it; loading them leaves its
//     current value.) tools/check_resources.py tells without writing anything.
//     Tests: GeneratedResourcesMatchTheirGenerators (names the file or archive entry that
//     differs), PluginState.TheDefaultStateListsEveryParameterAndTheFixedValues,
//     FactoryLibraryTest.EveryPresetIsACompleteStateThatLoads.
//  5. The control: a member of the panel (ControlKnob<float>, ControlBox<float>,
//     ControlSlider<float>, ControlButton, ControlToggle, ControlRadio, ControlSelector, or
//     the LCD forms), in the constructor addAndMakeVisible (or addChildComponent while
//     hidden), `setup` with its caption, accent and help text "(Name) What it does" (the
//     footer's help line shows it), and `linkAndAttach (apvts, parameterIdOf
//     (block.newKnob_))`: never a spelled identifier. On source pages the PageControls
//     helpers do this for captions, switches and LCD boxes; a knob or slider is set up
//     directly, as SimulationComponent does its speed knob. Place it in resized() from the
//     panel's size and Constants (ControlSizes for a control's natural size), clear of its
//     neighbours and their captions; add a getter for the tests.
//     A full panel or page: its size is fixed, for its plate is part of the main panel's
//     background picture (tools/make_images.py draws it from a copy of the panels' layout
//     formulas). Room comes from inside: move the rows and columns the others sit on (the
//     fractions of the panel's width and height in its resized(): GlobalComponent's top row
//     and its 0.61 row, SimulationComponent's p (0.23f) and p (0.56f) columns and q (0.3f)
//     and q (0.61f) rows), or take a smaller form. A knob with its caption is KNOB_HEIGHT
//     and a caption line tall, so a panel whose top row holds knobs has no second knob row
//     (the global panel, the simulation page); a ControlBox (a caption over one value line,
//     dragged and wheeled as a knob is, as Portamento and Kinetic are) fits the lower row
//     (ControlSizes::boxSize, ControlSizes::knobSize). A modulation button may sit on
//     either side of its control, a sibling of it, clear of the captions (MOD_BUTTON_BOX_OFF_X
//     and _Y place it right of a box, MOD_BUTTON_KNOB_OFF_X and _Y right of a knob's dial).
//     Else another panel with room. What does not fit, LayoutFaults reports, one line per
//     fault, naming each piece by its caption, button text, help text "(Name)" or
//     modulation destination, with its area: "... overlaps ...", "... reaches past the edge
//     of the panel" (or of the page, by its class), "caption ... is wider than its box",
//     "... has no size".
//     Test: EditorTest's EditorBindings.EveryHostParameterHasABoundControlWithAHelpText
//     (no bound control, or one without a help text) and
//     EditorBindings.EveryBoundControlHasASizeInsideItsPage (never placed, or outside its
//     page); EditorLayout.NoControlOrCaptionHidesAnotherOrIsCutOff (LayoutFaults on every
//     page, at every window size) for the layout; the panel's binding table, which lists
//     every control of the panel, so a control without its row fails, naming the identifier
//     and the table (Panels.EveryControlIsBoundToItsParameterOrDestination in
//     GlobalPanelsTest; EveryControlBindsToItsSourcesParameterAndDestination in
//     SourcePagesTest, WavePagesTest and SimulationSavePanelsTest); and a row of
//     EndToEndPagesTest for the gesture that moves it and the note that follows. A
//     modulated parameter's control also needs step 7.
//  6. Visibility that follows another parameter: subscribe with addCallback on a
//     multi-subscriber parameter, keep the remover, and hand the value over through a
//     MessageThreadValue (see ZavrinComponent): the callback may come from the audio thread.
//     Test: the panel's GUI test, switching the other parameter.
//  7. Modulation: a destination in params/ModulationTypes.h just before destNone (numbers
//     are stored in presets: add, never renumber), with its name at the same index of
//     DestinationTypeValues (shared/ValueLists.cpp). A destination works on 0..1: the
//     matrix adds its routes to the parameter's value on that scale and clamps the sum to
//     0..1, so the engine keeps the base as 0..1 (as SynthParameterBinding.cpp does for
//     transpose_) and maps the modulated value to its own units only after.
//     A voice-wide one: one number (destNewKnob); append `{ destNewKnob, "newKnob_" }` to
//     voiceDestinations in the same file: the row names the identifier of the parameter its
//     routes move, and the editor test finds its control by it. The module that applies it
//     reads it in its applyMods (or VoiceModule::applyModsWith) with `modulate (destNewKnob,
//     base)`. On the panel, a ModButton member after the control's, built with
//     `p.modulatorParams` in the constructor's initialiser list (it has no other
//     constructor), addAndMakeVisible, `newKnobModButton.setup (destNewKnob, 0, accent)`
//     (the offset is 0: only the filters' and LFOs' buttons add their index to the first
//     one's number), and placed in resized() beside the control, as its sibling.
//     A per-source one: two numbers, source I's named (destNewKnob) and source II's right
//     after it (destNewKnobII), named "<Name> I" and "<Name> II"; append
//     `{ destNewKnob, "newKnob_" }` to sourceDestinations in the same file: the row names
//     the parameter its routes move, and the editor test finds its control by it.
//     SourceModule::applyMods walks that table for both sources, so the engine needs only
//     its two cases in processor/SourceModulePlayback.cpp: SourceModule::destinationBase
//     (the parameter's value on 0..1, from the field of step 3) and
//     SourceModule::applyDestination (what the modulated value does: it derives a value
//     kept with the modulated values in SourceModule.h, which the tests read through an
//     accessor in tests/support/SourceModuleProbe.h). On the source page, a ModButton built
//     and placed as a voice-wide one's is, set up with `newKnobModButton.setupForSource
//     (destNewKnob, source, accent)`.
//     A preset routes to it by name (tools/preset_tools.py: `p.route (LFO1, dest ("<Name>",
//     I), amount)`); the numbers come from the program.
//     Tests: the static_asserts in ModulationTypes.h (a number without its row in
//     sourceDestinations or voiceDestinations, without source II's number, or a row without
//     its parameter; the compiler names the destination, "[with DestinationType destination
//     = destNewKnob]"); ModulationMatrix.DestinationNamesFollowTheDestinationValues (a
//     missing name); VoiceModule.AControlUpdateAsksForEveryDestinationOnce (a destination
//     no module reads); EditorBindings.EveryModulatedParameterHasItsDestinationAndAButtonBesideItsControl
//     (a destination without a button, or a row of either table whose parameter has no
//     control or no button beside it, in the same panel); SourcePlayback.EveryDestinationOfTheSourceTableHasItsEngineCases
//     (no case in either engine function); ModMapTest (the map's title). Add a test that a
//     route moves it: for a per-source one a row of SourcePlayback.DestinationTransferCurves,
//     for a voice-wide one a case in its module's test (FilterModuleTest calls applyMods with
//     a modulate of its own; VoiceModule.AudioPathAllocatesNothing sets real routes with
//     modulatorParams.tables[source].add (destination, amount) and rebuildRoutes()); and a
//     destination in the row of its panel's binding table (step 5; the source pages' tables
//     take source I's number, GlobalPanelsTest's the number itself).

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

/*
 * Defines the choice lists that name the entries of the source's choice parameters, and pushes
 * every parameter's current value through its callbacks. The lists with non-ASCII symbols build
 * those entries from explicit UTF-8 bytes through CharPointer_UTF8, so the text does not depend on
 * how the source file is encoded. Reordering any list changes which enumeration value a stored
 * index selects.
 */
#include "params/SourceParams.h"

// Index 0, "Combine", is the layout's default.
const juce::StringArray SourceParams::ValueModeValues { "Combine", "Single" };

// Same order as Constants::CombinedMode.
const juce::StringArray SourceParams::CombinedModeValues { juce::String (
                                                               juce::CharPointer_UTF8 ("r\xc2\xb2 + i\xc2\xb2")),
                                                           "r - i",
                                                           "r / i",
                                                           juce::String (juce::CharPointer_UTF8 ("r\xe2\x81\xb1")),
                                                           "logi r ",
                                                           "r % i",
                                                           "Mean",
                                                           "Angle",
                                                           "Max",
                                                           "HM",
                                                           "Softmax" };

// "Off" sits at index 0, the default the layout gives the collapse mode.
const juce::StringArray SourceParams::CollapseModeValues { "Off", "Position", "Momentum" };
// Shown as "Resolution"; the layout's default index 1 selects "M".
const juce::StringArray SourceParams::FramerateModeValues { "H", "M", "L" };
// "Compress" is the mode that the separate threshold parameter belongs to.
const juce::StringArray SourceParams::AmpModeValues { "Hard Clip", "Soft Clip", "Fold", "Normalize", "Compress" };
const juce::StringArray SourceParams::EdgeModeValues { "Wrap", "Mirror", "Scroll" };

// Runs after registerParameterCallbacks, so the subscriptions already exist when the values
// arrive.
void SourceParams::initializeParameters()
{
    // The editing block goes first, so its values are in place before any sound parameter's
    // callback runs.
    uiParams.initializeParameters();
    // The arguments follow the order of addSoundParameters, so the values reach the callbacks in
    // the same host order.
    pushCurrentValues (enabledSource_, transpose_, fineTuning_, valueMode_, combinedMode_, collapseMode_,
                       collapseShape_, absValues_, bandlimit_, useImaginary_, stereoPlanes_, simSpeed_, linkSpeed_,
                       simReverse_, simFramerate_, kineticStrength_, potentialStrength_, ampMode_, compressThreshold_,
                       preGain_, postGain_, waveSmooth_, waveDamp_, waveStretch_, waveWarp_, fmDepth_, fmRatio_,
                       peakWidth_, waveStep_, edgeMode_, edgeFade_, flipEdges_, dirtyEdges_, legatoReinit_, autoReinit_,
                       autoReinitSync_, autoReinitTimeMs_, autoReinitTimeSync_, gain_, pan_, toFilterA_, toFilterB_,
                       ampEnvA_, ampEnvD_, ampEnvS_, ampEnvR_);
}

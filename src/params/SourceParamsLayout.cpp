/*
 * Registers the source's sound parameters with the builder, one call each, in host order. Each
 * call gives the slot, ID, name, range, default and a text formatter. Where a last function is
 * given, it turns the stored value into engine units. The formatters take scale, offset, decimals
 * and suffix: linear shows scale·v + offset and power shows scale·v^exponent + offset. This
 * matches ShapingUnits, where fmRatio's 7 v³ + 1 is the same formula as the FM ratio text.
 */
#include "params/SourceParams.h"

#include "params/ParameterTransforms.h"
#include "shared/ValueLists.h"

void SourceParams::addSoundParameters (ParameterBuilder& b, int sourceIndex)
{
    using namespace ValueTexts;
    using ParameterTransforms::decibelsToGain;
    using ParameterTransforms::envelopeSeconds;
    const auto onePercent = linear (100.0f, 0.0f, 1, "%");
    const auto decibels = linear (1.0f, 0.0f, 1, " dB");
    const auto doublePercent = linear (200.0f, 0.0f, 1, "%");
    const auto envelopeMs = power (20000.0, 3.0, 0.0, 1, " ms");
    // Strength in engine units, 8 v³. The text, 800 v³ %, is that strength as a percentage: the
    // kinetic default 0.5 gives 1.0 and reads 100%, and the potential default 0.2 gives 0.064 and
    // reads 6%.
    const auto strength = [] (float v) { return 8.0f * v * v * v; };

    // Only source I, index 0, starts enabled.
    b.add (enabledSource_, "enabledSource_", "Enable ", sourceIndex == 0, onOff());
    b.add (transpose_, "transpose_", "Transpose ", -48, 48, 0, semitones());
    b.add (fineTuning_, "fineTuning_", "Fine Tune ", -1.0f, 1.0f, 0.0f, linear (1.0f, 0.0f, 2, ""));
    b.add (valueMode_, "valueMode_", "Value Mode ", ValueModeValues, 0);
    b.add (combinedMode_, "combinedMode_", "Combined Mode ", CombinedModeValues, 0);
    b.add (collapseMode_, "collapseMode_", "Collapse Mode ", CollapseModeValues, 0);
    b.add (collapseShape_, "collapseShape_", "Collapse Shape ", Constants::ParticleModeValues, 0);
    b.add (absValues_, "absValues_", "ABS Values ", false, onOff());
    b.add (bandlimit_, "bandlimit_", "Bandlimit ", true, onOff());
    b.add (useImaginary_, "useImaginary_", "Use Imaginary ", false, onOff());
    b.add (stereoPlanes_, "stereoPlanes_", "Stereo Planes ", false, onOff());
    b.add (simSpeed_, "simSpeed_", "Speed ", 0.0f, 1.0f, 0.25f, onePercent);
    b.add (linkSpeed_, "linkSpeed_", "Link Speed ", false, onOff());
    b.add (simReverse_, "simReverse_", "Reverse ", false, onOff());
    b.add (simFramerate_, "simFramerate_", "Resolution ", FramerateModeValues, 1);
    b.add (kineticStrength_, "kineticStrength_", "Kinetic ", 0.0f, 1.0f, 0.5f, power (800.0, 3.0, 0.0, 0, "%"),
           strength);
    b.add (potentialStrength_, "potentialStrength_", "Potential ", 0.0f, 1.0f, 0.2f, power (800.0, 3.0, 0.0, 0, "%"),
           strength);
    // Default index 1 picks "Soft Clip".
    b.add (ampMode_, "ampMode_", "Clip Mode ", AmpModeValues, 1);
    b.add (compressThreshold_, "compressThreshold_", "Comp Thresh ", -70.0f, 0.0f, 0.0f, decibels);
    // Stored without a transform; the text shows 100 v - 70 dB, the same formula
    // ShapingUnits::preGain uses, so the default 0.7 reads 0 dB.
    b.add (preGain_, "preGain_", "Pre-Gain ", 0.0f, 1.0f, 0.7f, linear (100.0f, -70.0f, 1, " dB"));
    // Default 0 dB gives a gain of 1.
    b.add (postGain_, "postGain_", "Post-Gain ", -70.0f, 10.0f, 0.0f, decibels, decibelsToGain);
    b.add (waveSmooth_, "waveSmooth_", "Wave Smooth ", 0.0f, 1.0f, 0.0f, onePercent);
    b.add (waveDamp_, "waveDamp_", "Wave Damp ", 0.0f, 1.0f, 0.0f, onePercent);
    // The text reads 200 v - 100 %, so the middle value 0.5 shows 0%, where ShapingUnits::stretch
    // is also 0. The setting 0 shows -100% while the engine pull is -0.98.
    b.add (waveStretch_, "waveStretch_", "Wave Stretch ", 0.0f, 1.0f, 0.5f, linear (200.0f, -100.0f, 1, "%"));
    b.add (waveWarp_, "waveWarp_", "Wave Warp ", 0.0f, 1.0f, 0.5f, doublePercent);
    b.add (fmDepth_, "fmDepth_", "FM Depth ", 0.0f, 1.0f, 0.0f, onePercent);
    b.add (fmRatio_, "fmRatio_", "FM Ratio ", 0.0f, 1.0f, 0.0f, power (7.0, 3.0, 1.0, 1, " : 1"));
    b.add (peakWidth_, "peakWidth_", "Peak Width ", 0.0f, 1.0f, 0.5f, doublePercent);
    // The engine gets 25 - v: setting 0 gives 25 and setting 24 gives 1.
    b.add (waveStep_, "waveStep_", "Wave Step ", 0, 24, 0, waveSteps(), [] (int v) { return 25 - v; });
    b.add (edgeMode_, "edgeMode_", "Edge Mode ", EdgeModeValues, 0);
    // Engine value 256 v². The text, 50 v² %, is that value as a share of 512, so the default 0.2
    // gives 10.24 and reads 2.0%.
    b.add (edgeFade_, "edgeFade_", "Edge Fade ", 0.0f, 1.0f, 0.2f, power (50.0, 2.0, 0.0, 1, "%"),
           [] (float v) { return 0.5f * 512.0f * v * v; });
    b.add (flipEdges_, "flipEdges_", "Flip Edges ", false, onOff());
    b.add (dirtyEdges_, "dirtyEdges_", "Noisy Edges ", false, onOff());
    b.add (legatoReinit_, "legatoReinit_", "Legato Reinit ", true, onOff());
    b.add (autoReinit_, "autoReinit_", "Auto Reinit ", false, onOff());
    b.add (autoReinitSync_, "autoReinitSync_", "Auto Sync ", true, onOff());
    b.add (autoReinitTimeMs_, "autoReinitTimeMs_", "Auto Time ", 0.0f, 1.0f, 0.6f, reinitTime());
    b.add (autoReinitTimeSync_, "autoReinitTimeSync_", "Auto Time ", Constants::SyncTimeValues, 8);
    // The text reads 80 v - 70 dB, so the default 0.725 shows -12.0 dB.
    b.add (gain_, "gain_", "Gain ", 0.0f, 1.0f, 0.725f, linear (80.0f, -70.0f, 1, " dB"));
    b.add (pan_, "pan_", "Pan ", 0.0f, 1.0f, 0.5f, pan());
    b.add (toFilterA_, "toFilterA_", "To Filter A ", -70.0f, 0.0f, 0.0f, decibels, decibelsToGain);
    // The filter B send starts at the bottom of its range, -70 dB, while filter A starts at 0 dB.
    b.add (toFilterB_, "toFilterB_", "To Filter B ", -70.0f, 0.0f, -70.0f, decibels, decibelsToGain);
    // The text reads 20000 v³ ms: the attack default 0.063 shows 5.0 ms, the decay 0.23 shows
    // 243.3 ms and the release 0.13 shows 43.9 ms.
    b.add (ampEnvA_, "ampEnvA_", "Amp Env A ", 0.0f, 1.0f, 0.063f, envelopeMs, envelopeSeconds);
    b.add (ampEnvD_, "ampEnvD_", "Amp Env D ", 0.0f, 1.0f, 0.23f, envelopeMs, envelopeSeconds);
    b.add (ampEnvS_, "ampEnvS_", "Amp Env S ", 0.0f, 1.0f, 0.9f, onePercent);
    b.add (ampEnvR_, "ampEnvR_", "Amp Env R ", 0.0f, 1.0f, 0.13f, envelopeMs, envelopeSeconds);
}

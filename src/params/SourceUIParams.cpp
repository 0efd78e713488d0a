/*
 * Declares the parameters that steer one source's editing panel. addParameters registers each one
 * through the builder with a name, range, default and display format, in the order the host sees
 * them. potentialStrength maps a potential type number to its strength parameter.
 * initializeParameters pushes current values through the callbacks, so listeners start in step
 * with the stored state.
 */
#include "params/SourceUIParams.h"

#include "shared/ValueLists.h"

#include <array>

// The names stay in this order, since a choice parameter stores an index into this list.
const juce::StringArray SourceUIParams::WaveFileValues {
    "Choir",     "FMy",   "Harmonic", "Harmony",     "Harsh",    "Line and Bump", "Multi Cycle", "Noisy",
    "Ocean",     "Organ", "Piano",    "Round Teeth", "Saw Line", "Saw Nasty",     "Saw Soft",    "Sine Chipped",
    "Sine Wavy", "Sine",  "Square",   "Steppy",      "Strings",  "Toothy",        "Tuba",        "Wavy Ramp"
};

const juce::StringArray SourceUIParams::CursorModeValues { "PARTICLE", "POTENTIAL", "DRAW", "WAVE" };

void SourceUIParams::addParameters (ParameterBuilder& b)
{
    using namespace ValueTexts;
    // These are shared display formats: the percent one serves every 0..1 strength below, and the
    // degrees one serves the phase ranges given in degrees.
    const auto percent = linear (100.0f, 0.0f, 0, "%");
    const auto degrees = linear (1.0f, 0.0f, 0, "\xc2\xb0");

    b.add (editInitOnly_, "editInitOnly_", "Edit/View Mode ", false, labelled ("Init", "All"));
    b.add (autoSaveEdits_, "autoSaveEdits_", "Autosave Edits ", true, onOff());
    b.add (particleMode_, "particleMode_", "Particle Mode ", Constants::ParticleModeValues, 0);
    b.add (velocityParticle_, "velocityParticle_", "Velocity ", -1.0f, 1.0f, 0.3f, percent);
    // The lambda maps the position quadratically into the range 0.003..0.3: the default 0.41
    // becomes 0.3·0.1681 ≈ 0.050.
    b.add (widthParticle_, "widthParticle_", "Width ", 0.1f, 1.0f, 0.41f, power (30.0, 2.0, 0.0, 0, "%"),
           [] (float v) { return 0.3f * v * v; });
    b.add (iPhaseParticle_, "iPhaseParticle_", "i-Phase ", 0.0f, 360.0f, 0.0f, degrees);
    b.add (potentialMode_, "potentialMode_", "Potential Mode ", Constants::PotentialModeValues, 0);
    b.add (potBarrierStrength_, "potBarrierStrength_", "Barrier Strength ", 0.0f, 1.0f, 0.5f, percent);
    b.add (potTrapStrength_, "potTrapStrength_", "Trap Strength ", 0.0f, 1.0f, 0.25f, percent);
    b.add (potLatticeFreq_, "potLatticeFreq_", "Lattice Rate ", 0.0f, 1.0f, 0.25f,
           power (10.0 * juce::MathConstants<double>::pi, 2.0, 0.0, 1, " Hz"));
    b.add (potWellDepth_, "potWellDepth_", "Well Depth ", 0.0f, 1.0f, 0.5f, percent);
    b.add (potLensStrength_, "potLensStrength_", "Lens Strength ", 0.0f, 1.0f, 0.5f, percent);
    b.add (potGratingDepth_, "potGratingDepth_", "Grating Depth ", 0.0f, 1.0f, 0.5f, percent);
    b.add (potPlateHeight_, "potPlateHeight_", "Phase Depth ", 0.0f, 1.0f, 0.5f, percent);
    b.add (potSlopeStrength_, "potSlopeStrength_", "Slope Strength ", 0.0f, 1.0f, 0.5f, percent);
    b.add (potPrismStrength_, "potPrismStrength_", "Prism Strength ", 0.0f, 1.0f, 0.5f, percent);
    b.add (potAxiconStrength_, "potAxiconStrength_", "Axicon Strength ", 0.0f, 1.0f, 0.5f, percent);
    b.add (potCubicStrength_, "potCubicStrength_", "Cubic Strength ", 0.0f, 1.0f, 0.5f, percent);
    b.add (potChirpRate_, "potChirpRate_", "Chirp ", 0.0f, 1.0f, 0.2f, linear (100.0f, 0.0f, 0, " %"));
    b.add (eraseMode_, "eraseMode_", "Erase Mode ", false, onOff());
    // Unlike the other two phases, this one is stored as 0..1 and shown in degrees through the 360
    // factor of its format.
    b.add (iPhaseDraw_, "iPhaseDraw_", "i-Phase ", 0.0f, 1.0f, 0.0f, linear (360.0f, 0.0f, 0, "\xc2\xb0"));
    b.add (extDraw_, "extDraw_", "Ext Draw ", false, onOff());
    b.add (extDrawX_, "extDrawX_", "Ext Draw X ", 0.0f, 1.0f, 0.5f, linear (1.0f, 0.0f, 1, ""));
    b.add (extDrawY_, "extDrawY_", "Ext Draw Y ", 0.0f, 1.0f, 0.5f, linear (1.0f, 0.0f, 1, ""));
    // The default index 17 selects "Sine" in WaveFileValues.
    b.add (waveFile_, "waveFile_", "Wave Type ", WaveFileValues, 17);
    b.add (widthWave_, "widthWave_", "Width ", 0.1f, 1.0f, 1.0f, percent);
    b.add (iPhaseWave_, "iPhaseWave_", "i-Phase ", 0.0f, 360.0f, 0.0f, degrees);
}

CallbackParameterFloat<false, false>* SourceUIParams::potentialStrength (int type) const noexcept
{
    // Entry i must be the strength of potential type i, for example index 2 is the lattice rate.
    // Any entry the list leaves unfilled stays null.
    const std::array<CallbackParameterFloat<false, false>*, Constants::numPotentialTypes> strengths {
        potBarrierStrength_, potTrapStrength_,   potLatticeFreq_,   potWellDepth_,
        potLensStrength_,    potGratingDepth_,   potPlateHeight_,   potSlopeStrength_,
        potPrismStrength_,   potAxiconStrength_, potCubicStrength_, potChirpRate_,
    };
    // Out-of-range types, negative ones included, yield null instead of indexing past the array.
    return juce::isPositiveAndBelow (type, Constants::numPotentialTypes) ? strengths[(size_t) type] : nullptr;
}

void SourceUIParams::initializeParameters()
{
    // Every parameter added above is pushed here except extDrawX_ and extDrawY_.
    pushCurrentValues (editInitOnly_, autoSaveEdits_, particleMode_, velocityParticle_, widthParticle_, iPhaseParticle_,
                       potentialMode_, potBarrierStrength_, potTrapStrength_, potLatticeFreq_, potWellDepth_,
                       potLensStrength_, potGratingDepth_, potPlateHeight_, potSlopeStrength_, potPrismStrength_,
                       potAxiconStrength_, potCubicStrength_, potChirpRate_, eraseMode_, iPhaseDraw_, extDraw_,
                       waveFile_, widthWave_, iPhaseWave_);
}

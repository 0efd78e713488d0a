/*
 * Builds the full expected list of host parameters from per-group tables of rows. Each row gives
 * the id, name, class, plain range and default, the display text at minimum, default and maximum,
 * a probe value, and what the callbacks should receive for it. The global rows stand alone; the
 * source, filter and modulator tables are each repeated with an id and name suffix for every
 * instance. allParameters joins the groups in host order, adds the one plain int, and flips the
 * enable switches that start off on the second source and filter.
 */
#pragma once

// The host parameters as hosts must see them, in host order, written out by hand from
// their definitions so that the tests compare the built layout against an independent
// statement of it. Plain C++: the LV2 host test reads it too.

#include <string>
#include <vector>

namespace expected
{
// Parameter class: Float<Multi, Transform>, Int<Multi, Transform>, Bool<Multi>,
// Choice<Multi>, and the one plain framework int.
enum class Kind
{
    // In every row, received differs from probe only for the Transform kinds. All other kinds
    // receive the probe unchanged.
    Float,
    FloatTransform,
    FloatMulti,
    FloatMultiTransform,
    Int,
    IntMultiTransform,
    Bool,
    BoolMulti,
    Choice,
    ChoiceMulti,
    // Only the editRevision row added at the end of allParameters uses this kind.
    PlainInt
};

struct Parameter
{
    // The ids in the group tables end in an underscore, and most of the names in the suffixed
    // groups end in a space. That way withSuffix yields ids like "transpose_II" and names like
    // "Transpose II".
    std::string id, name;
    Kind kind;
    // The range and default are in the units the parameter declares. Many rows are 0 to 1 while
    // their texts show another scale; for example, gain_ runs 0 to 1 with a default of 0.725 and
    // shows "-70.0 dB" to "10.0 dB".
    double minimum, maximum, defaultValue;
    // These texts are what the parameter displays at the minimum, the default and the maximum.
    std::string textAtMinimum, textAtDefault, textAtMaximum;
    double probe;    // a plain value to set
    // Where the probe is in dB, the expected value is 10^(probe/20). For example, -20 gives 0.1
    // and -70 gives 3.16227766e-4.
    double received; // what the callbacks receive for it
};

// Takes the rows by value and returns the changed copy, so the group function's own result is left
// untouched and can be suffixed again for the next instance.
inline std::vector<Parameter> withSuffix (std::vector<Parameter> rows, const std::string& suffix)
{
    for (auto& row : rows)
    {
        row.id += suffix;
        // Both the id and the name get the suffix, so ids stay unique across instances and the
        // names tell the instances apart.
        row.name += suffix;
    }
    return rows;
}

inline void append (std::vector<Parameter>& to, const std::vector<Parameter>& rows)
{
    // Appends in order, so the host order is simply the order in which allParameters calls append.
    to.insert (to.end(), rows.begin(), rows.end());
}

// These rows are not suffixed and each appears once, first in host order.
inline std::vector<Parameter> globalParameters()
{
    using K = Kind;
    // Field order in each row: id, name, kind, minimum, maximum, default, text at minimum, text at
    // default, text at maximum, probe, received.
    return {
        { "activeVoices_", "# Voices", K::Choice, 0, 6, 4, "Mono", "8", "16", 0, 0 },
        { "portamento_", "Portamento", K::FloatTransform, 0, 1, 0, "0.0 ms", "0.0 ms", "5.0 s", 0.5, 0.625 },
        { "mainGain_", "Main Gain", K::FloatTransform, -70, 10, -12, "-70.0 dB", "-12.0 dB", "10.0 dB", -20, 0.1 },
        { "mainPan_", "Main Pan", K::Float, 0, 1, 0.5, "100.0 L", "0.0 C", "100.0 R", 0.25, 0.25 },
        { "stereoSpread_", "Spread", K::Float, 0, 1, 0, "0.0%", "0.0%", "100.0%", 0.25, 0.25 },
        { "distortion_", "Drive", K::Float, 0, 1, 0, "0.0%", "0.0%", "100.0%", 0.4, 0.4 },
        { "filterRoute_", "Filter Routing", K::ChoiceMulti, 0, 1, 0, "P", "P", "S", 1, 1 },
        { "zavrinMode_", "Zavrin Mode ", K::ChoiceMulti, 0, 2, 0, "Off", "Off", "Cross", 2, 2 },
        { "zavrinContinuous_", "Zavrin Continuous ", K::Bool, 0, 1, 1, "Off", "On", "On", 0, 0 },
        { "zavrinAngle_", "Velocity ", K::Float, 0, 1, 0.125, "0.0°", "1.0°", "360.0°", 0.5, 0.5 },
        { "zavrinAB_", "Zavrin I>II ", K::Float, 0, 1, 0.75, "-100.0%", "12.5%", "100.0%", 0.3, 0.3 },
        { "zavrinBA_", "Zavrin II>I ", K::Float, 0, 1, 0.75, "-100.0%", "12.5%", "100.0%", 0.3, 0.3 },
    };
}

// This table is added once per source, with suffix "I" and then "II", just before that source's
// sound table.
inline std::vector<Parameter> sourceEditingParameters()
{
    using K = Kind;
    return {
        { "editInitOnly_", "Edit/View Mode ", K::Bool, 0, 1, 0, "All", "All", "Init", 1, 1 },
        { "autoSaveEdits_", "Autosave Edits ", K::BoolMulti, 0, 1, 1, "Off", "On", "On", 0, 0 },
        { "particleMode_", "Particle Mode ", K::Choice, 0, 10, 0, "Sine", "Sine", "Skew Saw", 10, 10 },
        { "velocityParticle_", "Velocity ", K::Float, -1, 1, 0.3, "-100%", "30%", "100%", -0.5, -0.5 },
        { "widthParticle_", "Width ", K::FloatTransform, 0.1, 1, 0.41, "0%", "5%", "30%", 0.5, 0.075 },
        { "iPhaseParticle_", "i-Phase ", K::Float, 0, 360, 0, "0°", "0°", "360°", 90, 90 },
        { "potentialMode_", "Potential Mode ", K::ChoiceMulti, 0, 11, 0, "Spike Barrier (SB)", "Spike Barrier (SB)",
          "Chirped Grating (CG)", 11, 11 },
        { "potBarrierStrength_", "Barrier Strength ", K::Float, 0, 1, 0.5, "0%", "50%", "100%", 0.2, 0.2 },
        { "potTrapStrength_", "Trap Strength ", K::Float, 0, 1, 0.25, "0%", "25%", "100%", 0.2, 0.2 },
        { "potLatticeFreq_", "Lattice Rate ", K::Float, 0, 1, 0.25, "0.0 Hz", "2.0 Hz", "31.4 Hz", 0.2, 0.2 },
        { "potWellDepth_", "Well Depth ", K::Float, 0, 1, 0.5, "0%", "50%", "100%", 0.2, 0.2 },
        { "potLensStrength_", "Lens Strength ", K::Float, 0, 1, 0.5, "0%", "50%", "100%", 0.2, 0.2 },
        { "potGratingDepth_", "Grating Depth ", K::Float, 0, 1, 0.5, "0%", "50%", "100%", 0.2, 0.2 },
        { "potPlateHeight_", "Phase Depth ", K::Float, 0, 1, 0.5, "0%", "50%", "100%", 0.2, 0.2 },
        { "potSlopeStrength_", "Slope Strength ", K::Float, 0, 1, 0.5, "0%", "50%", "100%", 0.2, 0.2 },
        { "potPrismStrength_", "Prism Strength ", K::Float, 0, 1, 0.5, "0%", "50%", "100%", 0.2, 0.2 },
        { "potAxiconStrength_", "Axicon Strength ", K::Float, 0, 1, 0.5, "0%", "50%", "100%", 0.2, 0.2 },
        { "potCubicStrength_", "Cubic Strength ", K::Float, 0, 1, 0.5, "0%", "50%", "100%", 0.2, 0.2 },
        { "potChirpRate_", "Chirp ", K::Float, 0, 1, 0.2, "0 %", "20 %", "100 %", 0.7, 0.7 },
        { "eraseMode_", "Erase Mode ", K::Bool, 0, 1, 0, "Off", "Off", "On", 1, 1 },
        { "iPhaseDraw_", "i-Phase ", K::Float, 0, 1, 0, "0°", "0°", "360°", 0.5, 0.5 },
        { "extDraw_", "Ext Draw ", K::Bool, 0, 1, 0, "Off", "Off", "On", 1, 1 },
        { "extDrawX_", "Ext Draw X ", K::Float, 0, 1, 0.5, "0.0", "0.5", "1.0", 0.7, 0.7 },
        { "extDrawY_", "Ext Draw Y ", K::Float, 0, 1, 0.5, "0.0", "0.5", "1.0", 0.7, 0.7 },
        { "waveFile_", "Wave Type ", K::Choice, 0, 23, 17, "Choir", "Sine", "Wavy Ramp", 1, 1 },
        { "widthWave_", "Width ", K::Float, 0.1, 1, 1, "10%", "100%", "100%", 0.5, 0.5 },
        { "iPhaseWave_", "i-Phase ", K::Float, 0, 360, 0, "0°", "0°", "360°", 90, 90 },
    };
}

// This table starts with the source's enable switch, which is on by default with a probe of 0.
// switchOff turns that row around for source II.
inline std::vector<Parameter> sourceSoundParameters()
{
    using K = Kind;
    return {
        { "enabledSource_", "Enable ", K::BoolMulti, 0, 1, 1, "Off", "On", "On", 0, 0 },
        { "transpose_", "Transpose ", K::Int, -48, 48, 0, "-48 st", "+0 st", "+48 st", 12, 12 },
        { "fineTuning_", "Fine Tune ", K::Float, -1, 1, 0, "-1.00", "0.00", "1.00", -0.25, -0.25 },
        { "valueMode_", "Value Mode ", K::ChoiceMulti, 0, 1, 0, "Combine", "Combine", "Single", 1, 1 },
        { "combinedMode_", "Combined Mode ", K::ChoiceMulti, 0, 10, 0, "r² + i²", "r² + i²", "Softmax", 3, 3 },
        { "collapseMode_", "Collapse Mode ", K::ChoiceMulti, 0, 2, 0, "Off", "Off", "Momentum", 2, 2 },
        { "collapseShape_", "Collapse Shape ", K::Choice, 0, 10, 0, "Sine", "Sine", "Skew Saw", 5, 5 },
        { "absValues_", "ABS Values ", K::BoolMulti, 0, 1, 0, "Off", "Off", "On", 1, 1 },
        { "bandlimit_", "Bandlimit ", K::Bool, 0, 1, 1, "Off", "On", "On", 0, 0 },
        { "useImaginary_", "Use Imaginary ", K::BoolMulti, 0, 1, 0, "Off", "Off", "On", 1, 1 },
        { "stereoPlanes_", "Stereo Planes ", K::BoolMulti, 0, 1, 0, "Off", "Off", "On", 1, 1 },
        { "simSpeed_", "Speed ", K::Float, 0, 1, 0.25, "0.0%", "25.0%", "100.0%", 0.6, 0.6 },
        { "linkSpeed_", "Link Speed ", K::Bool, 0, 1, 0, "Off", "Off", "On", 1, 1 },
        { "simReverse_", "Reverse ", K::Bool, 0, 1, 0, "Off", "Off", "On", 1, 1 },
        { "simFramerate_", "Resolution ", K::Choice, 0, 2, 1, "H", "M", "L", 2, 2 },
        { "kineticStrength_", "Kinetic ", K::FloatTransform, 0, 1, 0.5, "0%", "100%", "800%", 0.5, 1 },
        { "potentialStrength_", "Potential ", K::FloatTransform, 0, 1, 0.2, "0%", "6%", "800%", 0.2, 0.064 },
        { "ampMode_", "Clip Mode ", K::ChoiceMulti, 0, 4, 1, "Hard Clip", "Soft Clip", "Compress", 4, 4 },
        { "compressThreshold_", "Comp Thresh ", K::FloatMulti, -70, 0, 0, "-70.0 dB", "0.0 dB", "0.0 dB", -30, -30 },
        { "preGain_", "Pre-Gain ", K::FloatMulti, 0, 1, 0.7, "-70.0 dB", "0.0 dB", "30.0 dB", 0.4, 0.4 },
        { "postGain_", "Post-Gain ", K::FloatMultiTransform, -70, 10, 0, "-70.0 dB", "0.0 dB", "10.0 dB", -20, 0.1 },
        { "waveSmooth_", "Wave Smooth ", K::FloatMulti, 0, 1, 0, "0.0%", "0.0%", "100.0%", 0.3, 0.3 },
        { "waveDamp_", "Wave Damp ", K::Float, 0, 1, 0, "0.0%", "0.0%", "100.0%", 0.3, 0.3 },
        { "waveStretch_", "Wave Stretch ", K::FloatMulti, 0, 1, 0.5, "-100.0%", "0.0%", "100.0%", 0.3, 0.3 },
        { "waveWarp_", "Wave Warp ", K::FloatMulti, 0, 1, 0.5, "0.0%", "100.0%", "200.0%", 0.3, 0.3 },
        { "fmDepth_", "FM Depth ", K::FloatMulti, 0, 1, 0, "0.0%", "0.0%", "100.0%", 0.3, 0.3 },
        { "fmRatio_", "FM Ratio ", K::FloatMulti, 0, 1, 0, "1.0 : 1", "1.0 : 1", "8.0 : 1", 0.3, 0.3 },
        { "peakWidth_", "Peak Width ", K::FloatMulti, 0, 1, 0.5, "0.0%", "100.0%", "200.0%", 0.3, 0.3 },
        { "waveStep_", "Wave Step ", K::IntMultiTransform, 0, 24, 0, "No step(s)", "No step(s)", "1 step(s)", 1, 24 },
        { "edgeMode_", "Edge Mode ", K::Choice, 0, 2, 0, "Wrap", "Wrap", "Scroll", 2, 2 },
        { "edgeFade_", "Edge Fade ", K::FloatMultiTransform, 0, 1, 0.2, "0.0%", "2.0%", "50.0%", 0.2, 10.24 },
        { "flipEdges_", "Flip Edges ", K::Bool, 0, 1, 0, "Off", "Off", "On", 1, 1 },
        { "dirtyEdges_", "Noisy Edges ", K::Bool, 0, 1, 0, "Off", "Off", "On", 1, 1 },
        { "legatoReinit_", "Legato Reinit ", K::Bool, 0, 1, 1, "Off", "On", "On", 0, 0 },
        { "autoReinit_", "Auto Reinit ", K::BoolMulti, 0, 1, 0, "Off", "Off", "On", 1, 1 },
        { "autoReinitSync_", "Auto Sync ", K::BoolMulti, 0, 1, 1, "Off", "On", "On", 0, 0 },
        { "autoReinitTimeMs_", "Auto Time ", K::Float, 0, 1, 0.6, "20000.0 Ms", "1298.7 Ms", "20.0 Ms", 0.1, 0.1 },
        { "autoReinitTimeSync_", "Auto Time ", K::Choice, 0, 22, 8, "16b", "1b", "128n", 22, 22 },
        { "gain_", "Gain ", K::Float, 0, 1, 0.725, "-70.0 dB", "-12.0 dB", "10.0 dB", 0.5, 0.5 },
        { "pan_", "Pan ", K::Float, 0, 1, 0.5, "100.0 L", "0.0 C", "100.0 R", 0.8, 0.8 },
        { "toFilterA_", "To Filter A ", K::FloatTransform, -70, 0, 0, "-70.0 dB", "0.0 dB", "0.0 dB", -20, 0.1 },
        { "toFilterB_", "To Filter B ", K::FloatTransform, -70, 0, -70, "-70.0 dB", "-70.0 dB", "0.0 dB", -70,
          3.16227766e-4 },
        { "ampEnvA_", "Amp Env A ", K::FloatTransform, 0, 1, 0.063, "0.0 ms", "5.0 ms", "20000.0 ms", 0.5, 2.5 },
        { "ampEnvD_", "Amp Env D ", K::FloatTransform, 0, 1, 0.23, "0.0 ms", "243.3 ms", "20000.0 ms", 0.5, 2.5 },
        { "ampEnvS_", "Amp Env S ", K::Float, 0, 1, 0.9, "0.0%", "90.0%", "100.0%", 0.5, 0.5 },
        { "ampEnvR_", "Amp Env R ", K::FloatTransform, 0, 1, 0.13, "0.0 ms", "43.9 ms", "20000.0 ms", 1, 20 },
    };
}

// This table is added once per filter, with suffix "A" and then "B". filterEnabled_ is on by
// default here; switchOff changes it for B.
inline std::vector<Parameter> filterParameters()
{
    using K = Kind;
    return {
        { "filterEnabled_", "Enabled ", K::Bool, 0, 1, 1, "Off", "On", "On", 0, 0 },
        { "shapeMode_", "Filter Type ", K::Choice, 0, 10, 0, "LP", "LP", "Bell", 10, 10 },
        { "cutoff_", "Cutoff ", K::Float, 0, 1, 1, "20.0 Hz", "20000.0 Hz", "20000.0 Hz", 0.5, 0.5 },
        { "q_", "Q ", K::Float, 0, 1, 0.3148, "0.0", "0.8", "25.0", 0.5, 0.5 },
    };
}

// This table is added once per modulator, with suffix "1" and then "2".
inline std::vector<Parameter> modulatorParameters()
{
    using K = Kind;
    return {
        { "lfoMode_", "Shape ", K::Choice, 0, 8, 0, "Sine", "Sine", "Perlin", 8, 8 },
        { "lfoSync_", "Sync ", K::BoolMulti, 0, 1, 0, "Off", "Off", "On", 1, 1 },
        { "lfoFreqHz_", "Freq Hz ", K::Float, 0, 1, 0.08, "0.00 Hz", "0.13 Hz", "20.00 Hz", 0.5, 0.5 },
        { "lfoFreqSync_", "Freq Sync ", K::Choice, 0, 22, 8, "16b", "1b", "128n", 22, 22 },
        { "lfoRetrig_", "Sync ", K::Bool, 0, 1, 1, "Off", "On", "On", 0, 0 },
        { "lfoPhaseOffset_", "Offset ", K::Float, 0, 1, 0, "0.0%", "0.0%", "100.0%", 0.25, 0.25 },
        { "envLegato_", "Legato ", K::Bool, 0, 1, 0, "Off", "Off", "On", 1, 1 },
        { "envAttack_", "Env A ", K::FloatTransform, 0, 1, 0.4, "0.0 ms", "1280.0 ms", "20000.0 ms", 1, 20 },
        { "envDecay_", "Env D ", K::FloatTransform, 0, 1, 0.5, "0.0 ms", "2500.0 ms", "20000.0 ms", 0.5, 2.5 },
        { "envSustain_", "Env S ", K::Float, 0, 1, 0, "0.0%", "0.0%", "100.0%", 0.6, 0.6 },
        { "envRelease_", "Env R ", K::FloatTransform, 0, 1, 0.6, "0.0 ms", "4320.0 ms", "20000.0 ms", 0.6, 4.32 },
        { "envReps_", "Env Reps ", K::Int, 0, 17, 0, "0", "0", "inf", 17, 17 },
    };
}

// Only the enable switches differ between the two sources and between the two filters.
inline void switchOff (std::vector<Parameter>& rows, const std::string& id)
{
    // Changes every row whose full id matches. An id that matches no row changes nothing, so the
    // id must already carry its suffix.
    for (auto& row : rows)
        if (row.id == id)
        {
            row.defaultValue = 0;
            row.textAtDefault = "Off";
            // The probe and received value move to 1 so that the probe still sets the switch away
            // from its new default of 0. For example, enabledSource_II goes from default 1 with
            // probe 0 to default 0 with probe 1.
            row.probe = row.received = 1;
        }
}

inline std::vector<Parameter> allParameters()
{
    std::vector<Parameter> all = globalParameters();
    // The loop finishes both tables of one source before it starts the next, so source I's sound
    // rows come before source II's editing rows.
    for (const char* source : { "I", "II" })
    {
        append (all, withSuffix (sourceEditingParameters(), source));
        append (all, withSuffix (sourceSoundParameters(), source));
    }
    for (const char* filter : { "A", "B" })
        append (all, withSuffix (filterParameters(), filter));
    for (const char* index : { "1", "2" })
        append (all, withSuffix (modulatorParameters(), index));
    // This id has no underscore or suffix and is the only PlainInt row; HostAutomation leaves it
    // out of its random changes.
    all.push_back ({ "editRevision", "Edit Revision", Kind::PlainInt, 0, 255, 0, "0", "0", "255", 73, 73 });

    // These calls must come after the suffixing, since switchOff matches the full id.
    switchOff (all, "enabledSource_II");
    switchOff (all, "filterEnabled_B");
    return all;
}
} // namespace expected

/*
 * Gives tests direct read and write access to a SourceModule's internal members through a thin
 * wrapper that holds only a reference. Each accessor returns a reference to the named member, so
 * an assignment through it changes the source itself; SourceRig, for instance, sets
 * startFromInitial() before calling initializeWF, and sums psiRe()[j] squared plus psiIm()[j]
 * squared to get a probability. A probe keeps no state of its own, so it is built on demand, often
 * as a temporary, and two probes of one source see the same values.
 */
#pragma once

#include "processor/SourceModule.h"

// The numeric tests' one way into a source's state: they set the simulation's stages up and
// read what each stage left, which the source's operations do not show. Reads and writes go
// through the reference each accessor returns, e.g. SourceModuleProbe (source).psiRe()[j].
// A member the tests need is added here, in the order of its declaration.
class SourceModuleProbe
{
public:
    // Only a reference is stored, so the probe must not outlive the source it was built from; the
    // rigs' probe() methods build a fresh one on each call.
    explicit SourceModuleProbe (SourceModule& sourceToProbe) noexcept : source (sourceToProbe) {}

    // These accessors are const yet hand out writable members: the probe's constness does not
    // reach through its reference member, and auto& deduces the member's own type, so the result
    // is const only where the member itself is declared const.
    auto& isLatest() const noexcept { return source.isLatest; }
    auto& playing() const noexcept { return source.playing; }
    auto& startFromInitial() const noexcept { return source.startFromInitial; }
    auto& sampleRate() const noexcept { return source.sampleRate; }
    auto& bpm() const noexcept { return source.bpm; }
    auto& noteNumber() const noexcept { return source.noteNumber; }
    auto& masterBend() const noexcept { return source.masterBend; }
    auto& noteBend() const noexcept { return source.noteBend; }
    auto& dt() const noexcept { return source.dt; }
    auto& tickIndex() const noexcept { return source.tickIndex; }
    auto& samplesPerTick() const noexcept { return source.samplesPerTick; }
    auto& tickCountdown() const noexcept { return source.tickCountdown; }
    auto& readPos() const noexcept { return source.readPos; }
    auto& phaseInc() const noexcept { return source.phaseInc; }
    auto& frequency() const noexcept { return source.frequency; }
    auto& bandLimitHarmonics() const noexcept { return source.bandLimitHarmonics; }
    auto& newTableReady() const noexcept { return source.newTableReady; }
    auto& unipolarValues() const noexcept { return source.unipolarValues; }
    auto& stereoPlayback() const noexcept { return source.stereoPlayback; }
    auto& dampFactor() const noexcept { return source.dampFactor; }
    auto& autoReinitInc() const noexcept { return source.autoReinitInc; }
    auto& autoReinitDue() const noexcept { return source.autoReinitDue; }
    auto& retriggerPending() const noexcept { return source.retriggerPending; }
    auto& ampEnv() const noexcept { return source.ampEnv; }
    auto& frontLeft() const noexcept { return source.frontLeft; }
    auto& frontRight() const noexcept { return source.frontRight; }
    auto& backLeft() const noexcept { return source.backLeft; }
    auto& backRight() const noexcept { return source.backRight; }
    auto& modIn() const noexcept { return source.modIn; }
    auto& gainValue() const noexcept { return source.gainValue; }
    auto& pitchSemis() const noexcept { return source.pitchSemis; }
    auto& speedValue() const noexcept { return source.speedValue; }
    auto& dtSign() const noexcept { return source.dtSign; }
    auto& kineticValue() const noexcept { return source.kineticValue; }
    auto& potentialValue() const noexcept { return source.potentialValue; }
    auto& preGainValue() const noexcept { return source.preGainValue; }
    auto& fmDepthValue() const noexcept { return source.fmDepthValue; }
    auto& fmRatioValue() const noexcept { return source.fmRatioValue; }
    auto& stretchValue() const noexcept { return source.stretchValue; }
    auto& warpValue() const noexcept { return source.warpValue; }
    auto& stepsValue() const noexcept { return source.stepsValue; }
    auto& widthValue() const noexcept { return source.widthValue; }
    auto& smoothValue() const noexcept { return source.smoothValue; }
    // The simulation's arrays come back by reference, not copied, so a test can index into them
    // element by element, as SourceRig::probability does for each j from 0 to 511.
    auto& psiRe() const noexcept { return source.psiRe; }
    auto& psiIm() const noexcept { return source.psiIm; }
    auto& spectrumRe() const noexcept { return source.spectrumRe; }
    auto& spectrumIm() const noexcept { return source.spectrumIm; }
    auto& simFft() const noexcept { return source.simFft; }
    auto& editKind() const noexcept { return source.editKind; }
    auto& pendingEdit() const noexcept { return source.pendingEdit; }
    auto& random() const noexcept { return source.random; }
    auto& shapedLeft() const noexcept { return source.shapedLeft; }
    auto& tableFft() const noexcept { return source.tableFft; }
    auto& collapseRe() const noexcept { return source.collapseRe; }
    auto& collapseIm() const noexcept { return source.collapseIm; }
    auto& collapseActive() const noexcept { return source.collapseActive; }
    auto& scratch() const noexcept { return source.scratch; }

private:
    // Because this member is a reference, a probe can be copy-constructed but never assigned.
    SourceModule& source;
};

#include "processor/VoiceModule.h"

#include "params/Params.h"

#include <limits>

VoiceModule::VoiceModule (Params& params, int& sharedLastTriggeredNote)
    : synthParams (&params.synthParams),
      sourceI (params.synthParams.sources[0], 0),
      sourceII (params.synthParams.sources[1], 1),
      modulatorParams (&params.modulatorParams),
      lastTriggeredNote (sharedLastTriggeredNote)
{
    crossInputs.fill (std::numeric_limits<float>::quiet_NaN());
}

VoiceModule::~VoiceModule() = default;

void VoiceModule::noteStarted() {}
void VoiceModule::noteStopped (bool) { clearCurrentNote(); }
void VoiceModule::noteTimbreChanged() {}
void VoiceModule::renderNextBlock (juce::AudioBuffer<float>&, int, int) {}
void VoiceModule::prepareToPlay (double sampleRate, int blockSize, int numChannels)
{
    setCurrentSampleRate (sampleRate);
    preparedBlockSize = blockSize;
    mixBuffer.setSize (numChannels, blockSize);
    sendBuffer.setSize (4, blockSize);
}
void VoiceModule::triggerNote (int note, int, bool) { lastTriggeredNote = note; }
void VoiceModule::setCurrentMpeNote (const juce::MPENote& note) { currentlyPlayingNote = note; }
void VoiceModule::setLatest (bool latest) noexcept
{
    isLatest = latest;
    sourceI.isLatest = latest;
    sourceII.isLatest = latest;
}
void VoiceModule::setAmpADSRValues() noexcept { voiceEnvPending.store (true); }
void VoiceModule::applyMods (bool) {}
void VoiceModule::renderDSPBlock (juce::dsp::AudioBlock<float>&, int) {}
void VoiceModule::zavrinSources() noexcept {}
void VoiceModule::renderChunk (juce::dsp::AudioBlock<float>&, int) {}
void VoiceModule::applyVoiceEnvelopeSettings() noexcept {}
void VoiceModule::reportEnd() {}
void VoiceModule::crossCouple() noexcept {}
std::uint8_t VoiceModule::classifyBeam (float, float) noexcept { return BeamIdentity; }

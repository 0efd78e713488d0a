/*
 * Unit tests of the plug-in processor's block handling and host-facing wiring. Noise buffers
 * filled from a fixed seed and a one-note MIDI buffer go through processBlock, and the tests check
 * that output is cleared and MIDI is used up. Other tests check that a mono output layout is
 * accepted and 5.1 is refused, that the host tempo survives blocks that give none, and that master
 * parameters reach the master chain once the processor is prepared or has played a block.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A play head that hands back whatever the test stored in `position`; an empty Optional stands for
// a host that gives no position at all.
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

juce::AudioBuffer<float> noise (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    // Seed 7 makes every run see the same samples, each in [-0.5, 0.5), so a failure can be
    // repeated.
    juce::Random random (7);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, random.nextFloat() - 0.5f);
    return buffer;
}

juce::MidiBuffer someMidi()
{
    juce::MidiBuffer midi;
    // One note-on at sample offset 3 on channel 1, enough to tell whether processing leaves any
    // MIDI in the buffer.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 3);
    return midi;
}

bool silent (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        if (buffer.getMagnitude (c, 0, buffer.getNumSamples()) != 0.0f)
            return false;
    return true;
}
} // namespace

TEST (Processor, BlocksStartFromSilenceAndLeaveNoMidiBehind)
{
    // Each block starts as noise, so a processor that added to the buffer instead of clearing it
    // would fail the silence check.
    QuorvaneAudioProcessor processor { QuorvaneAudioProcessor::InitialState::layoutDefaults };
    processor.prepareToPlay (48000.0, 256);

    // Each pass gets fresh noise and MIDI; the bool is streamed into each failure message (0 or 1)
    // to show which path failed.
    for (bool bypassed : { false, true })
    {
        auto buffer = noise (2, 256);
        auto midi = someMidi();
        if (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
        EXPECT_TRUE (silent (buffer)) << bypassed;
        EXPECT_TRUE (midi.isEmpty()) << bypassed;
    }
}

TEST (Processor, MonoOutputLayoutRendersOneChannel)
{
    QuorvaneAudioProcessor processor;
    auto layout = processor.getBusesLayout();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    // Mono has to be applied for real, while 5.1 is only asked about, so the processor stays mono
    // for the rest of the test.
    ASSERT_TRUE (processor.setBusesLayout (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::create5point1();
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout));

    // Spread and distortion are at full, the settings most likely to touch a second channel, yet
    // the mono block must still come out silent.
    processor.params.apvts.getParameter ("stereoSpread_")->setValueNotifyingHost (1.0f);
    processor.params.apvts.getParameter ("distortion_")->setValueNotifyingHost (1.0f);
    processor.prepareToPlay (44100.0, 128);
    auto buffer = noise (1, 128);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (silent (buffer));
    // After prepareToPlay the overdrive's per-channel state is sized from the output layout, so
    // one entry for mono.
    EXPECT_EQ (processor.synth.masterChain.overdrive.lowState.size(), 1u);
}

TEST (Processor, KeepsTheLastTempoTheHostGave)
{
    QuorvaneAudioProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    FakePlayHead playHead;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    // 120 is what the processor holds before any host has given a tempo.
    EXPECT_EQ (processor.hostTempo, 120.0f);
    juce::AudioPlayHead::PositionInfo position;
    position.setBpm (93.5);
    playHead.position = position;
    processor.setPlayHead (&playHead);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.hostTempo, 93.5f);

    // A position whose bpm is unset must not overwrite the stored tempo, and neither must a null
    // play head below; 93.5 has to survive both blocks.
    playHead.position = juce::AudioPlayHead::PositionInfo {}; // a position without tempo
    processor.processBlock (buffer, midi);
    processor.setPlayHead (nullptr);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.hostTempo, 93.5f);
}

TEST (Processor, TheMasterParametersReachTheMasterChain)
{
    QuorvaneAudioProcessor processor;
    auto& apvts = processor.params.apvts;
    // Converts a plain value through the parameter's own range to the normalized 0..1 value a host
    // would send.
    auto setPlain = [&] (const char* id, float v) {
        auto* p = apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    };

    setPlain ("mainGain_", 0.0f);
    setPlain ("mainPan_", 0.0f);
    // The mix targets are read straight away, with no prepare or block in between, so the gain and
    // pan changes must reach the chain as soon as they are set.
    EXPECT_FLOAT_EQ (processor.synth.masterChain.mixTarget (0), 1.0f);
    EXPECT_NEAR (processor.synth.masterChain.mixTarget (1), 0.0f, 1e-6f);

    setPlain ("stereoSpread_", 1.0f);
    setPlain ("distortion_", 1.0f);
    // Spread is set before prepareToPlay, because the delay target in samples depends on the
    // sample rate: 2112 samples at 48 kHz is 44 ms.
    processor.prepareToPlay (48000.0, 64);
    EXPECT_NEAR (processor.synth.masterChain.spreadTargetDelay, 2112.0f, 0.01f);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    // The drive setting only shows up on the overdrive after a block has been processed.
    EXPECT_EQ (processor.synth.masterChain.overdrive.currentSettings().drive, 1.0f);
}

#pragma once

#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the end-to-end tests share: notes rendered on a thread of their own as a host's
// audio thread plays them, renders compared sample by sample, the real X pointer, pictures
// of the screen compared, and choices made in a selector's pop-up list.
namespace EndToEndSupport
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Renders blocks on a thread of its own, as a host's audio thread does, with the MIDI in the
// first block; returns both channels.
juce::AudioBuffer<float> render (QuorvaneAudioProcessor& processor, int blocks, juce::MidiBuffer midi = {});

juce::MidiBuffer noteOn (int note);

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

// Runs xdotool with the actions and says whether it succeeded: the real X pointer, as a
// person moves it. Over the wave view it lands on the view's own OpenGL window, and the
// editing layer below must still get the gesture.
bool pointer (const juce::String& actions);

// The xdotool action that moves the pointer to a point of the screen.
juce::String moveTo (juce::Point<int> onScreen);

// The pixels of two pictures of one size that differ by more than anti-aliasing does.
int changedPixels (const juce::Image& a, const juce::Image& b);

juce::StringArray itemsOf (juce::ComboBox& box);

// The item that shows text, chosen from the box's pop-up list as a person does.
bool chooseFromList (juce::ComboBox& box, const juce::String& text);
} // namespace EndToEndSupport

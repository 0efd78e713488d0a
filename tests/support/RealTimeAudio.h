#pragma once

#include "processor/PluginProcessor.h"

#include <atomic>
#include <thread>
#include <vector>

// Plays a processor in real time on a thread of its own named "audio", as an audio device
// would: the given notes start in the first block and are held until it is destroyed.
class RealTimeAudio
{
public:
    RealTimeAudio (QuorvaneAudioProcessor& processor, std::vector<int> notes, int blockSize = 256,
                   double sampleRate = 48000.0)
        : thread ([this, &processor, notes, blockSize, sampleRate] {
              juce::Thread::setCurrentThreadName ("audio");
              juce::AudioBuffer<float> buffer (2, blockSize);
              juce::MidiBuffer midi;
              for (const int note : notes)
                  midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.7f), 0);
              const auto blockMs = 1000.0 * blockSize / sampleRate;
              auto due = juce::Time::getMillisecondCounterHiRes();
              while (! stopping)
              {
                  processor.processBlock (buffer, midi);
                  midi.clear();
                  ++blocks;
                  due += blockMs;
                  if (const auto wait = due - juce::Time::getMillisecondCounterHiRes(); wait > 1.0)
                      juce::Thread::sleep ((int) wait);
              }
          })
    {}

    ~RealTimeAudio()
    {
        stopping = true;
        thread.join();
    }

    RealTimeAudio (const RealTimeAudio&) = delete;
    RealTimeAudio& operator= (const RealTimeAudio&) = delete;

    std::atomic<int> blocks { 0 };

private:
    std::atomic<bool> stopping { false };
    std::thread thread;
};

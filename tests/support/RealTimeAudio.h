#pragma once

#include "AllocationCounter.h"
#include "processor/PluginProcessor.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// Plays a processor in real time on a thread of its own named "audio", as an audio device
// would. Either the given notes start in the first block and are held until it is
// destroyed, or a script writes each block's MIDI. It keeps the loudest sample it played
// and counts what processBlock allocates and frees on that thread.
class RealTimeAudio
{
public:
    // Writes the MIDI of block number `block` (counted from 0) into an empty buffer.
    using MidiScript = std::function<void (int block, juce::MidiBuffer& midi)>;

    RealTimeAudio (QuorvaneAudioProcessor& processor, std::vector<int> notes, int blockSize = 256,
                   double sampleRate = 48000.0)
        : RealTimeAudio (processor, heldNotes (std::move (notes)), blockSize, sampleRate)
    {}

    RealTimeAudio (QuorvaneAudioProcessor& processor, MidiScript script, int blockSize = 256,
                   double sampleRate = 48000.0)
        : thread ([this, &processor, script = std::move (script), blockSize, sampleRate] {
              juce::Thread::setCurrentThreadName ("audio");
              juce::AudioBuffer<float> buffer (2, blockSize);
              juce::MidiBuffer midi;
              midi.ensureSize (4096);
              const auto blockMs = 1000.0 * blockSize / sampleRate;
              auto due = juce::Time::getMillisecondCounterHiRes();
              for (int block = 0; ! stopping; ++block)
              {
                  midi.clear();
                  script (block, midi);
                  {
                      AllocationCounter::Scope counted;
                      processor.processBlock (buffer, midi);
                      allocations += counted.count() + counted.cAllocations();
                      releases += counted.releases();
                  }
                  const float level = buffer.getMagnitude (0, blockSize);
                  if (level > peak.load())
                      peak = level;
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
    std::atomic<float> peak { 0.0f };
    std::atomic<long> allocations { 0 }; // inside processBlock, on the audio thread
    std::atomic<long> releases { 0 };

private:
    static MidiScript heldNotes (std::vector<int> notes)
    {
        return [notes = std::move (notes)] (int block, juce::MidiBuffer& midi) {
            if (block == 0)
                for (const int note : notes)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.7f), 0);
        };
    }

    std::atomic<bool> stopping { false };
    std::thread thread;
};

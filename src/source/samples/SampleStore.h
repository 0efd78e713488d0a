#pragma once

#include "source/samples/LoadedSample.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

// The audio sample of one source's wave tool. Loads run on the message thread; the current
// sample is swapped and read through an atomic shared pointer, so a reader on any thread
// always sees a whole sample and keeps it alive for as long as it holds it.
//
// A load that fails leaves the current sample as it was and says why in getLastError().
// Files are capped before anything is allocated: the tool uses at most a few seconds of
// channel 0, and a malformed header may declare any length.
class SampleStore
{
public:
    static constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;
    static constexpr juce::int64 maxFrames = 1 << 20;
    static constexpr int maxChannels = 8;
    static const juce::StringArray& acceptedExtensions(); // "wav;aif;aiff;flac;mp3;ogg", split

    SampleStore();
    ~SampleStore();

    // Message thread. True when the file was decoded and became the current sample.
    bool loadFromFile (const juce::File& file);
    // Message thread. The same for an audio file image in memory, which is not copied.
    bool loadFromMemory (const void* data, int size, const juce::String& name);
    // Message thread. One of the embedded single-cycle waves by its exact name ("Sine").
    bool loadBuiltIn (const juce::String& name);

    // Any thread.
    std::shared_ptr<const LoadedSample> getCurrentSample() const;
    // Message thread: why the last load failed; empty after a success.
    const juce::String& getLastError() const { return lastError; }

private:
    bool decode (std::unique_ptr<juce::AudioFormatReader> reader, juce::int64 sourceBytes, const juce::String& name,
                 const juce::File& file, bool fromMemory);
    bool fail (const juce::String& why);

    juce::AudioFormatManager formatManager;
    std::atomic<std::shared_ptr<const LoadedSample>> currentSample;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (SampleStore)
};

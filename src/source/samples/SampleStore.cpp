/*
 * Loads one sample at a time from a file, a memory block or a built-in resource and publishes it
 * as an immutable LoadedSample through an atomic shared pointer. Every loader funnels into decode,
 * which checks the reader's header, reads channel 0 and cleans the values. Loads run on the
 * message thread, while getCurrentSample may be called from any thread. Any failure stores its
 * reason in lastError through fail and leaves the published sample as it was.
 */
#include "source/samples/SampleStore.h"

#include "BinaryData.h"
#include "shared/ThreadChecks.h"
#include "shared/UndecodableNames.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <filesystem>

namespace
{
// Formats whose data is stored plainly, so that the declared length must fit in the file.
bool isUncompressed (const juce::AudioFormatReader& reader)
{
    // The names compared are the ones the framework's WAV and AIFF readers report; FLAC, MP3 and
    // Ogg therefore skip the length check.
    return reader.getFormatName() == "WAV file" || reader.getFormatName() == "AIFF file";
}
} // namespace

const juce::StringArray& SampleStore::acceptedExtensions()
{
    static const juce::StringArray extensions { "wav", "aif", "aiff", "flac", "mp3", "ogg" };
    return extensions;
}

SampleStore::SampleStore()
{
    formatManager.registerBasicFormats();
}

SampleStore::~SampleStore()
{
    currentSample.store (nullptr);
}

std::shared_ptr<const LoadedSample> SampleStore::getCurrentSample() const
{
    // The caller gets its own owner, so the sample stays alive even if a later load replaces it.
    return currentSample.load();
}

bool SampleStore::fail (const juce::String& why)
{
    // Always false, so a check can end with return fail (...).
    lastError = why;
    return false;
}

bool SampleStore::loadFromFile (const juce::File& file)
{
    QUORVANE_ASSERT_THREAD (juce::MessageManager::existsAndIsCurrentThread(), "message thread only");
    const auto name = file.getFileName();

    // Resolve links first, so that a link to a device, a pipe or a folder is refused too and a
    // link loop does not hang the reader.
    std::error_code error;
    const auto path = std::filesystem::path (file.getFullPathName().toStdString());
    // A missing file or a link loop fails here with the system's message.
    const auto resolved = std::filesystem::canonical (path, error);
    if (error)
        return fail ("Cannot open " + name + ": " + juce::String (error.message()));
    // is_regular_file also answers false on error, so that case gets the same message.
    if (! std::filesystem::is_regular_file (resolved, error))
        return fail (name + " is not a regular file");
    const auto bytes = (juce::int64) std::filesystem::file_size (resolved, error);
    if (error)
        return fail ("Cannot read " + name + ": " + juce::String (error.message()));
    if (bytes == 0)
        return fail (name + " is empty");
    if (bytes > maxFileBytes)
        return fail (name + " is too large (over " + juce::String (maxFileBytes / (1024 * 1024)) + " MB)");

    // The path a link or a folder on the way leads to is bytes from the disk: made into a string
    // unchecked, a name that is not UTF-8 would be cut or turned into another file's name.
    const auto& resolvedBytes = resolved.native();
    const auto resolvedPath = UndecodableNames::toString (resolvedBytes.data(), resolvedBytes.size());
    if (! resolvedPath.has_value())
        return fail (name + " leads to "
                     + UndecodableNames::shown (resolvedBytes.data(), resolvedBytes.size()).quoted()
                     + ", whose name is not UTF-8: rename it in UTF-8 to load it");

    const juce::File target (*resolvedPath);
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (target));
    if (reader == nullptr)
        return fail (name + " is not an audio file this program can read");
    // The sample records the file as given, not the resolved target, so later comparisons against
    // the recorded path still match.
    return decode (std::move (reader), bytes, file.getFileNameWithoutExtension(), file, false);
}

bool SampleStore::loadFromMemory (const void* data, int size, const juce::String& name)
{
    QUORVANE_ASSERT_THREAD (juce::MessageManager::existsAndIsCurrentThread(), "message thread only");
    if (data == nullptr || size <= 0)
        return fail (name + " is empty");
    // The stream points at the data without copying it; decode is finished with the reader before
    // this call returns.
    auto stream = std::make_unique<juce::MemoryInputStream> (data, (size_t) size, false);
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (std::move (stream)));
    if (reader == nullptr)
        return fail (name + " is not an audio file this program can read");
    return decode (std::move (reader), size, name, {}, true);
}

bool SampleStore::loadBuiltIn (const juce::String& name)
{
    // A built-in wave named N is looked for as the resource whose original file was N.wav, and the
    // first match is decoded.
    const auto fileName = name + ".wav";
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* resource = BinaryData::namedResourceList[i];
        if (fileName != BinaryData::getNamedResourceOriginalFilename (resource))
            continue;
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resource, size);
        return loadFromMemory (data, size, name);
    }
    return fail ("There is no built-in wave named " + name);
}

bool SampleStore::decode (std::unique_ptr<juce::AudioFormatReader> reader, juce::int64 sourceBytes,
                          const juce::String& name, const juce::File& file, bool fromMemory)
{
    const auto shown = fromMemory ? name : file.getFileName();
    // Everything the header declares is checked before the buffer is sized by it.
    const auto frames = reader->lengthInSamples;
    const auto channels = (int) reader->numChannels;
    if (channels <= 0 || channels > maxChannels)
        return fail (shown + " has " + juce::String (channels) + " channels (at most " + juce::String (maxChannels)
                     + ")");
    if (frames <= 0)
        return fail (shown + " holds no audio");
    if (frames > maxFrames)
        return fail (shown + " is too long (at most " + juce::String (maxFrames) + " frames)");
    if (reader->sampleRate <= 0.0 || ! std::isfinite (reader->sampleRate))
        return fail (shown + " has no valid sample rate");
    // Example: 16-bit stereo needs 2 * 2 = 4 bytes per frame, so 1000 frames claim 4000 bytes and
    // a 3000-byte file is refused. Formats below 8 bits count one byte per channel, and the
    // header's own bytes are not counted.
    const auto bytesPerFrame = (juce::int64) channels * (juce::int64) std::max (1u, reader->bitsPerSample / 8);
    if (isUncompressed (*reader) && frames * bytesPerFrame > sourceBytes)
        return fail (shown + " is truncated or declares more audio than it holds");

    auto sample = std::make_shared<LoadedSample>();
    // Mono buffer: the read below takes only the reader's left channel.
    sample->buffer.setSize (1, (int) frames);
    sample->sampleRate = reader->sampleRate;
    sample->name = name;
    sample->file = file;
    sample->modified = fromMemory ? juce::Time() : file.getLastModificationTime();
    sample->fromMemory = fromMemory;
    // A failed read drops the new sample, and the published one stays.
    if (! reader->read (&sample->buffer, 0, (int) frames, 0, true, false))
        return fail (shown + " could not be decoded");

    // Float files can hold NaN, infinities or huge values, which would go straight into the
    // wave function.
    auto* samples = sample->buffer.getWritePointer (0);
    for (int i = 0; i < (int) frames; ++i)
        samples[i] = std::isfinite (samples[i]) ? juce::jlimit (-1.0f, 1.0f, samples[i]) : 0.0f;

    // Readers on other threads see either the whole old sample or the whole new one.
    currentSample.store (std::move (sample));
    lastError.clear();
    return true;
}
